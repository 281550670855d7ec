/*
 * Checks how ExplainRecognition lists the archived maps that still fit and which place it proposes
 * to explore to tell them apart. Each case writes an archive, builds the current map into the
 * state, runs Recognise and hands its result to ExplainRecognition, in that order. The first two
 * use hand-made maps with a known answer, the first also through the command-line program. The
 * last keeps its own record of what random maps hold and works out the best split by trying the
 * places around the explored rooms.
 */
#include "archivefixtures.h"

#include "model/nullmapview.h"
#include "recognition/explanation.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The explored rooms, centred: room 0 with corridors north and east, room 1
// east of it with one back west.
const QVector<RoomSpec> Explored = {{333, 275, 1 | 4, false, false}, {403, 275, 64, false, false},
                                    {333, 205, 16, true, false}};

// An archived map holding the explored rooms and, north of room 0, `north`
// (nothing when < -1, an unexplored room when -1, else a room with those
// corridors), plus `extra` rooms far away to vary its size.
QByteArray Candidate(int north, int extra)
{
    // The unexplored third room is left out here, since `north` decides what the archived map
    // holds at its place, (333, 205).
    QByteArray bytes = FileRecords(Explored.mid(0, 2));
    if (north == -1)
        bytes += FileRecord(333, 205, 16, true);
    else if (north >= 0)
        bytes += FileRecord(333, 205, north);
    // At Y 5000 these rooms lie far from the places beside the explored rooms, so they change the
    // room count but not the split.
    for (int i = 0; i < extra; ++i)
        bytes += FileRecord(5000 + 70 * i, 5000, 0);
    return bytes;
}

} // namespace

