#include "model/roomgrid.h"

#include <QPoint>
#include <QRandomGenerator>
#include <QSet>
#include <QVector>
#include <QtTest>

#include <limits>

namespace {

// The rule the grid must follow, as the plain scan over every room that is
// not forgotten, in order.
struct Scan
{
    QVector<QPoint> places;
    QVector<bool> forgotten;

    int Near(qint32 x, qint32 y) const
    {
        for (int i = 0; i < places.size(); ++i)
            if (!forgotten[i] && qAbs(qint64(places[i].x()) - x) < 4 && qAbs(qint64(places[i].y()) - y) < 4)
                return i;
        return -1;
    }
    bool StandsExactly(qint32 x, qint32 y) const
    {
        for (int i = 0; i < places.size(); ++i)
            if (!forgotten[i] && places[i] == QPoint(x, y))
                return true;
        return false;
    }
};

} // namespace

class RoomGridTest : public QObject
{
    Q_OBJECT

private slots:
    // Files may pile many rooms on a few spots: appending, moving,
    // forgetting and taking rooms away in crowded cells keeps the search
    // equal to the scan, and appending only where no room (but a forgotten
    // one) stands agrees with the scan too. Also where the coordinates wrap
    // around, and while the whole map moves back and forth over that edge.
    void crowdedCells_findNear_agreesWithTheScan_data()
    {
        QTest::addColumn<qint32>("centre");
        QTest::addColumn<bool>("moving");
        QTest::newRow("origin") << qint32(0) << false;
        QTest::newRow("origin, moving") << qint32(0) << true;
        QTest::newRow("edge, moving") << std::numeric_limits<qint32>::max() << true;
    }
    void crowdedCells_findNear_agreesWithTheScan()
    {
        QFETCH(qint32, centre);
        QFETCH(bool, moving);
        QRandomGenerator rng(77);
        RoomGrid grid;
        Scan scan;
        auto spot = [&] { return WrapAdd(centre, qint32(rng.bounded(-3, 4)) * 40 + qint32(rng.bounded(3))); };
        auto move = [&](int i, qint32 x, qint32 y) {
            grid.Move(i, x, y);
            scan.places[i] = QPoint(x, y);
        };
        for (int step = 0; step < 3000; ++step) {
            if (moving && rng.bounded(8) == 0) {
                // The map moves; the spots stay where they were.
                const qint32 dx = qint32(rng.bounded(-150, 151)), dy = qint32(rng.bounded(-150, 151));
                grid.MoveAll(dx, dy);
                for (QPoint &p : scan.places)
                    p = QPoint(WrapAdd(p.x(), dx), WrapAdd(p.y(), dy));
                for (int probe = 0; probe < 4 && grid.Count() > 0; ++probe) {
                    const QPoint p = scan.places[int(rng.bounded(grid.Count()))];
                    QCOMPARE(grid.FindNear(p.x(), p.y()), scan.Near(p.x(), p.y()));
                }
                for (int i = 0; i < grid.Count(); ++i)
                    if (!scan.forgotten[i] && rng.bounded(3) == 0)
                        move(i, spot(), spot());
            }
            const int op = rng.bounded(20);
            if (op < 6 || grid.Count() == 0) {
                const qint32 x = spot(), y = spot();
                grid.Append(x, y);
                scan.places.append(QPoint(x, y));
                scan.forgotten.append(false);
            } else if (op < 10) {
                const qint32 x = spot(), y = spot();
                const bool standing = scan.StandsExactly(x, y);
                QCOMPARE(grid.AppendIfFree(x, y), !standing);
                if (!standing) {
                    scan.places.append(QPoint(x, y));
                    scan.forgotten.append(false);
                }
            } else if (op == 10) {
                // What a load that fails part-way read is taken back.
                const int count = qMax(0, grid.Count() - int(rng.bounded(4)));
                grid.Truncate(count);
                scan.places.resize(count);
                scan.forgotten.resize(count);
            } else {
                const int i = rng.bounded(grid.Count());
                if (scan.forgotten[i])
                    continue;
                if (op < 19) {
                    move(i, spot(), spot());
                } else {
                    grid.Forget(i);
                    scan.forgotten[i] = true;
                }
            }
            QCOMPARE(grid.Count(), scan.places.size());
            const qint32 x = spot(), y = spot();
            QCOMPARE(grid.FindNear(x, y), scan.Near(x, y));
        }
    }

    // Rooms far apart, each in a block of its own: the table that finds
    // blocks grows many times over while they are appended, and every room
    // is still found afterwards, nothing where there is none.
    void sparseRooms_foundAfterTheBlockTableGrows()
    {
        QRandomGenerator rng(4242);
        RoomGrid grid;
        QVector<QPoint> places;
        QSet<quint64> used;
        while (places.size() < 5000) {
            const QPoint p(int(rng.bounded(-4000, 4000)) * 300, int(rng.bounded(-4000, 4000)) * 300);
            const quint64 key = (quint64(quint32(p.x())) << 32) | quint32(p.y());
            if (used.contains(key))
                continue;
            used.insert(key);
            grid.Append(p.x(), p.y());
            places.append(p);
        }
        for (int i = 0; i < places.size(); ++i) {
            const QPoint p = places[i];
            QCOMPARE(grid.FindNear(p.x() + 2, p.y() - 3), i);
            QVERIFY(!grid.AppendIfFree(p.x(), p.y())); // taken: nothing appended
            QCOMPARE(grid.FindNear(p.x() + 150, p.y()), -1);
        }
        QCOMPARE(grid.Count(), places.size());
        // A pixel beside each room is free.
        for (const QPoint &p : places)
            QVERIFY(grid.AppendIfFree(p.x() + 1, p.y()));
        QCOMPARE(grid.Count(), 2 * places.size());
    }
};

QTEST_GUILESS_MAIN(RoomGridTest)
#include "tst_roomgrid.moc"
