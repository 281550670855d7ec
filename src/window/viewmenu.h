#pragma once

#include <QMenu>

class MapOverview;
class MapWidget;

// The "Вид" menu: zoom in and out, 100 %, the whole map, and the overview
// shown or hidden.
class ViewMenu : public QMenu
{
    Q_OBJECT

public:
    ViewMenu(MapWidget *view, MapOverview *overview, QWidget *parent);

    QAction *WholeMap() const { return mWholeMap; }
    QAction *Overview() const { return mOverview; }

private:
    QAction *mWholeMap = nullptr;
    QAction *mOverview = nullptr;
};