class ExplanationTest : public QObject
{
    Q_OBJECT

private slots:
    // Five maps differ only north of room 0: three have a room with a
    // corridor south there, two have none. That place splits them 3+2.
    void severalCandidates_listedInNameOrder_andSplitNorthOfRoom0()
    {
        QTemporaryDir archive;
        const QVector<QPair<QString, QByteArray>> files = {
            {"e.map", Candidate(16, 0)}, {"a.map", Candidate(16, 1)}, {"d.map", Candidate(-5, 2)},
            {"b.map", Candidate(16, 3)}, {"c.map", Candidate(-5, 4)}};
        for (const auto &f : files)
            QVERIFY(WriteBytes(archive.filePath(f.first), f.second));
        AppState state;
        NullMapView view;
        BuildMap(state, Explored);
        const RecognitionResult result = Recognise(state, view, archive.path());
        QCOMPARE(int(result.kind), int(RecognitionResult::Several));
        const RecognitionExplanation why = ExplainRecognition(state, archive.path(), result);
        QStringList listed;
        for (const CandidateMap &c : why.Candidates)
            listed << c.Name + ' ' + QString::number(c.Rooms);
        // Two explored rooms, one to the north if there is one, and the extras: b.map has 2 + 1 +
        // 3 = 6, c.map 2 + 4 = 6. The files were written out of order, so the sorting shows.
        QCOMPARE(listed, (QStringList{"a.map 4", "b.map 6", "c.map 6", "d.map 4", "e.map 3"}));
        // Direction 1 from room 0 leads to (333, 205), where a, b and e hold corridors 16 and c
        // and d hold nothing. The current map's own unexplored room there does not take the place
        // out of the choice.
        QCOMPARE(why.Decider.Room, 0);
        QCOMPARE(why.Decider.Direction, 1);
        QCOMPARE(why.Decider.Split, (QVector<int>{3, 2}));

        QProcess p;
        // One level up, so the archive search does not list it as a map; the temporary folder's
        // clean-up does not reach it either, hence the removal at the end.
        const QString file = archive.filePath("../current.map");
        QVERIFY(WriteBytes(file, FileRecords(Explored)));
        p.start(QCoreApplication::applicationDirPath() + "/velmar-cli",
                {"recognise", file, "--archive", archive.path(), "--explain"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("several 5\ncandidate a.map 4\ncandidate b.map 6\n"
                                                       "candidate c.map 6\ncandidate d.map 4\n"
                                                       "candidate e.map 3\nexplore 0 1 3+2\n"));
        QFile::remove(file);
    }

    // Identical neighbourhoods: no place tells the maps apart.
    void candidatesAlikeAroundTheExploredRooms_exploreNone()
    {
        QTemporaryDir archive;
        QVERIFY(WriteBytes(archive.filePath("a.map"), Candidate(16, 0)));
        QVERIFY(WriteBytes(archive.filePath("b.map"), Candidate(16, 5)));
        AppState state;
        NullMapView view;
        BuildMap(state, Explored);
        const RecognitionResult result = Recognise(state, view, archive.path());
        const RecognitionExplanation why = ExplainRecognition(state, archive.path(), result);
        QCOMPARE(why.Candidates.size(), 2);
        // Both maps hold corridors 16 north of room 0, and the five extra rooms are too far off to
        // count, so nothing splits them and -1 stands for no proposal.
        QCOMPARE(why.Decider.Room, -1);
    }

    // Random archives: the proposed place is next to an explored room and
    // not on one, its split is what the candidates hold there, and no other
    // such place leaves a smaller largest group.
    void randomArchives_theProposedPlaceIsTheMostEvenSplit_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomArchives_theProposedPlaceIsTheMostEvenSplit()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        QTemporaryDir archive;
        // Explored rooms on a small patch, the first one on the centre
        // point, as recognition centres the map on it.
        QVector<RoomSpec> explored{{333, 275, int(rng.bounded(256)), false, false}};
        // The size wanted is drawn again on each pass, so the loop ends with 3 to 5 rooms; the
        // patch has nine places, so a free one remains to be drawn.
        while (explored.size() < 3 + int(rng.bounded(3))) {
            const RoomSpec r{333 + 70 * int(rng.bounded(-1, 2)), 275 + 70 * int(rng.bounded(-1, 2)),
                             int(rng.bounded(256)), false, false};
            if (std::none_of(explored.begin(), explored.end(),
                             [&](const RoomSpec &e) { return e.x == r.x && e.y == r.y; }))
                explored.append(r);
        }
        const int maps = 2 + int(rng.bounded(6));
        // What each map holds by place: the corridors of an explored room, or -2 for an unexplored
        // one; a place not in the table is read as -1, no room.
        QVector<QHash<quint64, qint64>> held(maps);
        // The cast to quint32 keeps the sign bits of a negative Y out of the half that holds X.
        auto key = [](qint32 x, qint32 y) { return (quint64(quint32(x)) << 32) | quint32(y); };
        for (int m = 0; m < maps; ++m) {
            QByteArray bytes = FileRecords(explored);
            for (const RoomSpec &r : explored)
                held[m].insert(key(r.x, r.y), r.corridors);
            for (int k = 0; k < 12; ++k) {
                const qint32 x = 333 + 70 * int(rng.bounded(-3, 4)), y = 275 + 70 * int(rng.bounded(-3, 4));
                // A place already taken is skipped, so a map does not hold two rooms on one place
                // and its table stays exact.
                if (held[m].contains(key(x, y)))
                    continue;
                const bool unexplored = rng.bounded(4) == 0;
                const qint32 mask = qint32(rng.bounded(3));
                bytes += FileRecord(x, y, mask, unexplored);
                held[m].insert(key(x, y), unexplored ? -2 : mask);
            }
            QVERIFY(WriteBytes(archive.filePath(QStringLiteral("m%1.map").arg(m)), bytes));
        }
        AppState state;
        NullMapView view;
        BuildMap(state, explored);
        const RecognitionResult result = Recognise(state, view, archive.path());
        QCOMPARE(result.candidates, maps);
        const RecognitionExplanation why = ExplainRecognition(state, archive.path(), result);
        QCOMPARE(why.Candidates.size(), maps);

        QSet<quint64> known;
        for (const RoomSpec &r : explored)
            known.insert(key(r.x, r.y));
        // Groups the maps by what they hold at a place and returns the size of the largest group:
        // with 0, 0, -2 and -1 there, the sizes are 2, 1, 1 and the result is 2.
        auto largestAt = [&](quint64 place, QVector<int> *split) {
            QHash<qint64, int> groups;
            for (const auto &m : held)
                ++groups[m.value(place, -1)];
            QVector<int> sizes(groups.begin(), groups.end());
            std::sort(sizes.begin(), sizes.end(), std::greater<int>());
            if (split)
                *split = sizes;
            return sizes.first();
        };
        // A largest group as big as the number of maps splits nothing, so `best` keeps this value
        // when no place helps.
        int best = maps;
        for (const RoomSpec &r : explored)
            for (int d = 1; d <= DirectionCount; ++d) {
                const quint64 place = key(r.x + DirectionDx(d), r.y + DirectionDy(d));
                if (!known.contains(place))
                    best = std::min(best, largestAt(place, nullptr));
            }
        if (best == maps) {
            QCOMPARE(why.Decider.Room, -1);
            return;
        }
        QVERIFY(why.Decider.Room >= 0);
        const TRoom from = state.CurrentMap->Record(why.Decider.Room);
        QVERIFY(!from.Unexplored);
        // The first room was built on the centre point, so centring moved nothing and these places
        // match the keys of the table.
        const quint64 place = key(from.X + DirectionDx(why.Decider.Direction), from.Y + DirectionDy(why.Decider.Direction));
        QVERIFY(!known.contains(place));
        QVector<int> split;
        // Several places may split equally well, so the size of the largest group is compared and
        // not the place itself.
        QCOMPARE(largestAt(place, &split), best);
        QCOMPARE(why.Decider.Split, split);
    }
};

QTEST_GUILESS_MAIN(ExplanationTest)
#include "tst_explanation.moc"
