// Feeds arbitrary bytes to the catalogue file reader and writer. The input
// is read twice: as the bytes of a file someone else made, and as UTF-16
// text whose U+001E characters part the lines the program would save.
// Either way, what is written must read back to the same lines.

#include "fuzzsupport.h"

#include "ingredients/catalogue.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString OnOneLine(QString line)
{
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // A file from elsewhere: once read, saved and read again, nothing changes.
    const QStringList read = CatalogueFileLines(bytes);
    for (const QString &line : read)
        Check(line.isValidUtf16() && !line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    Check(CatalogueFileLines(CatalogueFileBytes(read)) == read);

    // Lines typed into the program: they come back with line breaks as spaces.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    if (!text.isValidUtf16())
        return 0;
    const QStringList typed = text.split(QChar(0x1E));
    QStringList expected;
    for (const QString &line : typed)
        expected << OnOneLine(line);
    Check(CatalogueFileLines(CatalogueFileBytes(typed)) == expected);
    return 0;
}
