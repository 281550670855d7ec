#pragma once

#include <QMargins>
#include <QMenu>

class MapOverview;
class MapDocument;
class MapWidget;

// The "Вид" menu: zoom in and out, 100 %, the whole map, and the overview
// shown or hidden. It makes the overview, beside the map area in the
// area's parent, and tells the map area what the toolbar and the legend
// cover of it (`covered`): the whole map is fitted between them and the
// overview stands under the toolbar.
class ViewMenu : public QMenu
{
    Q_OBJECT

public:
    ViewMenu(MapWidget *view, const MapDocument &document, const QMargins &covered, QWidget *parent);

    QAction *WholeMap() const { return mWholeMap; }
    QAction *Overview() const { return mOverview; }

private:
    QAction *mWholeMap = nullptr;
    QAction *mOverview = nullptr;
};
