#include "mapstatusbar.h"

#include "mapscene.h"
#include "mapwidget.h"

#include "model/appstate.h"
#include "model/tmap.h"
#include "settings/settings.h"

#include <QAction>
#include <QLabel>

#include <cmath>

namespace {

// A grid place from the centre point: whole steps, with a true minus sign.
QString GridCoordinate(qint64 pixels)
{
    const qint64 steps = qint64(std::llround(double(pixels) / GridStep));
    return steps < 0 ? QStringLiteral("−%1").arg(-steps) : QString::number(steps);
}

} // namespace

MapStatusBar::MapStatusBar(MapWidget *view, std::function<const TMap *()> map, QWidget *parent)
    : QStatusBar(parent), mView(view), mMap(std::move(map))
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
    setVisible(mToggle->isChecked());
    connect(mToggle, &QAction::toggled, this, [this](bool shown) {
        setVisible(shown);
        SaveStatusBarShown(shown);
    });

    connect(view, &MapWidget::ViewChanged, this, &MapStatusBar::ShowZoom);
    connect(view, &MapWidget::PointerOverRoom, this, &MapStatusBar::ShowRoom);
    ShowZoom();
    CountRooms();
}

void MapStatusBar::ShowZoom()
{
    mZoom->setText(QStringLiteral("Масштаб %1 %").arg(qRound(mView->Scale() * 100)));
}

QString MapStatusBar::DescribeRoom(const TMap &map, int room)
{
    const TRoom &r = map.Rooms[size_t(room)];
    const QString name = r.Number.isEmpty() ? QStringLiteral("Комната без номера")
                                            : QStringLiteral("Комната %1").arg(r.Number);
    return QStringLiteral("%1, клетка %2, %3")
        .arg(name, GridCoordinate(qint64(r.X) - CentreX), GridCoordinate(qint64(r.Y) - CentreY));
}

void MapStatusBar::ShowRoom(int room)
{
    mRoomShown = room;
    const TMap *map = mMap ? mMap() : nullptr;
    if (!map || room < 0 || room >= map->RoomCount() || map->IsForgotten(room)) {
        mRoomShown = -1;
        mRoom->clear();
        return;
    }
    mRoom->setText(DescribeRoom(*map, room));
}

void MapStatusBar::CountRooms()
{
    const TMap *map = mMap ? mMap() : nullptr;
    qint64 rooms = 0;
    qint64 explored = 0;
    if (map) {
        for (int i = 0; i < map->RoomCount(); ++i) {
            if (map->IsForgotten(i))
                continue;
            ++rooms;
            explored += map->Rooms[size_t(i)].Unexplored ? 0 : 1;
        }
    }
    mCount->setText(map ? QStringLiteral("Комнат: %1, исследовано: %2").arg(rooms).arg(explored)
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
