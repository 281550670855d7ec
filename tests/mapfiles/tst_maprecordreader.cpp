/*
 * Checks that a block reader for fixed-size map records gives back just the whole records of a
 * byte stream, in order, and reports leftover bytes or a failed read. Test records are built from
 * their index alone, so the reading loop can rebuild what it expects from each record's Id and
 * compare place and fields. A scripted device supplies short reads and failures, and the same
 * bytes are then read straight from memory as a second opinion. The remaining tests cover block
 * sizes, a buffer shared between readers, and agreement between the in-place view and the codec.
 */
#include "mapfiles/maprecordreader.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Every field is a function of i, so a reader's output can be checked knowing only the Id. For i =
// 7, Corridors is 259 & 0xFF = 3, and Unexplored is true for 0, 3, 6 and so on.
TMapFileRecord Numbered(int i)
{
    TMapFileRecord r;
    r.X = 333 + 40 * i;
    r.Y = 275 - 40 * i;
    r.Corridors = (i * 37) & 0xFF;
    r.Unexplored = i % 3 == 0;
    r.Id = i;
    r.Number = QString::number(i);
    return r;
}

// `records` numbered records followed by `tail` bytes of junk.
QByteArray FileBytes(int records, int tail)
{
    // The count is widened before the multiplication, so the size is computed in qsizetype rather
    // than int.
    QByteArray bytes(qsizetype(records) * MapRecordSize, '\0');
    for (int i = 0; i < records; ++i)
        EncodeMapRecord(Numbered(i), bytes.data() + qsizetype(i) * MapRecordSize);
    return bytes + QByteArray(tail, '\x7F');
}

// A device that hands out at most `step` bytes a read, as a pipe or a slow
// disk may, and fails once `failAt` bytes have been read (-1: never).
class DribblingDevice : public QIODevice
{
public:
    DribblingDevice(QByteArray bytes, qint64 step, qint64 failAt)
        : mBytes(std::move(bytes)), mStep(step), mFailAt(failAt)
    {
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, which would hide
        // the short reads from the reader under test.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        // Tested before anything is copied, so failAt = 0 fails the very first read. This is the
        // sole case that gives -1; running out of bytes gives 0.
        if (mFailAt >= 0 && mAt >= mFailAt) {
            setErrorString(QStringLiteral("сбой чтения"));
            return -1;
        }
        qint64 n = qMin(most, qint64(mBytes.size()) - mAt);
        if (mStep > 0)
            n = qMin(n, mStep);
        // The read that would cross the failure point is cut short there, so the bytes before it
        // are delivered first and the next read fails.
        if (mFailAt >= 0)
            n = qMin(n, mFailAt - mAt);
        std::memcpy(data, mBytes.constData() + mAt, size_t(n));
        mAt += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray mBytes;
    qint64 mStep;
    qint64 mFailAt;
    qint64 mAt = 0;
};

struct Seen
{
    QList<int> ids;       // the Id of each record, in the order given
    // Starts true and is only ever cleared. ReadAll returns a value, and the QTest check macros
    // end a failing function with a bare return, so the result is collected here and the caller
    // does the checking.
    bool inPlace = true;  // each record's place matches First() + its index, and its fields its Id
    int blocks = 0;
};

Seen ReadAll(MapRecordReader &reader)
{
    Seen seen;
    while (reader.NextBlock()) {
        ++seen.blocks;
        // A block that NextBlock announces must hold at least one record; an empty one counts as
        // an error.
        if (reader.Count() <= 0)
            seen.inPlace = false;
        for (int i = 0; i < reader.Count(); ++i) {
            const MapRecordView r = reader.Record(i);
            const TMapFileRecord expected = Numbered(r.Id());
            // ids.size() is the number of records seen so far, over all blocks. With blocks of 3,
            // the second block must have First() = 3, and its record i = 1 must arrive when 4 ids
            // are stored.
            if (reader.First() + i != seen.ids.size() || r.X() != expected.X || r.Y() != expected.Y
                || r.Corridors() != expected.Corridors || r.Unexplored() != expected.Unexplored
                || r.Decode().Number != expected.Number)
                seen.inPlace = false;
            seen.ids.append(r.Id());
        }
    }
    return seen;
}

QList<int> Upto(int n)
{
    QList<int> ids;
    for (int i = 0; i < n; ++i)
        ids.append(i);
    return ids;
}

} // namespace

