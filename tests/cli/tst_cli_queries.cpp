/*
 * Tests the find, route and stats commands from the outside, by exit status, printed bytes and
 * error text. A seed becomes a map file, dump turns that file into rooms and links, and small
 * reference routines work out from these the answer that the command under test must print.
 * Archive searches are compared with single-file searches instead, and separate tables cover
 * unreadable files and bad arguments. All randomness comes from fixed seeds, so a failing row can
 * be repeated. The seeded tests share one temporary folder, while archive tests make their own,
 * since every entry in an archive folder counts.
 */
#include "clirun.h"
#include "unprivileged.h"
#include "mapfiles/maprecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <set>

#include <sys/stat.h>

// velmar-cli find, route and stats, run as separate processes on randomly
// generated map files and checked against plain brute-force answers worked
// out from what velmar-cli dump prints for the same file and flags.
namespace {

// Output that does not parse becomes an empty object, so the caller's comparison of keys or rooms
// fails rather than this helper.
QJsonObject Json(const Run &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// Words the texts are made of: cases mixed, Cyrillic and Latin.
const QStringList Words = {"Мандрагора", "мандрагора", "КОРЕНЬ жабы", "ключ", "Ёж", "Exit", "seal", "12", "A7", ""};
// What find looks for: found in other cases, and absent.
const QStringList Needles = {"мандр", "КЛЮЧ", "корень", "ёЖ", "EXIT", "1", "нет такого"};

QString RandomText(QRandomGenerator &random, const QString &separator)
{
    QStringList parts;
    // Takes 0 to 2 words. As the empty word may be drawn too, a text can be empty or begin or end
    // with the separator.
    const int n = random.bounded(3);
    for (int i = 0; i < n; ++i)
        parts << Words.at(random.bounded(Words.size()));
    return parts.join(separator);
}

// A map file of rooms on random cells of a small grid, with random corridor
// masks (some leading nowhere, which loading turns into new rooms), random
// contents (some out of their kinds' range) and random texts.
QByteArray RandomMapFile(quint32 seed)
{
    // The order of the draws below decides the file: adding, removing or moving one changes the
    // map that every seed stands for.
    QRandomGenerator random(seed);
    // From 4 to 11 cells a side, so at most 121 records.
    const int side = 4 + random.bounded(8);
    QByteArray bytes;
    int id = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // About three cells in ten stay empty, which leaves gaps for corridors to lead into.
            if (random.bounded(10) < 3)
                continue;
            TMapFileRecord r;
            // Cells lie 70 apart starting at (33, 25); cell x = 2, y = 1 gives X = 173, Y = 95.
            r.X = 33 + 70 * x;
            r.Y = 25 + 70 * y;
            r.Unexplored = random.bounded(5) == 0;
            // Here and in the next draws 0 means none and the highest value is one past the kinds
            // find accepts: golems reach 4 where 3 is the last kind, fountains 6 against 5,
            // treasure 3 against 2, marks 5 against 4.
            r.Golems = random.bounded(5);
            r.Fountain = random.bounded(7);
            r.Treasure = random.bounded(4);
            r.HasExit = random.bounded(12) == 0;
            r.Mark = random.bounded(6);
            // One bit for each of eight directions, set with a chance of four in ten; directions 0
            // and 3 alone give the mask 9.
            for (int d = 0; d < 8; ++d)
                if (random.bounded(10) < 4)
                    r.Corridors |= 1 << d;
            // Counted over the rooms made, not the cells, so the Ids run from 0 without gaps in
            // file order.
            r.Id = id++;
            r.Number = RandomText(random, " ");
            r.Ingredients = RandomText(random, "\r");
            // At most 2147483646, which still fits a qint32. Two such costs can exceed 32 bits
            // together, which the stats test relies on.
            r.IngredientsCost = qint32(random.bounded(2147483647u));
            r.Comment = RandomText(random, ", ");
            // The buffer has its full size before encoding, because EncodeMapRecord is given a
            // bare pointer to write through. The file is these records end to end, with no header.
            QByteArray record(MapRecordSize, 0);
            EncodeMapRecord(r, record.data());
            bytes += record;
        }
    return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure. Empty content succeeds, as 0 bytes written equals a size of
    // 0, and leaves an empty file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The rooms of a map as dump prints them.
struct Dumped
{
    // The tests also use a room's position here as its Id and as its index into links, so the two
    // containers must stay in step.
    QJsonArray rooms;
    std::vector<std::vector<int>> links; // the non-empty link slots of each room
};

Dumped Dump(const QString &path, const QStringList &flags)
{
    Dumped d;
    const Run r = Cli(QStringList{"dump", path} + flags);
    // A dump that printed no valid JSON gives a map without rooms; the find and route tests check
    // for that before going on.
    d.rooms = Json(r).value("Rooms").toArray();
    for (const QJsonValue &room : d.rooms) {
        std::vector<int> out;
        // A negative entry is an empty slot: [-1, 4, -1, 2] becomes {4, 2}. The direction of a
        // link is lost, but the checks need just its end.
        for (const QJsonValue &link : room.toObject().value("Links").toArray())
            if (link.toInt() >= 0)
                out.push_back(link.toInt());
        d.links.push_back(out);
    }
    return d;
}

QJsonArray Ids(const std::vector<int> &ids)
{
    QJsonArray array;
    for (int id : ids)
        array.append(id);
    return array;
}

// The filters of one find, as arguments, and whether a dumped room meets them.
struct Filter
{
    // Must stay the first member: find_agreesWithBruteForce builds a Filter from a text alone by
    // position. An empty text, false or 0 means the condition is not set.
    QString text;
    bool exit = false, unexplored = false;
    int fountain = 0, golems = 0, treasure = 0, mark = 0;

    QStringList Args() const
    {
        // Unset conditions are left out rather than passed as 0, which the command refuses as a
        // usage error. The text comes first and has no option name: "мандр" with fountain 2 gives
        // мандр --fountain 2.
        QStringList a;
        if (!text.isEmpty())
            a << text;
        if (exit)
            a << "--exit";
        if (unexplored)
            a << "--unexplored";
        if (fountain)
            a << "--fountain" << QString::number(fountain);
        if (golems)
            a << "--golems" << QString::number(golems);
        if (treasure)
            a << "--treasure" << QString::number(treasure);
        if (mark)
            a << "--mark" << QString::number(mark);
        return a;
    }
    bool Meets(const QJsonObject &room) const
    {
        // Both sides are folded, so ёЖ finds Ёж and КЛЮЧ finds ключ.
        const QString folded = text.toCaseFolded();
        auto has = [&](const char *key) { return room.value(key).toString().toCaseFolded().contains(folded); };
        // The text may be in any one of the three fields, and every condition that is set must
        // hold as well. Fields are tried one by one, so a match cannot run from one into the next.
        return (text.isEmpty() || has("Number") || has("Comment") || has("Ingredients"))
            && (!exit || room.value("HasExit").toBool()) && (!unexplored || room.value("Unexplored").toBool())
            && (!fountain || room.value("Fountain").toInt() == fountain)
            && (!golems || room.value("Golems").toInt() == golems)
            && (!treasure || room.value("Treasure").toInt() == treasure)
            && (!mark || room.value("Mark").toInt() == mark);
    }
};

Filter RandomFilter(QRandomGenerator &random)
{
    Filter f;
    // Two filters in three carry a text. It can happen that nothing at all is set; Meets then
    // accepts every room, and find is expected to list them all.
    if (random.bounded(3) > 0)
        f.text = Needles.at(random.bounded(Needles.size()));
    f.exit = random.bounded(6) == 0;
    f.unexplored = random.bounded(6) == 0;
    // The kind is drawn only if the condition is chosen, and stays within 1 to 5, as find rejects
    // others. The three below do the same with their own ranges.
    f.fountain = random.bounded(3) == 0 ? 1 + random.bounded(5) : 0;
    f.golems = random.bounded(4) == 0 ? 1 + random.bounded(3) : 0;
    f.treasure = random.bounded(4) == 0 ? 1 + random.bounded(2) : 0;
    f.mark = random.bounded(4) == 0 ? 1 + random.bounded(4) : 0;
    return f;
}

// Steps from `from` to every room, by relaxing every link until nothing
// changes; -1 for a room out of reach.
std::vector<int> Distances(const Dumped &map, int from)
{
    // Every room starts out of reach except the starting one, whose distance of 0 is what the
    // passes spread from.
    std::vector<int> dist(map.links.size(), -1);
    dist[size_t(from)] = 0;
    // Ends because a distance, once set, can only get smaller and never drops below 0. With links
    // 0 to 1, 1 to 2 and 2 to 0, starting at 0, the first pass gives 0, 1, 2 and the second
    // changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        // Links are followed in the direction they are listed; a way back counts only if the other
        // room lists it too.
        for (size_t a = 0; a < map.links.size(); ++a)
            for (int b : map.links[a])
                if (dist[a] >= 0 && (dist[size_t(b)] < 0 || dist[a] + 1 < dist[size_t(b)])) {
                    dist[size_t(b)] = dist[a] + 1;
                    changed = true;
                }
    }
    return dist;
}

// The tests pick a set by arithmetic on the seed, so the order here matters: changing it changes
// which flags go with which map.
const QList<QStringList> FlagSets = {{}, {"--load-ingredients"}, {"--load-comments"},
                                     {"--load-ingredients", "--load-comments"}};

} // namespace

