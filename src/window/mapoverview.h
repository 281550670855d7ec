#pragma once

#include <QImage>
#include <QWidget>

class MapDocument;
class MapWidget;

// A small picture of the whole map in the top-right corner of the map
// area, under the toolbar, with the part the map area shows framed. A
// click or a drag in it shows that part of the map in the middle of the
// map area. It follows the map area's size and paints its picture again
// only when the document announces a change of the map.
class MapOverview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 200;
    static constexpr int Height = 150;

    // `top` is how far below the map area's top edge it stands.
    MapOverview(MapWidget *view, const MapDocument &document, int top, QWidget *parent);

    // Where a point of the overview lies on the map, in client
    // coordinates; an invalid point when there is no map.
    QPointF ClientAt(const QPointF &pos);
    // The frame of the part shown, in the overview's coordinates.
    QRectF ShownFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // How the map's bounds lie in the overview: a scene point p is shown
    // at p * mScale + mShift. False when there is no map.
    bool Fit();
    void Place();
    void ShowAround(const QPointF &pos);

    MapWidget *mView;
    int mTop;
    QImage mPicture;
    int mPictureVersion = -1;
    qreal mScale = 1;
    QPointF mShift;
    bool mDragging = false;
};
