#pragma once

#include <QGraphicsView>
#include <functional>

class MapScene;

// Shows the map scene 1:1 in client coordinates from its top-left corner
// (no scroll bars, no transform; a larger widget shows more of the map) and turns mouse input into the editor's map events: a press and
// a release anywhere, a click (press and release on the same room item), a
// double click on a room item, the context menu of a room item, and hover
// hints for the room under the pointer.
class MapWidget : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MapWidget(MapScene *scene, QWidget *parent = nullptr);

    // Supplies the hint text of a room (empty: no hint).
    void SetHintProvider(std::function<QString(int room)> provider) { mHint = std::move(provider); }

signals:
    void Pressed(const QPoint &clientPos);
    void Released(const QPoint &clientPos);
    // `frame` is true when the item was the selection frame.
    void Clicked(const QPoint &clientPos);
    void DoubleClicked(const QPoint &clientPos, bool onFrame);
    void ContextMenuRequested(const QPoint &clientPos, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MapScene *mScene;
    QGraphicsItem *mPressedItem = nullptr;
    bool mSwallowRelease = false;
    std::function<QString(int)> mHint;
};