class TestCliQueries : public QObject
{
    Q_OBJECT

private:
    // Holds the maps named after their seeds. It lives as long as the test object and is deleted
    // with it.
    QTemporaryDir mDir;

    void seeds()
    {
        // Columns are added to the table of the test being prepared, so this has to be called from
        // a _data function. As a plain private method it is not run as a test itself.
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 1234u, 99991u, 2024u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    // Returns an empty path on failure. Several tests may ask for the same seed; the file is then
    // rewritten with the same bytes.
    QString WriteMap(quint32 seed)
    {
        const QString path = mDir.filePath(QStringLiteral("%1.map").arg(seed));
        return WriteFile(path, RandomMapFile(seed)) ? path : QString();
    }

private slots:
    // Qt Test runs this before the other tests and skips them if it fails, so a missing executable
    // is reported once.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/velmar-cli").isExecutable());
    }

    void find_agreesWithBruteForce_data() { seeds(); }
    void find_agreesWithBruteForce()
    {
        QFETCH(quint32, seed);
        const QString path = WriteMap(seed);
        QVERIFY(!path.isEmpty());
        // A generator apart from the one that made the map, so the queries do not repeat its
        // draws; seed 1 gives 36 here.
        QRandomGenerator random(seed * 31 + 5);
        // dump and find must get the same flags, since these decide which texts and costs are
        // loaded. The six seeds reach all four sets: 2024 takes the first, 1 the second, 42 the
        // third and 7 the last.
        const QStringList flags = FlagSets.at(int(seed % 4));
        const Dumped map = Dump(path, flags);
        QVERIFY(!map.rooms.isEmpty());
        int hits = 0;
        for (int q = 0; q < 6; ++q) {
            // The first query is a text alone, which every map holds somewhere.
            Filter filter = RandomFilter(random);
            if (q == 0)
                filter = Filter{Needles.at(int(seed % 3))};
            // Collected in dump order, which find has to keep, as the comparison below is of the
            // printed bytes.
            std::vector<int> expected;
            for (const QJsonValue &room : map.rooms)
                if (filter.Meets(room.toObject()))
                    expected.push_back(room.toObject().value("Id").toInt());
            // Counts hits over all six queries, so the test cannot pass on empty answers alone.
            hits += int(expected.size());
            const Run r = Cli(QStringList{"find", path} + filter.Args() + flags);
            QCOMPARE(r.status, 0);
            QCOMPARE(r.out, QJsonDocument(QJsonObject{{"Rooms", Ids(expected)}}).toJson(QJsonDocument::Compact) + '\n');
        }
        // A text that every room could hold: the Ids of all rooms.
        const Run all = Cli({"find", path, ""});
        // This search ran without the flags, so the check also expects that the flags leave the
        // number of rooms unchanged.
        QCOMPARE(Json(all).value("Rooms").toArray().size(), map.rooms.size());
        QVERIFY2(hits > 0, "the queries found something");
    }

