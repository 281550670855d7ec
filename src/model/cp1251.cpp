/*
 * Converts between Windows-1251 bytes and UTF-16 by table lookup. The byte-to-character table is
 * built at compile time; the reverse one is derived from it on first use, so the two cannot
 * disagree. Decoding maps byte for unit, while encoding may shorten the text, since a surrogate
 * pair becomes one byte.
 */
#include "cp1251.h"

#include <climits>

namespace {

// Bytes below 0x80 are ASCII, 0xC0..0xFF the Russian letters А..я in order;
// between them, this table.
constexpr char16_t Middle[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Byte 0x41 stays U+0041, 0x88 takes Middle[8], U+20AC, and 0xFF becomes 0x0410 + 63 = U+044F.
constexpr std::array<char16_t, 256> MakeChars()
{
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b)
        chars[size_t(b)] = b < 0x80 ? char16_t(b) : b < 0xC0 ? Middle[b - 0x80] : char16_t(0x0410 + (b - 0xC0));
    return chars;
}

struct ByteTable
{
    std::array<uchar, 65536> bytes;
    ByteTable()
    {
        // The fill must come first: units that no byte maps to keep the '?'.
        bytes.fill(uchar('?'));
        for (int b = 0; b < 256; ++b)
            bytes[Cp1251Chars[size_t(b)]] = uchar(b);
    }
};

} // namespace

// A constexpr object is local to its source file by default; the extern declaration in the header
// is what makes it visible elsewhere.
constexpr std::array<char16_t, 256> Cp1251Chars = MakeChars();

const std::array<uchar, 65536> &Cp1251Bytes()
{
    static const ByteTable table;
    return table.bytes;
}

QString DecodeCp1251(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Cp1251Chars[uchar(bytes[i])];
    return text;
}

// `limit` counts bytes written, not units read. A valid pair skips its second half and gives one
// '?'; a lone surrogate gets its '?' from the table. Nothing terminates the output, so callers
// need the returned length.
int EncodeCp1251(QStringView text, char *out, int limit)
{
    const std::array<uchar, 65536> &table = Cp1251Bytes();
    int length = 0;
    for (qsizetype i = 0; i < text.size() && length < limit; ++i) {
        const QChar c = text[i];
        uchar byte = '?';
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else
            byte = table[c.unicode()];
        out[length++] = char(byte);
    }
    return length;
}

QByteArray EncodeCp1251(QStringView text)
{
    // One byte per unit is the upper bound; truncate then cuts what surrogate pairs did not use.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(EncodeCp1251(text, bytes.data(), int(qMin<qsizetype>(text.size(), INT_MAX))));
    return bytes;
}
