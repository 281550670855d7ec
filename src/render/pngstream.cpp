/*
 * Turns rows of pixels into a PNG by gathering them as RGB bytes, deflating them in blocks and
 * writing the result as IDAT chunks. The constructor writes the signature and the header; after
 * that come BeginRow and AddPixels for each row, then Finish. All rows run through one deflate
 * stream, so block borders need not match row ends. The first failure sets mFailed for good, and
 * later calls report it.
 */
#include "pngstream.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t BufferSize = 1 << 16;

// PNG stores its numbers with the highest byte first: 800, or 0x320, becomes 00 00 03 20.
void PutBigEndian(unsigned char *at, quint32 v)
{
    at[0] = uchar(v >> 24);
    at[1] = uchar(v >> 16);
    at[2] = uchar(v >> 8);
    at[3] = uchar(v);
}

} // namespace

PngStream::PngStream(QIODevice &out, qint64 width, qint64 height) : mOut(out), mZ(new z_stream)
{
    *mZ = z_stream();
    // A fast level: a map's picture is mostly flat background and repeated
    // pictures, which the fast levels pack nearly as well.
    if (deflateInit(mZ, 3) != Z_OK)
        mFailed = true;
    mIn.reserve(BufferSize);
    mOutBuffer.resize(BufferSize);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (mOut.write(reinterpret_cast<const char *>(signature), 8) != 8)
        mFailed = true;
    unsigned char header[13];
    PutBigEndian(header, quint32(width));
    PutBigEndian(header + 4, quint32(height));
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filters
    header[12] = 0; // not interlaced
    Chunk("IHDR", header, sizeof header);
}

// Only frees the compressor; the rest of the data and the end chunk are written by Finish alone.
PngStream::~PngStream()
{
    deflateEnd(mZ);
    delete mZ;
}

bool PngStream::BeginRow()
{
    // Each PNG row starts with a byte that names its filter, so this must come before the row's
    // pixels.
    mIn.push_back(0); // no filter
    if (mIn.size() >= BufferSize)
        Deflate(mIn.data(), mIn.size(), false), mIn.clear();
    return !mFailed;
}

bool PngStream::AddPixels(const quint32 *pixels, qint64 count)
{
    while (count > 0 && !mFailed) {
        if (mIn.size() + 3 > BufferSize) {
            Deflate(mIn.data(), mIn.size(), false);
            mIn.clear();
        }
        // The check above leaves room for at least one pixel, so each turn makes progress. A
        // buffer holding just the filter byte takes 65535 / 3 = 21845 pixels.
        const qint64 n = std::min<qint64>(count, qint64(BufferSize - mIn.size()) / 3);
        const size_t at = mIn.size();
        mIn.resize(at + size_t(n) * 3);
        unsigned char *o = mIn.data() + at;
        for (qint64 i = 0; i < n; ++i) {
            const quint32 p = pixels[i];
            *o++ = uchar(p >> 16);
            *o++ = uchar(p >> 8);
            *o++ = uchar(p);
        }
        pixels += n;
        count -= n;
    }
    return !mFailed;
}

bool PngStream::Deflate(const unsigned char *data, size_t size, bool last)
{
    if (mFailed)
        return false;
    mZ->next_in = const_cast<unsigned char *>(data);
    mZ->avail_in = uInt(size);
    int status;
    // A full output buffer may mean that more is waiting, so deflate is called again. If nothing
    // was left, that call makes no bytes and the loop ends. The last block goes on until the
    // stream reports its end.
    do {
        mZ->next_out = mOutBuffer.data();
        mZ->avail_out = uInt(mOutBuffer.size());
        status = deflate(mZ, last ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) {
            mFailed = true;
            return false;
        }
        const size_t made = mOutBuffer.size() - mZ->avail_out;
        if (made > 0 && !Chunk("IDAT", mOutBuffer.data(), made))
            return false;
    } while (mZ->avail_out == 0 || (last && status != Z_STREAM_END));
    return true;
}

bool PngStream::Chunk(const char type[4], const unsigned char *data, size_t size)
{
    unsigned char head[8];
    PutBigEndian(head, quint32(size));
    memcpy(head + 4, type, 4);
    // The checksum covers the type and the data but not the length, so it starts 4 bytes into
    // head.
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, uInt(size));
    unsigned char tail[4];
    PutBigEndian(tail, quint32(crc));
    if (mOut.write(reinterpret_cast<const char *>(head), 8) != 8
        || (size > 0 && mOut.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        || mOut.write(reinterpret_cast<const char *>(tail), 4) != 4)
        mFailed = true;
    return !mFailed;
}

bool PngStream::Finish()
{
    // Needed even when mIn is empty, since Z_FINISH brings out what deflate still holds and closes
    // the stream.
    Deflate(mIn.data(), mIn.size(), true);
    mIn.clear();
    Chunk("IEND", nullptr, 0);
    return !mFailed;
}