    void route_isLinkedEndsOnTargetAndIsShortest_data() { seeds(); }
    void route_isLinkedEndsOnTargetAndIsShortest()
    {
        QFETCH(quint32, seed);
        const QString path = WriteMap(seed);
        QVERIFY(!path.isEmpty());
        const Dumped map = Dump(path, {});
        const int count = int(map.rooms.size());
        // The Ids below are drawn from 0 to count - 1, which needs at least one room.
        QVERIFY(count > 0);
        QRandomGenerator random(seed ^ 0x5eed);
        const QStringList targets = {"exit", "unexplored", "fountain:1", "fountain:5",
                                     QString::number(random.bounded(count)), QString::number(random.bounded(count))};
        int walked = 0; // routes of at least one step
        for (int t = 0; t < targets.size(); ++t) {
            const QString &target = targets.at(t);
            const int from = random.bounded(count);
            // Says whether a room satisfies the target. mid(9) cuts off the nine characters of
            // "fountain:", so fountain:5 leaves 5; a plain number is compared with the Id.
            auto meets = [&](int id) {
                const QJsonObject room = map.rooms.at(id).toObject();
                if (target == "exit")
                    return room.value("HasExit").toBool();
                if (target == "unexplored")
                    return room.value("Unexplored").toBool();
                if (target.startsWith("fountain:"))
                    return room.value("Fountain").toInt() == target.mid(9).toInt();
                return id == target.toInt();
            };
            const std::vector<int> dist = Distances(map, from);
            // The shortest distance to any room that meets the target, or -1 if none can be
            // reached. The starting room counts too, with 0.
            int best = -1;
            for (int id = 0; id < count; ++id)
                if (meets(id) && dist[size_t(id)] >= 0 && (best < 0 || dist[size_t(id)] < best))
                    best = dist[size_t(id)];

            const Run r = Cli({"route", path, "--from", QString::number(from), "--to", target});
            // A target that cannot be reached is an answer, not an error, so the status is 0 there
            // as well.
            QCOMPARE(r.status, 0);
            const QJsonObject answer = Json(r);
            QCOMPARE(answer.keys(), QStringList({"Route", "Steps"}));
            // QJsonObject sorts its keys, so the order in which they are printed can be checked
            // only in the raw text.
            QVERIFY(r.out.startsWith("{\"Route\":"));
            const QJsonArray route = answer.value("Route").toArray();
            // The default of -2 keeps a missing Steps apart from -1, the value for no route.
            const int steps = answer.value("Steps").toInt(-2);
            const QString what = QStringLiteral("from %1 to %2").arg(from).arg(target);
            if (best < 0) {
                QVERIFY2(route.isEmpty() && steps == -1, qPrintable(what));
                continue;
            }
            QCOMPARE(steps, best);
            walked += best > 0;
            // The route lists both ends, so three steps make four rooms.
            QCOMPARE(route.size(), best + 1);
            QCOMPARE(route.first().toInt(), from);
            // Several routes may be equally short. Instead of one expected list, the test checks
            // the length, the two ends and every link between neighbours.
            QVERIFY2(meets(route.last().toInt()), qPrintable(what));
            for (int i = 1; i < route.size(); ++i) {
                const std::vector<int> &out = map.links[size_t(route.at(i - 1).toInt())];
                QVERIFY2(std::find(out.begin(), out.end(), route.at(i).toInt()) != out.end(), qPrintable(what));
            }
        }
        QVERIFY(walked > 0);
    }

