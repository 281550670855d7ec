/*
 * Checks merging two lists of map records: PlanMapMerge lines the second up with the first and
 * sorts its rooms into same, conflicting and added, and ApplyMapMerge builds the merged list from
 * that plan and one choice per conflict.
 */
#include "recognition/mapmerge.h"

#include <QtTest>

namespace {

TMapFileRecord Room(qint32 x, qint32 y, qint32 corridors)
{
    TMapFileRecord r;
    r.X = x;
    r.Y = y;
    r.Corridors = corridors;
    return r;
}

} // namespace

class TestMapMerge : public QObject
{
    Q_OBJECT

private slots:
    void apply_eachChoice_keepsWhatItSays_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("theirComment");
        QTest::addColumn<int>("theirMark");
        QTest::addColumn<int>("corridors");
        QTest::addColumn<int>("fountain");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("mark");
        // Mine: corridors 5, fountain 1, comment "моё", mark 3.
        QTest::newRow("mine") << int(MergeKeep::Mine) << "их" << 2 << 5 << 1 << "моё" << 3;
        QTest::newRow("theirs") << int(MergeKeep::Theirs) << "их" << 2 << 80 << 4 << "их" << 2;
        // An empty comment or a mark of 0 has nothing to give, so mine stay although theirs was
        // chosen.
        QTest::newRow("theirs without comment or mark") << int(MergeKeep::Theirs) << "" << 0 << 80 << 4 << "моё" << 3;
        // Corridors are joined bit by bit, 5 | 80 = 85; the fountain, the comment and the mark
        // stay mine.
        QTest::newRow("both") << int(MergeKeep::Both) << "их" << 2 << 85 << 1 << "моё" << 3;
    }

    void apply_eachChoice_keepsWhatItSays()
    {
        QFETCH(int, keep);
        QFETCH(QString, theirComment);
        QFETCH(int, theirMark);
        TMapFileRecord mine = Room(333, 275, 5), theirs = Room(500, 500, 80);
        mine.Fountain = 1;
        mine.Comment = QStringLiteral("моё");
        mine.Mark = 3;
        mine.Id = 7;
        theirs.Fountain = 4;
        theirs.Comment = theirComment;
        theirs.Mark = theirMark;
        const MapMergePlan plan = PlanMapMerge({mine, Room(403, 275, 0)}, {theirs, Room(570, 570, 1)});
        QCOMPARE(plan.Conflicts.size(), 1);
        QCOMPARE(plan.Added.size(), 1);
        const QVector<TMapFileRecord> merged = ApplyMapMerge(plan, {MergeKeep(keep)});
        QCOMPARE(merged.size(), 3);
        const TMapFileRecord &room = merged.first();
        QCOMPARE(room.X, 333);
        QCOMPARE(room.Y, 275);
        QCOMPARE(room.Id, 7);
        QTEST(int(room.Corridors), "corridors");
        QTEST(int(room.Fountain), "fountain");
        QTEST(room.Comment, "comment");
        QTEST(int(room.Mark), "mark");
        QCOMPARE(merged[2].X, 403); // their second room, on my places
        QCOMPARE(merged[2].Y, 345);
        // The added room is numbered by its index in the merged list, while my first room keeps
        // its Id 7.
        QCOMPARE(merged[2].Id, 2);
    }

    void plan_onePlaceTwiceOrEmptyMaps_noConflictInvented()
    {
        const TMapFileRecord a = Room(0, 0, 1);
        TMapFileRecord b = a;
        b.Golems = 2;
        // Mine holds two rooms on one place: the first is compared.
        MapMergePlan plan = PlanMapMerge({a, b}, {a});
        QCOMPARE(plan.Same, 1);
        QVERIFY(plan.Conflicts.isEmpty());
        // Without conflicts no choices are needed, and my second room on the place is kept as
        // well.
        QCOMPARE(ApplyMapMerge(plan, {}).size(), 2);
        plan = PlanMapMerge({}, {a, b});
        // Their two rooms share one place, so one of them is added.
        QCOMPARE(plan.Added.size(), 1);
        plan = PlanMapMerge({a}, {});
        QCOMPARE(ApplyMapMerge(plan, {}).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMapMerge)
#include "tst_mapmerge.moc"
