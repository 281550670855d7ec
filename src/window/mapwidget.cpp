#include "mapwidget.h"

#include "mapscene.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>

MapWidget::MapWidget(MapScene *scene, QWidget *parent) : QGraphicsView(scene, parent), mScene(scene)
{
    setObjectName(QStringLiteral("MapArea"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setDragMode(QGraphicsView::NoDrag);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setBackgroundBrush(palette().color(QPalette::Button));
    setMouseTracking(true);
}

void MapWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = mScene->ClientFromScene(mapToScene(event->position().toPoint())).toPoint();
    mPressedItem = mScene->ClickableItemAt(pos);
    mSwallowRelease = false;
    emit Pressed(pos);
    event->accept();
}

void MapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = mScene->ClientFromScene(mapToScene(event->position().toPoint())).toPoint();
    QGraphicsItem *pressed = mPressedItem;
    mPressedItem = nullptr;
    emit Released(pos);
    // A release that ends a double click makes no further click.
    if (mSwallowRelease) {
        mSwallowRelease = false;
    } else if (pressed && event->button() == Qt::LeftButton && mScene->ClickableItemAt(pos) == pressed) {
        emit Clicked(pos);
    }
    event->accept();
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = mScene->ClientFromScene(mapToScene(event->position().toPoint())).toPoint();
    emit Pressed(pos);
    mPressedItem = nullptr;
    mSwallowRelease = true;
    if (event->button() == Qt::LeftButton) {
        if (QGraphicsItem *item = mScene->ClickableItemAt(pos)) {
            const bool onFrame = MapScene::KindOf(item) == MapScene::SelectionFrame;
            emit DoubleClicked(pos, onFrame);
        }
    }
    event->accept();
}

void MapWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void MapWidget::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint pos = mScene->ClientFromScene(mapToScene(event->pos())).toPoint();
    if (mScene->ClickableItemAt(pos))
        emit ContextMenuRequested(pos, event->globalPos());
    event->accept();
}

bool MapWidget::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPointF pos = mScene->ClientFromScene(mapToScene(help->pos()));
        QString text;
        if (QGraphicsItem *item = mScene->RoomItemAt(pos)) {
            if (mHint)
                text = mHint(MapScene::RoomOf(item));
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

void MapWidget::resizeEvent(QResizeEvent *event)
{
    mScene->SetAreaSize(event->size());
    QGraphicsView::resizeEvent(event);
}
