/*
 * Shows the zoom, the room under the pointer and the room counts, driven by signals of the map
 * area and the document. The counts are kept up by difference: mCounted remembers the weight each
 * room was last counted with, so an announced change adjusts the totals without a walk over the
 * whole map. A replaced map is counted afresh. The room text is rebuilt from a remembered index
 * after moves and counts, since that room may have changed or gone.
 */
#include "mapstatusbar.h"

#include "mapscene.h"
#include "mapwidget.h"

#include "model/mapdocument.h"
#include "model/tmap.h"
#include "settings/settings.h"

#include <QAction>
#include <QLabel>

#include <cmath>

namespace {

// A grid place from the centre point: whole steps, with a true minus sign.
QString GridCoordinate(qint64 pixels)
{
    // Divided as a double so that llround finds the nearest step, halves away from zero, alike on
    // both sides of the centre.
    const qint64 steps = qint64(std::llround(double(pixels) / GridStep));
    return steps < 0 ? QStringLiteral("−%1").arg(-steps) : QString::number(steps);
}

} // namespace

MapStatusBar::MapStatusBar(MapWidget *view, const MapDocument &document, QWidget *parent)
    : QStatusBar(parent), mView(view), mDocument(document)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    mZoom = new QLabel(this);
    mZoom->setObjectName(QStringLiteral("StatusZoom"));
    mRoom = new QLabel(this);
    mRoom->setObjectName(QStringLiteral("StatusRoom"));
    mCount = new QLabel(this);
    mCount->setObjectName(QStringLiteral("StatusCount"));
    addWidget(mZoom);
    addWidget(mRoom, 1);
    addPermanentWidget(mCount);

    mToggle = new QAction(QStringLiteral("&Строка состояния"), this);
    mToggle->setObjectName(QStringLiteral("NStatusBar"));
    mToggle->setCheckable(true);
    mToggle->setChecked(LoadStatusBarShown());
    // The action was checked before its handler is connected, so the loaded state is applied by
    // hand here and is not saved straight back.
    setVisible(mToggle->isChecked());
    connect(mToggle, &QAction::toggled, this, [this](bool shown) {
        setVisible(shown);
        SaveStatusBarShown(shown);
    });

    connect(view, &MapWidget::ViewChanged, this, &MapStatusBar::ShowZoom);
    connect(view, &MapWidget::PointerOverRoom, this, &MapStatusBar::ShowRoom);
    connect(&document, &MapDocument::RoomsChanged, this, &MapStatusBar::RecountRooms);
    connect(&document, &MapDocument::MapReplaced, this, &MapStatusBar::CountRooms);
    // The room under the pointer keeps its number but not its place.
    connect(&document, &MapDocument::MapMoved, this, [this] { ShowRoom(mRoomShown); });
    ShowZoom();
    CountRooms();
}

void MapStatusBar::ShowZoom()
{
    mZoom->setText(QStringLiteral("Масштаб %1 %").arg(qRound(mView->Scale() * 100)));
}

QString MapStatusBar::DescribeRoom(const TMap &map, int room)
{
    // The index is not checked here; ShowRoom does that before it calls.
    const RoomBody &r = map.Rooms[size_t(room)];
    const QString name = r.Number.isEmpty() ? QStringLiteral("Комната без номера")
                                            : QStringLiteral("Комната %1").arg(r.Number);
    const RoomGrid::Position at = map.PositionOf(room);
    // All three values go into one arg call, so a room number that itself contains %2 is not taken
    // for a placeholder. The coordinates are widened before the subtraction so that places far out
    // cannot overflow.
    return QStringLiteral("%1, клетка %2, %3")
        .arg(name, GridCoordinate(qint64(at.x) - CentreX), GridCoordinate(qint64(at.y) - CentreY));
}

void MapStatusBar::ShowRoom(int room)
{
    mRoomShown = room;
    const TMap *map = mDocument.Map();
    // The range is tested before IsForgotten is asked. A room that fails is dropped from
    // mRoomShown too, so later refreshes do not bring it back.
    if (!map || room < 0 || room >= map->RoomCount() || map->IsForgotten(room)) {
        mRoomShown = -1;
        mRoom->clear();
        return;
    }
    mRoom->setText(DescribeRoom(*map, room));
}

// 0 for a forgotten room, 1 for an unexplored one, 2 for an explored one; Count derives both
// totals from this.
quint8 MapStatusBar::Weight(const TMap &map, int i)
{
    if (map.IsForgotten(i))
        return 0;
    return map.Rooms[size_t(i)].Unexplored ? 1 : 2;
}

void MapStatusBar::Count(int i, quint8 weight)
{
    quint8 &was = mCounted[size_t(i)];
    // Adds the difference between new and old state: from 1 to 2 leaves mRooms alone and adds one
    // to mExplored, from 2 to 0 takes one from both. Counting a room again with the same weight
    // changes nothing.
    mRooms += (weight != 0) - (was != 0);
    mExplored += (weight == 2) - (was == 2);
    was = weight;
}

void MapStatusBar::CountRooms()
{
    const TMap *map = mDocument.Map();
    mCountedMap = map;
    // All weights start at 0 to match the zeroed totals. Without a map the table is empty, so the
    // loop never touches the null pointer.
    mCounted.assign(map ? size_t(map->RoomCount()) : 0, 0);
    mRooms = 0;
    mExplored = 0;
    for (int i = 0; i < int(mCounted.size()); ++i)
        Count(i, Weight(*map, i));
    ShowCounts();
}

void MapStatusBar::RecountRooms(const QVector<int> &rooms)
{
    const TMap *map = mDocument.Map();
    // The remembered weights belong to mCountedMap; differences against another map's rooms would
    // be meaningless.
    if (!map || map != mCountedMap) {
        CountRooms();
        return;
    }
    const int now = map->RoomCount();
    const int counted = int(mCounted.size());
    // Rooms cut off the end are taken out of the totals before the resize drops their weights:
    // from 10 rooms to 8, rooms 8 and 9 are counted as 0.
    for (int i = now; i < counted; ++i)
        Count(i, 0);
    mCounted.resize(size_t(now), 0);
    // Appended rooms are counted whether or not the list names them; one that is named as well
    // adds nothing the second time.
    for (int i = counted; i < now; ++i)
        Count(i, Weight(*map, i));
    for (int room : rooms)
        if (room >= 0 && room < now)
            Count(room, Weight(*map, room));
    ShowCounts();
}

void MapStatusBar::ShowCounts()
{
    mCount->setText(mCountedMap ? QStringLiteral("Комнат: %1, исследовано: %2").arg(mRooms).arg(mExplored)
                                : QStringLiteral("Нет карты"));
    // The room under the pointer may have changed or gone.
    ShowRoom(mRoomShown);
}

QString MapStatusBar::ZoomText() const
{
    return mZoom->text();
}

QString MapStatusBar::RoomText() const
{
    return mRoom->text();
}

QString MapStatusBar::CountText() const
{
    return mCount->text();
}