class TestMapRecordReader : public QObject
{
    Q_OBJECT

private slots:
    void readsWholeRecordsOnly_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("tail");
        QTest::addColumn<int>("blockRecords");
        QTest::addColumn<qint64>("step");    // bytes a read gives at most (0: all asked for)
        QTest::addColumn<qint64>("failAt");  // -1: no read fails
        QTest::addColumn<int>("expectedRecords");
        QTest::addColumn<bool>("failed");

        QTest::newRow("empty") << 0 << 0 << 4 << qint64(0) << qint64(-1) << 0 << false;
        QTest::newRow("less than one record") << 0 << 500 << 4 << qint64(0) << qint64(-1) << 0 << false;
        QTest::newRow("one block") << 3 << 0 << 4 << qint64(0) << qint64(-1) << 3 << false;
        QTest::newRow("several blocks") << 10 << 0 << 3 << qint64(0) << qint64(-1) << 10 << false;
        QTest::newRow("truncated tail") << 5 << 300 << 2 << qint64(0) << qint64(-1) << 5 << false;
        QTest::newRow("reads shorter than a record") << 7 << 11 << 3 << qint64(500) << qint64(-1) << 7 << false;
        QTest::newRow("reads ending inside records") << 9 << 0 << 2 << qint64(1000) << qint64(-1) << 9 << false;
        // Three records and 5 bytes arrive before the failure. The three whole records must still
        // be handed out, the 5 bytes must not become a fourth, and Failed() must be set.
        QTest::newRow("read fails part-way") << 6 << 0 << 2 << qint64(0) << qint64(3 * MapRecordSize + 5) << 3 << true;
        QTest::newRow("first read fails") << 6 << 0 << 2 << qint64(0) << qint64(0) << 0 << true;
    }

    void readsWholeRecordsOnly()
    {
        QFETCH(int, records);
        QFETCH(int, tail);
        QFETCH(int, blockRecords);
        QFETCH(qint64, step);
        QFETCH(qint64, failAt);
        QFETCH(int, expectedRecords);
        QFETCH(bool, failed);

        DribblingDevice device(FileBytes(records, tail), step, failAt);
        MapRecordReader reader(device, blockRecords);
        const Seen seen = ReadAll(reader);
        QCOMPARE(seen.ids, Upto(expectedRecords));
        QVERIFY(seen.inPlace);
        QCOMPARE(reader.Failed(), failed);
        // The tail is compared only after a clean end; after a failure the device's own message
        // must still be there to read.
        if (failed)
            QCOMPARE(device.errorString(), QStringLiteral("сбой чтения"));
        else
            QCOMPARE(reader.TailBytes(), qint64(tail));
        // Once ended, the reader stays ended.
        QVERIFY(!reader.NextBlock());
        QCOMPARE(reader.Count(), 0);

        if (failed)
            return;
        // The same bytes in memory: one block, the same records, the same tail.
        const QByteArray bytes = FileBytes(records, tail);
        // Braces are needed: with parentheses this line would declare a function. The bytes have a
        // name because the view does not own them, and they must outlive the reader.
        MapRecordReader inMemory{QByteArrayView(bytes)};
        const Seen direct = ReadAll(inMemory);
        QCOMPARE(direct.ids, Upto(expectedRecords));
        QVERIFY(direct.inPlace);
        QCOMPARE(direct.blocks, expectedRecords > 0 ? 1 : 0);
        QCOMPARE(inMemory.TailBytes(), qint64(tail));
    }

    // A file is read in reads of whole blocks, each as large as asked.
    void readsInBlocks()
    {
        QByteArray bytes = FileBytes(10, 0);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        MapRecordReader reader(buffer, 4);
        QList<int> counts;
        while (reader.NextBlock())
            counts.append(reader.Count());
        // 10 records in blocks of 4 give 4, 4 and a last short block of 2.
        QCOMPARE(counts, QList<int>({4, 4, 2}));
    }

    // Readers one after another on one buffer, the later asking for larger
    // blocks, each read their own file whole.
    void readersShareABuffer()
    {
        MapRecordReader::Buffer buffer;
        // The sizes go up and then down: 5 needs more room than the first reader asked for, and 3
        // less than the second did, so nothing left by an earlier reader may show through.
        for (const int blockRecords : {2, 5, 3}) {
            DribblingDevice device(FileBytes(7, 100), 1000, -1);
            MapRecordReader reader(device, buffer, blockRecords);
            const Seen seen = ReadAll(reader);
            QCOMPARE(seen.ids, Upto(7));
            QVERIFY(seen.inPlace);
            QCOMPARE(reader.TailBytes(), qint64(100));
        }
    }

    void blockSizeFollowsSmallFiles_data()
    {
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("blockRecords");
        QTest::newRow("unknown") << qint64(0) << 256;
        QTest::newRow("one byte") << qint64(1) << 1;
        QTest::newRow("three records") << qint64(3 * MapRecordSize) << 3;
        // The expected size is rounded up to whole records, so one byte past three records asks
        // for 4. The result is capped at the 256 passed in, and a size of 0 gives that full block.
        QTest::newRow("three records and a tail") << qint64(3 * MapRecordSize + 1) << 4;
        QTest::newRow("one full block") << qint64(256 * MapRecordSize) << 256;
        QTest::newRow("larger than a block") << qint64(1000 * MapRecordSize) << 256;
    }

    void blockSizeFollowsSmallFiles()
    {
        QFETCH(qint64, expected);
        QFETCH(int, blockRecords);
        QCOMPARE(MapRecordReader::BlockRecordsFor(expected, 256), blockRecords);
    }

    // Every field the view reads where it stands is the field the codec decodes.
    void viewReadsTheCodecsFields()
    {
        TMapFileRecord r;
        // The numeric fields all differ, so a view reading from the wrong offset is noticed. X is
        // negative to test the sign, and Corridors has its eighth bit set: read as a signed byte,
        // 0x81 would come out as -127.
        r.X = -123456;
        r.Y = 7654321;
        r.Unexplored = true;
        r.Golems = 3;
        r.Fountain = 2;
        r.Treasure = 1;
        r.HasExit = true;
        r.Mark = 5;
        r.Corridors = 0x81;
        r.Id = 42;
        r.IngredientsCost = 99;
        r.Comment = QStringLiteral("заметка");
        QByteArray bytes(MapRecordSize, '\0');
        EncodeMapRecord(r, bytes.data());
        const MapRecordView view(bytes.constData());
        QCOMPARE(view.X(), r.X);
        QCOMPARE(view.Y(), r.Y);
        QCOMPARE(view.Unexplored(), r.Unexplored);
        QCOMPARE(view.Golems(), r.Golems);
        QCOMPARE(view.Fountain(), r.Fountain);
        QCOMPARE(view.Treasure(), r.Treasure);
        QCOMPARE(view.HasExit(), r.HasExit);
        QCOMPARE(view.Mark(), r.Mark);
        QCOMPARE(view.Corridors(), r.Corridors);
        QCOMPARE(view.Id(), r.Id);
        QCOMPARE(view.IngredientsCost(), r.IngredientsCost);
        QCOMPARE(view.Decode().Comment, r.Comment);
    }
};

QTEST_GUILESS_MAIN(TestMapRecordReader)
#include "tst_maprecordreader.moc"
