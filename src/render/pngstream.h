#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class QIODevice;
struct z_stream_s;

// Writes a PNG picture of 8-bit RGB pixels row by row, compressing each row
// as it comes: the picture never needs to be whole in memory. Rows are
// given in order, each as one or more runs of pixels that together cover
// the width.
class PngStream
{
public:
    // PNG holds sides of 1 to 2^31 - 1 pixels.
    static constexpr qint64 LargestSide = 0x7FFFFFFF;

    PngStream(QIODevice &out, qint64 width, qint64 height);
    ~PngStream();
    PngStream(const PngStream &) = delete;
    PngStream &operator=(const PngStream &) = delete;

    // Starts the next row.
    bool BeginRow();
    // The next `count` pixels of the row, 32-bit 0xffRRGGBB as in a QImage
    // of format RGB32.
    bool AddPixels(const quint32 *pixels, qint64 count);
    // Ends the picture after its last row; false on a write error, which
    // the device then names.
    bool Finish();

    bool Failed() const { return mFailed; }

private:
    bool Deflate(const unsigned char *data, size_t size, bool last);
    bool Chunk(const char type[4], const unsigned char *data, size_t size);

    QIODevice &mOut;
    z_stream_s *mZ;
    std::vector<unsigned char> mIn;
    std::vector<unsigned char> mOutBuffer;
    bool mFailed = false;
};
