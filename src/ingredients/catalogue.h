#pragma once

#include "model/outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct CatalogueEntry
{
    QString Name;
    QString Price;   // text, exactly as read or typed
};

// The ingredient names the program knows, with their prices, in file order.
// Names may repeat; a lookup by name takes the first match.
class Catalogue
{
public:
    QVector<CatalogueEntry> Entries;

    // The price of the first entry whose name equals `name` with letter case
    // ignored (Cyrillic included); empty when none matches.
    QString PriceOf(const QString &name) const;
    QStringList Names() const;
};

// The largest catalogue file read. A real catalogue is a few kilobytes (one
// short name or price a line, a few dozen lines); 4 MiB is a thousand times
// that and still reads, decodes and fills the window at once. Anything
// larger is no catalogue: a device, a log or a picture put in its place.
constexpr qint64 CatalogueFileLimit = 4 * 1024 * 1024;

// Where catalogue saves keep their copies until both files are whole:
// "catalogue" in the journal folder of map saves.
QString CatalogueJournalFolder();

// Reads "ingrs.txt" and "cast.txt" from the data folder, each through
// CatalogueFileLines. One entry per line of "ingrs.txt"; "cast.txt" may be
// shorter (empty prices) or longer (ignored). A device, a pipe or a socket in
// place of a file is refused unread, and so is a file larger than
// CatalogueFileLimit. On failure the catalogue is left empty and the error
// names the file.
// A save of these two files that was cut short is put right first (see
// SettleInterruptedSaves); what became of it is added to `notices`.
Outcome LoadCatalogue(Catalogue &catalogue, const QString &dataDir, QStringList *notices = nullptr,
                      const QString &journalFolder = CatalogueJournalFolder());

// Writes both files, each through CatalogueFileBytes, each price through
// PriceOf, as one record: through the journal in `journalFolder`, so that
// whatever happens both files hold their old contents or both their new
// ones, never a mixture or a file cut short. Nothing is written unless both
// can be (a device, a pipe, a socket or a folder in place of either, a file
// that cannot be written); a failure leaves both as they were.
Outcome SaveCatalogue(const Catalogue &catalogue, const QString &dataDir,
                      const QString &journalFolder = CatalogueJournalFolder());

// The lines of one catalogue file. The text is Windows-1251 unless it is
// unmistakably something else:
//  - a UTF-8 byte order mark followed by valid UTF-8;
//  - a UTF-16 or UTF-32 byte order mark followed by whole code units of
//    valid text among whose bytes is one in 00..08 (every line break and every Latin or
//    Cyrillic letter of such text has one; Windows-1251 text never does);
//  - valid UTF-8 without a mark that holds two Russian letters side by side:
//    read as Windows-1251 those bytes are "Р" or "С" each followed by a
//    symbol such as "°" or "ё", twice in a row, which no Russian text is.
// LF or CR LF ends a line, a lone CR is dropped, and a last line needs no end.
QStringList CatalogueFileLines(const QByteArray &bytes);

// The bytes of one catalogue file holding `lines`, each ended by CR LF; a
// line break inside a line (CR LF, LF or a lone CR) becomes one space.
// Windows-1251 when that reads back through CatalogueFileLines to the same
// lines (always so for Russian text), otherwise UTF-8 behind a byte order
// mark, which always reads back. An unpaired surrogate is no character and
// is written as "?"; reading never gives one.
QByteArray CatalogueFileBytes(const QStringList &lines);
