/*
 * Cuts a device's bytes or a memory range into blocks of whole 808-byte records. Each NextBlock()
 * call retires the previous block, moves its cut-off remainder to the front and reads until one
 * record is complete. What remains at the end stays in mFilled for TailBytes().
 */
#include "maprecordreader.h"

#include <QIODevice>

#include <climits>
#include <cstring>

// The delegated constructor uses mOwn only in its body, once the members exist.
MapRecordReader::MapRecordReader(QIODevice &device, int blockRecords)
    : MapRecordReader(device, mOwn, blockRecords)
{
}

MapRecordReader::MapRecordReader(QIODevice &device, Buffer &buffer, int blockRecords)
    : mDevice(&device),
      mCapacity(qint64(qMax(blockRecords, 1)) * MapRecordSize)
{
    // Left uninitialised: every byte looked at has been read first.
    if (buffer.mCapacity < mCapacity) {
        buffer.mBytes.reset(new char[size_t(mCapacity)]);
        buffer.mCapacity = mCapacity;
    }
    mBuffer = buffer.mBytes.get();
    mBlock = mBuffer;
}

MapRecordReader::MapRecordReader(QByteArrayView bytes)
    : mFilled(bytes.size()), mBlock(bytes.data())
{
}

MapRecordReader::~MapRecordReader() = default;

int MapRecordReader::BlockRecordsFor(qint64 expectedBytes, int most)
{
    const qint64 full = qint64(most) * MapRecordSize;
    // 2000 bytes give (2000 + 807) / 808 = 3 records.
    if (expectedBytes > 0 && expectedBytes < full)
        return int((expectedBytes + MapRecordSize - 1) / MapRecordSize);
    return most;
}

bool MapRecordReader::NextBlock()
{
    // Taken before mCount is cleared: the move below needs it.
    const qint64 used = qint64(mCount) * MapRecordSize;
    mFirst += mCount;
    mCount = 0;
    if (mFailed || mEnded)
        return false;
    if (!mDevice) {
        // Bytes in memory: all their whole records make the one block.
        mEnded = true;
        mCount = int(qMin<qint64>(mFilled / MapRecordSize, INT_MAX));
        mFilled -= qint64(mCount) * MapRecordSize;
        return mCount > 0;
    }
    // The part of a record left over from the last block moves to the front.
    if (used > 0) {
        mFilled -= used;
        if (mFilled > 0)
            std::memmove(mBuffer, mBuffer + used, size_t(mFilled));
    }
    for (;;) {
        // Fewer than 808 bytes are held here, so the request is never for zero bytes.
        const qint64 got = mDevice->read(mBuffer + mFilled, mCapacity - mFilled);
        if (got < 0) {
            mFailed = true;
            return false;
        }
        if (got == 0) {
            mEnded = true;
            return false;
        }
        mFilled += got;
        if (mFilled >= MapRecordSize) {
            // Of 2000 bytes, 2 records are handed out and 384 bytes wait.
            mCount = int(mFilled / MapRecordSize);
            return true;
        }
    }
}
