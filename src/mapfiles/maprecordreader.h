#pragma once

#include "maprecord.h"

#include <QByteArrayView>
#include <QtEndian>

#include <memory>

class QIODevice;

// One 808-byte record where it lies: each field is read from the bytes when
// it is asked for, and nothing else is decoded.
class MapRecordView
{
public:
    explicit MapRecordView(const char *bytes) : mBytes(bytes) {}

    const char *Bytes() const { return mBytes; }

    qint32 X() const { return Int(MapRecordOffset::X); }
    qint32 Y() const { return Int(MapRecordOffset::Y); }
    qint32 Id() const { return Int(MapRecordOffset::Id); }
    qint32 Corridors() const { return Int(MapRecordOffset::Corridors); }
    qint32 Golems() const { return Int(MapRecordOffset::Golems); }
    qint32 Fountain() const { return Int(MapRecordOffset::Fountain); }
    qint32 Treasure() const { return Int(MapRecordOffset::Treasure); }
    qint32 Mark() const { return Int(MapRecordOffset::Mark); }
    qint32 IngredientsCost() const { return Int(MapRecordOffset::IngredientsCost); }
    bool Unexplored() const { return mBytes[MapRecordOffset::Unexplored] != 0; }
    bool HasExit() const { return mBytes[MapRecordOffset::HasExit] != 0; }

    // Every field, texts included.
    TMapFileRecord Decode() const { return DecodeMapRecord(mBytes); }

private:
    qint32 Int(int offset) const { return qFromLittleEndian<qint32>(mBytes + offset); }

    const char *mBytes;
};

// Reads the records of a map file block by block: each block holds only
// whole records, and the bytes of a record a read cut in two wait for the
// rest at the start of the next block. A last record the file cuts short
// is left out, as every reader of map files leaves it out; TailBytes()
// tells how much of it there was.
//
//     MapRecordReader reader(file);
//     while (reader.NextBlock())
//         for (int i = 0; i < reader.Count(); ++i)
//             use(reader.Record(i));
//     if (reader.Failed())
//         ... file.errorString() ...
//
// A record's bytes stay valid until the next call of NextBlock(), so a
// record may lend its texts to the next one of the same block
// (DecodeRoomRecord's `previous`).
class MapRecordReader
{
public:
    // Room for the blocks of one reader after another. A caller that reads
    // many files keeps one, so that each file reads into memory already at
    // hand instead of claiming (and faulting in) fresh pages.
    class Buffer
    {
        friend class MapRecordReader;
        std::unique_ptr<char[]> mBytes;
        qint64 mCapacity = 0;
    };

    // About 64 KiB a read.
    static constexpr int DefaultBlockRecords = 81;

    // Reads `device`, open for reading, from where it stands, in reads of
    // up to `blockRecords` records.
    explicit MapRecordReader(QIODevice &device, int blockRecords = DefaultBlockRecords);
    // The same, reading into `buffer`, which must outlive the reader.
    MapRecordReader(QIODevice &device, Buffer &buffer, int blockRecords = DefaultBlockRecords);
    // The records of bytes already in memory: one block, nothing copied.
    // `bytes` must outlive the reader.
    explicit MapRecordReader(QByteArrayView bytes);
    ~MapRecordReader();
    MapRecordReader(const MapRecordReader &) = delete;
    MapRecordReader &operator=(const MapRecordReader &) = delete;

    // The block size for a device of `expectedBytes` still to read (0 or
    // less: unknown): a smaller file gets a block of its own size, rounded
    // up to whole records, anything else `most` records.
    static int BlockRecordsFor(qint64 expectedBytes, int most);

    // Reads on to the next block of at least one whole record. False when
    // the device has ended or a read has failed (Failed()).
    bool NextBlock();

    // The whole records of the current block.
    int Count() const { return mCount; }
    MapRecordView Record(int i) const { return MapRecordView(mBlock + qsizetype(i) * MapRecordSize); }
    // The place in the file of the block's first record (0 for the first).
    qint64 First() const { return mFirst; }

    // Whether a read failed: the device's error string tells why.
    bool Failed() const { return mFailed; }
    // Once NextBlock() has returned false without failing: the bytes after
    // the last whole record (0 for a file of whole records).
    qint64 TailBytes() const { return mFilled; }

private:
    QIODevice *mDevice = nullptr;
    Buffer mOwn;
    char *mBuffer = nullptr;
    qint64 mCapacity = 0;
    qint64 mFilled = 0;   // bytes in the buffer, the whole records of the block first
    const char *mBlock = nullptr;
    int mCount = 0;
    qint64 mFirst = 0;
    bool mFailed = false;
    bool mEnded = false;
};
