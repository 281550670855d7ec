/*
 * Builds the view menu, connecting its zoom items straight to the map area and a checkable item to
 * the overview widget it creates. The constructor does the whole setup; afterwards the signals do
 * the work.
 */
#include "viewmenu.h"

#include "mapoverview.h"
#include "mapwidget.h"

ViewMenu::ViewMenu(MapWidget *view, const MapDocument &document, const QMargins &covered, QWidget *parent)
    : QMenu(QStringLiteral("&Вид"), parent)
{
    view->SetCoveredMargins(covered);
    // The overview belongs to the map area's parent, not to this menu.
    auto *overview = new MapOverview(view, document, covered.top(), view->parentWidget());
    setObjectName(QStringLiteral("NView"));
    auto add = [this](const char *name, const QString &text, const QList<QKeySequence> &keys) {
        QAction *action = addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        return action;
    };
    // On many keyboards plus is Shift with the equals key, so both combinations zoom in.
    connect(add("NZoomIn", QStringLiteral("&Увеличить"),
                {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)}),
            &QAction::triggered, view, &MapWidget::ZoomIn);
    connect(add("NZoomOut", QStringLiteral("У&меньшить"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
            &QAction::triggered, view, &MapWidget::ZoomOut);
    connect(add("NZoom100", QStringLiteral("Масштаб &100 %"), {QKeySequence(Qt::CTRL | Qt::Key_0)}),
            &QAction::triggered, view, &MapWidget::ZoomToActualSize);
    mWholeMap = add("NWholeMap", QStringLiteral("&Показать всю карту"), {QKeySequence(Qt::CTRL | Qt::Key_1)});
    connect(mWholeMap, &QAction::triggered, view, &MapWidget::ShowWholeMap);
    addSeparator();
    mOverview = add("NOverview", QStringLiteral("&Обзорная карта"), {QKeySequence(Qt::CTRL | Qt::Key_2)});
    mOverview->setCheckable(true);
    // toggled also fires when code changes the check mark, so item and overview stay in step
    // however it is set.
    connect(mOverview, &QAction::toggled, overview, &QWidget::setVisible);
}