    void stats_agreesWithBruteForce_data() { seeds(); }
    void stats_agreesWithBruteForce()
    {
        QFETCH(quint32, seed);
        const QString path = WriteMap(seed);
        QVERIFY(!path.isEmpty());
        // Of the six seeds only 1234 gets a set with --load-ingredients: 1234 / 3 = 411, and 411 %
        // 4 = 3.
        const QStringList flags = FlagSets.at(int((seed / 3) % 4));
        const Dumped map = Dump(path, flags);
        qint64 explored = 0, unexplored = 0, exits = 0, cost = 0;
        QVector<qint64> fountains(5), golems(3), treasure(2), marks(4);
        // Kind k is counted at index k - 1. Kind 0 and kinds past the end, such as fountain 6, are
        // dropped, so the counts need not add up to the number of rooms.
        auto count = [](QVector<qint64> &counts, int kind) {
            if (kind >= 1 && kind <= counts.size())
                ++counts[kind - 1];
        };
        // Each corridor counts once, however many links it has: 2 to 5 and 5 to 2 both become (2,
        // 5). A room linked to itself adds nothing.
        std::set<std::pair<int, int>> pairs;
        for (int i = 0; i < map.rooms.size(); ++i) {
            const QJsonObject room = map.rooms.at(i).toObject();
            // Raises exactly one of the two counters, so together they equal the number of rooms.
            ++(room.value("Unexplored").toBool() ? unexplored : explored);
            exits += room.value("HasExit").toBool();
            // Read and added as 64 bits; a few costs near two thousand million would overflow an
            // int.
            cost += room.value("IngredientsCost").toInteger();
            count(fountains, room.value("Fountain").toInt());
            count(golems, room.value("Golems").toInt());
            count(treasure, room.value("Treasure").toInt());
            count(marks, room.value("Mark").toInt());
            for (int j : map.links[size_t(i)])
                if (j != i)
                    pairs.insert({std::min(i, j), std::max(i, j)});
        }
        const std::vector<int> dist = Distances(map, 0);
        // Includes the first room itself, at distance 0, and follows links in their listed
        // direction.
        const qint64 reachable = std::count_if(dist.begin(), dist.end(), [](int d) { return d >= 0; });
        auto array = [](const QVector<qint64> &counts) {
            QJsonArray a;
            for (qint64 c : counts)
                a.append(c);
            return a;
        };
        QJsonObject expected;
        // Built in the printed order; the comparison below is of the text.
        const QByteArray text = "{\"Rooms\":" + QByteArray::number(map.rooms.size())
            + ",\"Explored\":" + QByteArray::number(explored) + ",\"Unexplored\":" + QByteArray::number(unexplored)
            + ",\"Exits\":" + QByteArray::number(exits)
            + ",\"Fountains\":" + QJsonDocument(array(fountains)).toJson(QJsonDocument::Compact)
            + ",\"Golems\":" + QJsonDocument(array(golems)).toJson(QJsonDocument::Compact)
            + ",\"Treasure\":" + QJsonDocument(array(treasure)).toJson(QJsonDocument::Compact)
            + ",\"Marks\":" + QJsonDocument(array(marks)).toJson(QJsonDocument::Compact)
            + ",\"Corridors\":" + QByteArray::number(qint64(pairs.size()))
            + ",\"IngredientsCost\":" + QByteArray::number(cost)
            + ",\"ReachableFromFirst\":" + QByteArray::number(reachable) + "}\n";
        const Run r = Cli(QStringList{"stats", path} + flags);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, text);
        // Makes sure the 64-bit sum is really put to the test: past 2147483647 a 32-bit total
        // would print another number.
        if (flags.contains("--load-ingredients"))
            QVERIFY2(cost > INT_MAX, "the sum of costs goes past 32 bits");
    }

    void findInArchive_listsTheMapsWithHitsInNameOrder()
    {
        QTemporaryDir archive;
        const QList<quint32> seeds = {3, 11, 5};
        // Written out of order on purpose of the sort below: .hidden, 1700000000.map, b.map,
        // empty.map. A name that starts with a dot and lacks the .map ending has to be searched
        // like the rest.
        const QStringList names = {"b.map", "1700000000.map", ".hidden"};
        for (int i = 0; i < seeds.size(); ++i)
            QVERIFY(WriteFile(archive.filePath(names.at(i)), RandomMapFile(seeds.at(i))));
        QVERIFY(WriteFile(archive.filePath("empty.map"), QByteArray()));
        QStringList sorted = names + QStringList{"empty.map"};
        std::sort(sorted.begin(), sorted.end());
        // Unexplored rooms keep only their comment and treasure when loaded;
        // rooms that loading adds hold nothing.
        const QList<QStringList> queries = {{"мандр"},
                                            {"--unexplored", "--load-comments"},
                                            {"нет такого"},
                                            {"ключ", "--fountain", "2"},
                                            {"мандр", "--load-comments", "--load-ingredients"},
                                            {"ключ", "--unexplored", "--load-comments"},
                                            {"--treasure", "1", "--unexplored", "--load-ingredients"},
                                            {"--golems", "1", "--unexplored"}};
        for (const QStringList &query : queries) {
            QJsonArray expected;
            for (const QString &name : sorted) {
                // Each file searched alone gives the expected rooms, so this test covers the
                // gathering and order of maps; the filters themselves are checked in
                // find_agreesWithBruteForce.
                const Run one = Cli(QStringList{"find", archive.filePath(name)} + query);
                QCOMPARE(one.status, 0);
                const QJsonArray rooms = Json(one).value("Rooms").toArray();
                // A map without hits is left out altogether, not listed with an empty Rooms. A
                // text found nowhere therefore gives an empty Maps.
                if (!rooms.isEmpty())
                    expected.append(QJsonObject{{"File", name}, {"Rooms", rooms}});
            }
            const Run r = Cli(QStringList{"find", "--archive", archive.path()} + query);
            QCOMPARE(r.status, 0);
            QVERIFY(r.out.startsWith("{\"Maps\":["));
            QCOMPARE(Json(r).value("Maps").toArray(), expected);
            // These queries must hit at least two maps, or the order of the maps would not be
            // tested.
            if (query.first() == "мандр" || query.first() == "--treasure")
                QVERIFY(expected.size() >= 2);
        }
    }

    // A folder, a pipe and a name not in UTF-8 among the maps: every
    // readable map is searched as if they were not there, and each of them
    // is named on standard error.
    void findInArchive_passesOverWhatIsNoMap_andNamesIt()
    {
        QTemporaryDir archive;
        for (int seed = 3; seed < 8; ++seed)
            QVERIFY(WriteFile(archive.filePath(QStringLiteral("%1.map").arg(seed)), RandomMapFile(seed)));
        // The answer for the five maps alone, taken before anything else is added. It must contain
        // a hit, or the equality further down would prove little.
        const Run clean = Cli({"find", "--archive", archive.path(), "мандр"});
        QCOMPARE(clean.status, 0);
        QVERIFY(clean.err.isEmpty());
        QVERIFY(clean.out.contains("\"File\""));

        // The added names sort between the maps, 4a after 4.map and 6a before 7.map. A search that
        // stopped at one of them would lose the maps after it.
        QVERIFY(QDir(archive.path()).mkdir("4a-folder.map"));
        // Nobody writes to this pipe, so opening it for reading in the usual way would block the
        // search.
        QVERIFY(mkfifo(QFile::encodeName(archive.filePath("5a-pipe.map")).constData(), 0600) == 0);
        {
            // A name not in UTF-8 can only be made from its bytes.
            const QByteArray bytes = RandomMapFile(9);
            // The byte 0xff never occurs in UTF-8. The content is a proper map, so the name alone
            // is the reason to pass it over.
            FILE *odd = std::fopen((QFile::encodeName(archive.path()) + "/6a-\xff.map").constData(), "wb");
            QVERIFY(odd);
            QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), odd), size_t(bytes.size()));
            // Flushes the content to disk before the search runs.
            std::fclose(odd);
        }
        const Run r = Cli({"find", "--archive", archive.path(), "мандр"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, clean.out);
        // One line for each of the three entries.
        QCOMPARE(r.err.count('\n'), 3);
        // For the third just the start of the name is compared, leaving open how the odd byte is
        // printed.
        for (const char *name : {"4a-folder.map", "5a-pipe.map", "6a-"})
            QVERIFY2(r.err.contains(name), r.err.constData());
        QVERIFY2(r.err.contains("из архива карт: это не файл"), r.err.constData());
    }

    // A folder that is there but cannot be listed is no empty archive.
    void findInArchive_folderThatCannotBeListed_failsNamingIt()
    {
        QTemporaryDir archive;
        QVERIFY(WriteFile(archive.filePath("a.map"), RandomMapFile(3)));
        // An ordinary file given as the archive fails at once, with nothing on standard output.
        const Run notFolder = Cli({"find", "--archive", archive.filePath("a.map"), "мандр"});
        QCOMPARE(notFolder.status, 1);
        QVERIFY(notFolder.out.isEmpty());
        QVERIFY2(notFolder.err.contains("a.map»: это не папка"), notFolder.err.constData());

        QString why;
        // Permission bits do not hold back root, so the command is run through an unprivileged
        // one; if there is none, the test is skipped with the reason given in why.
        QStringList command =
            UnprivilegedCommand(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli"), &why);
        if (command.isEmpty())
            QSKIP(qPrintable(why));
        // Without the read bit the folder can be entered but not listed. Execute rights for group
        // and others let a different user get that far.
        QVERIFY(QFile::setPermissions(archive.path(), QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                          | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        QProcess p;
        p.start(command.takeFirst(), command + QStringList{"find", "--archive", archive.path(), "мандр"});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        // Restored before the checks below, any of which may leave the test early; QTemporaryDir
        // has to list the folder to delete it.
        QVERIFY(QFile::setPermissions(archive.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY2(err.contains("»: нет доступа") && err.contains(QFile::encodeName(archive.path())), err.constData());
    }

    void unreadableFile_exitsWithOne_data()
    {
        QTest::addColumn<QStringList>("args");
        // WriteMap names its files after numbers, so this name does not exist in the shared
        // folder.
        const QString missing = mDir.filePath("missing.map");
        QTest::newRow("find") << QStringList{"find", missing};
        QTest::newRow("route") << QStringList{"route", missing, "--from", "0", "--to", "exit"};
        QTest::newRow("stats") << QStringList{"stats", missing};
        QTest::newRow("find, a folder") << QStringList{"find", mDir.path()};
        QTest::newRow("archive missing") << QStringList{"find", "--archive", missing};
    }
    void unreadableFile_exitsWithOne()
    {
        QFETCH(QStringList, args);
        const Run r = Cli(args);
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        // One line and no usage text: the arguments were right and the file was at fault.
        QVERIFY2(r.err.startsWith("velmar-cli: ") && r.err.count('\n') == 1, r.err.constData());
    }

    void badArguments_exitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        // A map of known size: seed 1 has fewer than 1000 rooms.
        const QString map = WriteMap(1);
        QTest::newRow("find, no file") << QStringList{"find"};
        QTest::newRow("find, two texts") << QStringList{"find", map, "a", "b"};
        // This row and the next lie just outside the accepted 1 to 5, one on each side.
        QTest::newRow("find, fountain 0") << QStringList{"find", map, "--fountain", "0"};
        QTest::newRow("find, fountain 6") << QStringList{"find", map, "--fountain", "6"};
        QTest::newRow("find, golems 4") << QStringList{"find", map, "--golems", "4"};
        QTest::newRow("find, treasure 3") << QStringList{"find", map, "--treasure", "3"};
        QTest::newRow("find, mark x") << QStringList{"find", map, "--mark", "x"};
        QTest::newRow("find, mark missing") << QStringList{"find", map, "--mark"};
        // A shortened option name is not taken for the full one.
        QTest::newRow("find, unknown") << QStringList{"find", map, "--golem", "1"};
        QTest::newRow("archive, two texts") << QStringList{"find", "--archive", mDir.path(), "a", "b"};
        QTest::newRow("route, no from") << QStringList{"route", map, "--to", "exit"};
        QTest::newRow("route, no to") << QStringList{"route", map, "--from", "0"};
        QTest::newRow("route, from -1") << QStringList{"route", map, "--from", "-1", "--to", "exit"};
        QTest::newRow("route, from text") << QStringList{"route", map, "--from", "one", "--to", "exit"};
        // Whether an Id exists is known only from the map, yet an Id outside it counts as a bad
        // argument with status 2, not as a file error with status 1.
        QTest::newRow("route, from outside") << QStringList{"route", map, "--from", "1000", "--to", "exit"};
        QTest::newRow("route, to outside") << QStringList{"route", map, "--from", "0", "--to", "1000"};
        QTest::newRow("route, to fountain:6") << QStringList{"route", map, "--from", "0", "--to", "fountain:6"};
        QTest::newRow("route, to fountain:") << QStringList{"route", map, "--from", "0", "--to", "fountain:"};
        QTest::newRow("route, to word") << QStringList{"route", map, "--from", "0", "--to", "fountain"};
        QTest::newRow("stats, two files") << QStringList{"stats", map, map};
        // An option known to find is still refused by stats.
        QTest::newRow("stats, unknown") << QStringList{"stats", map, "--exit"};
    }
    void badArguments_exitWithTwo()
    {
        QFETCH(QStringList, args);
        const Run r = Cli(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith("velmar-cli: "), r.err.constData());
        // Told in Russian, the usage after it.
        const QString first = QString::fromUtf8(r.err.left(r.err.indexOf('\n')));
        // Three lower-case Cyrillic letters in a row are enough to show the language without
        // fixing the wording.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("[а-яё]{3}"))), qPrintable(first));
    }

    void route_fromTheTarget_isTheRoomAlone()
    {
        const QString path = WriteMap(42);
        const Run r = Cli({"route", path, "--from", "2", "--to", "2"});
        QCOMPARE(r.status, 0);
        // The start already meets the target, so the route is that room with no steps. Comparing
        // the text also fixes the key order and the final newline.
        QCOMPARE(r.out, QByteArray("{\"Route\":[2],\"Steps\":0}\n"));
    }
};

// Supplies main with a QCoreApplication, which applicationDirPath needs to locate velmar-cli.
QTEST_GUILESS_MAIN(TestCliQueries)
#include "tst_cli_queries.moc"
