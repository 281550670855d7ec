// Room pictures and labels are made only where the map is painted in
// detail, searched by a click or asked for by handle. Whatever the order in
// which they are made, they must end up as items made at once would be:
// same place, stacking, picture, text and visibility, found by the same
// clicks and painted the same way. Opening a big map makes the items of
// the part that is shown and no more.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "mapfiles/mapfile.h"
#include "model/appstate.h"
#include "model/centring.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/mapchanges.h"
#include "model/nullmapview.h"
#include "model/tmap.h"
#include "settings/settings.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"
#include "window/maptextitem.h"
#include "window/roomtile.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

const QRectF Everywhere(-1e12, -1e12, 2e12, 2e12);

// One map and its scene; two of them are edited alike.
struct Side
{
    AppState state;
    MapScene scene{DataDir()};
    ScriptedPrompts prompts;
    TMap &Map() { return *state.CurrentMap; }
};

// What an item shows and where, for comparing two scenes' items.
QString Describe(MapScene &scene, QGraphicsItem *item)
{
    if (!item)
        return QStringLiteral("none");
    const auto *tile = qgraphicsitem_cast<RoomTile *>(item->parentItem());
    QString what = QStringLiteral("kind %1 room %2 at %3,%4 z %5 %6 tile %7,%8")
                       .arg(MapScene::KindOf(item))
                       .arg(MapScene::RoomOf(item))
                       .arg(scene.ClientPos(item).x())
                       .arg(scene.ClientPos(item).y())
                       .arg(item->zValue())
                       .arg(item->isVisible() ? "shown" : "hidden")
                       .arg(tile ? tile->cx() : 99999)
                       .arg(tile ? tile->cy() : 99999);
    if (const auto *label = dynamic_cast<MapTextItem *>(item))
        what += QStringLiteral(" text '%1' font %2").arg(label->text(), label->font().toString());
    if (const auto *picture = dynamic_cast<QGraphicsPixmapItem *>(item))
        what += QStringLiteral(" picture %1x%2").arg(picture->pixmap().width()).arg(picture->pixmap().height());
    return what;
}

QImage Render(MapScene &scene, const QRectF &client)
{
    QImage image(client.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.MakeItemsIn(client.translated(-scene.Offset()));
    scene.render(&painter, QRectF(QPointF(0, 0), client.size()), client.translated(-scene.Offset()));
    return image;
}

} // namespace

class RoomItemsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.path()));
    }

    // The same edits on two scenes: one has every item made after every
    // step, the other only those that a paint of some part, a click or a
    // look by handle asked for, now and then. At the end both hold the same
    // items, find the same things under the pointer and paint alike.
    void itemsMadeLate_areTheItemsMadeAtOnce_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void itemsMadeLate_areTheItemsMadeAtOnce()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        Side eager, late;
        Side *sides[] = {&eager, &late};
        for (Side *s : sides) {
            CreateFirstRoom(s->state.CreateMap(), s->scene);
            s->scene.RedrawMap(s->Map());
        }
        const QStringList numbers = {"", "7", "42", "123", "12345", "1234567", "очень длинный номер комнаты",
                                     "две\nстроки"};
        auto liveRoom = [&] {
            for (int tries = 0; tries < 50; ++tries) {
                const int i = int(rng.bounded(quint32(eager.Map().RoomCount())));
                if (!eager.Map().IsForgotten(i))
                    return i;
            }
            return -1;
        };
        for (int step = 0; step < 400; ++step) {
            const quint32 op = rng.bounded(100u);
            const int room = liveRoom();
            if (room < 0)
                break;
            // The same random choices for both sides.
            const quint32 corridors = rng.bounded(256u);
            const int fountain = int(rng.bounded(4u)), golems = int(rng.bounded(4u)), mark = int(rng.bounded(5u));
            const bool exit = rng.bounded(2u), redraw = rng.bounded(3u) != 0;
            const QString number = numbers[int(rng.bounded(quint32(numbers.size())))];
            const int dx = int(rng.bounded(400u)) - 200, dy = int(rng.bounded(400u)) - 200;
            for (Side *s : sides) {
                TMap &map = s->Map();
                TRoom &r = map.Rooms[size_t(room)];
                if (op < 55) { // a room recorded, growing the map
                    r.Unexplored = false;
                    r.Fountain = fountain;
                    r.Golems = golems;
                    r.Mark = mark;
                    r.HasExit = exit;
                    r.Number = number;
                    s->state.PendingCorridors = qint32(corridors);
                    ApplyCorridors(s->state, s->scene, room);
                } else if (op < 65) { // made unexplored: its label is emptied
                    r.Unexplored = true;
                    s->state.PendingCorridors = 0;
                    ApplyCorridors(s->state, s->scene, room);
                } else if (op < 75 && map.RoomCount() > 2) { // deleted
                    r.Selected = true;
                    s->prompts.Answers = {true};
                    DeleteSelectedRoom(s->state, s->scene, s->prompts);
                } else if (op < 85) { // renumbered
                    r.Number = number;
                } else if (op < 92) { // the map moved
                    MoveMap(s->state, s->scene, dx, dy);
                } else { // hidden and shown whole, as undo does
                    HideWholeMap(map, s->scene);
                    ShowWholeMap(map, s->scene);
                }
                if (redraw)
                    s->scene.RedrawMap(map);
            }
            eager.scene.MakeItemsIn(Everywhere);
            // The late side makes some items now and then: a part painted,
            // a click, a look by handle; and takes them back from the rooms
            // away from a part, or from every room.
            const quint32 poke = rng.bounded(12u);
            const TRoom &r = late.Map().Rooms[size_t(room)];
            const QPointF near(r.X + dx, r.Y + dy);
            if (poke == 0)
                late.scene.MakeItemsIn(QRectF(near - late.scene.Offset(), QSizeF(300, 200)));
            else if (poke == 1)
                late.scene.ClickableItemAt(near);
            else if (poke == 2)
                late.scene.Item(r.NumberLabel);
            else if (poke == 3)
                late.scene.ReleaseRoomItems(QRectF(near - late.scene.Offset(), QSizeF(500, 400)));
            else if (poke == 4)
                late.scene.ReleaseRoomItems(QRectF());
        }

        // The last rooms made unexplored wait for a redraw to show it: their
        // labels are emptied at once all the same. Then rooms deleted while
        // their items are made, and every item taken back: what the items
        // showed stays with the rooms.
        late.scene.MakeItemsIn(Everywhere);
        for (int k = 0; k < 5; ++k) {
            const int room = liveRoom();
            for (Side *s : sides) {
                s->Map().Rooms[size_t(room)].Unexplored = true;
                s->state.PendingCorridors = 0;
                ApplyCorridors(s->state, s->scene, room);
            }
        }
        for (int k = 0; k < 3; ++k) {
            const int room = liveRoom();
            for (Side *s : sides) {
                s->Map().Rooms[size_t(room)].Selected = true;
                s->prompts.Answers = {true};
                DeleteSelectedRoom(s->state, s->scene, s->prompts);
            }
        }
        late.scene.ReleaseRoomItems(QRectF());
        QCOMPARE(late.scene.MadeRoomItems(), 0);
        eager.scene.MakeItemsIn(Everywhere);

        TMap &map = eager.Map();
        QCOMPARE(late.Map().RoomCount(), map.RoomCount());
        QVERIFY(map.RoomCount() > 50);
        QRectF area;
        for (int i = 0; i < map.RoomCount(); ++i)
            if (!map.IsForgotten(i))
                area |= QRectF(map.Rooms[size_t(i)].X - 60, map.Rooms[size_t(i)].Y - 40, 120, 80);

        // Clicks over the map find the same items; the late side makes
        // what each click needs.
        int found = 0;
        for (int k = 0; k < 3000; ++k) {
            const QPointF at(area.left() + rng.bounded(area.width()), area.top() + rng.bounded(area.height()));
            QGraphicsItem *e = eager.scene.ClickableItemAt(at);
            QGraphicsItem *l = late.scene.ClickableItemAt(at);
            QCOMPARE(Describe(late.scene, l), Describe(eager.scene, e));
            found += e != nullptr;
        }
        // Every handle's item, made now on the late side where still
        // waiting, is the eager side's.
        for (int i = 0; i < map.RoomCount(); ++i) {
            const TRoom &a = map.Rooms[size_t(i)];
            const TRoom &b = late.Map().Rooms[size_t(i)];
            const ViewHandle handlesA[] = {a.RoomImage, a.NumberLabel, a.GolemIcon, a.FountainIcon,
                                           a.ExitIcon, a.MarkIcon, a.TreasureIcon};
            const ViewHandle handlesB[] = {b.RoomImage, b.NumberLabel, b.GolemIcon, b.FountainIcon,
                                           b.ExitIcon, b.MarkIcon, b.TreasureIcon};
            for (int k = 0; k < 7; ++k) {
                QCOMPARE(handlesB[k], handlesA[k]);
                QCOMPARE(late.scene.IsShown(handlesB[k]), eager.scene.IsShown(handlesA[k]));
                QCOMPARE(Describe(late.scene, late.scene.Item(handlesB[k])),
                         Describe(eager.scene, eager.scene.Item(handlesA[k])));
            }
        }
        QVERIFY(found > 100);
        QCOMPARE(Render(late.scene, area), Render(eager.scene, area));
    }

    // A big map opened in the window makes the items of what is shown and
    // little else; what it paints is what a scene with every item made
    // paints, at every scale and wherever the view goes; once more items
    // are made than the view allows, those far away are taken back after
    // a paint, and what it paints stays the same; a click far away finds
    // its room.
    void bigMap_makesItemsOnlyWhereItIsShown()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.map"));
        constexpr int Side = 120;
        {
            AppState state;
            NullMapView view;
            TMap &map = state.CreateMap();
            for (int i = 0; i < Side * Side; ++i) {
                const int k = map.AddRoomRecord(false);
                map.SetRoomPosition(k, (i % Side) * GridStep, (i / Side) * GridStep);
                TRoom &room = map.Rooms[size_t(k)];
                room.Id = k;
                room.Unexplored = i % 7 == 0;
                room.Number = QString::number(i);
                room.Fountain = i % 11 == 0 ? 1 : 0;
                room.Corridors = (i % Side + 1 < Side ? DirectionBit(3) : 0) | (i % Side ? DirectionBit(7) : 0)
                    | (i / Side ? DirectionBit(1) : 0) | (i / Side + 1 < Side ? DirectionBit(5) : 0);
            }
            map.NextId = map.RoomCount();
            QVERIFY(SaveMap(state, file, Settings()).ok());
        }
        ScriptedPrompts prompts;
        FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
        Editor editor(DataDir(), prompts, clock);
        MainWindow *window = editor.Window();
        QObject::disconnect(window, &MainWindow::RoomDialogRequested, nullptr, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        MapWidget *view = window->View();
        MapScene *scene = window->Scene();
        window->OpenMap(file);
        QCOMPARE(editor.State.CurrentMap->RoomCount(), Side * Side);
        view->viewport()->repaint();
        // The map area paints the map itself: painting makes no room item.
        const MapScene::ItemCounts opened = scene->RoomItemCounts();
        QCOMPARE(opened.made, qsizetype(0));
        QCOMPARE(opened.made + opened.waiting, qsizetype(2 * Side * Side));

        // Views across cell borders and scales look the same whether the
        // rooms' items are made or not.
        struct Look
        {
            qreal scale;
            QPointF client; // shown at the area's top-left corner
        };
        const QList<Look> looks = {{1.0, {980, 980}},  {0.4, {-200, 2500}}, {2.5, {3060, 1010}},
                                   {1.0, {7000, 7000}}, {0.3, {2000, 5000}}, {1.0, {8200, 100}}};
        auto lookAt = [&](const Look &look) {
            view->ZoomTo(look.scale, QPointF(0, 0));
            view->ShowClientAt(look.client, QPointF(0, 0));
            view->viewport()->repaint();
            return view->viewport()->grab().toImage();
        };
        QList<QImage> unmade;
        for (const Look &look : looks)
            unmade.append(lookAt(look));
        QCOMPARE(scene->RoomItemCounts().made, qsizetype(0));
        scene->MakeItemsIn(Everywhere);
        QCOMPARE(scene->RoomItemCounts().waiting, 0);
        for (int k = looks.size(); k-- > 0;)
            QVERIFY2(lookAt(looks[k]) == unmade[k], qPrintable(QStringLiteral("look %1 with every item made").arg(k)));

        // Clicks far from everything made so far: another window.
        Editor other(DataDir(), prompts, clock);
        MainWindow *second = other.Window();
        QObject::disconnect(second, &MainWindow::RoomDialogRequested, nullptr, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(second));
        second->OpenMap(file);
        second->View()->viewport()->repaint();
        const TMap &map = *other.State.CurrentMap;
        for (int room : {Side * Side - 1, Side * (Side / 2) + 3, Side - 2}) {
            const QPointF centre(map.Rooms[size_t(room)].X, map.Rooms[size_t(room)].Y);
            second->View()->ShowClientAt(centre, QPointF(300, 250));
            QTest::mouseClick(second->View()->viewport(), Qt::LeftButton, {},
                              second->View()->AreaPosOf(centre + QPointF(-18, 15)).toPoint());
            const QGraphicsItem *frame = second->Scene()->SelectionMarker();
            QVERIFY(frame && frame->isVisible());
            QCOMPARE(MapScene::RoomOf(frame), room);
        }
    }
};

QTEST_MAIN(RoomItemsTest)
#include "tst_roomitems.moc"
