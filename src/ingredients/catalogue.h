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

// Reads "ingrs.txt" and "cast.txt" from the data folder (Windows-1251).
// LF or CR LF ends a line, a lone CR is dropped. One entry per line of
// "ingrs.txt"; "cast.txt" may be shorter (empty prices) or longer (ignored).
// A file with a byte order mark, or valid UTF-8 beyond ASCII, is read in that
// encoding instead. On failure the catalogue is left empty and the error
// names the file.
Outcome LoadCatalogue(Catalogue &catalogue, const QString &dataDir);

// Writes both files anew through QSaveFile, every line ending in CR LF, each
// price through PriceOf. A line break inside a field is written as a space so
// the lines stay aligned. A file whose text does not fit Windows-1251 is
// written as UTF-8, which LoadCatalogue reads back. When "cast.txt" fails,
// "ingrs.txt" keeps its new content.
Outcome SaveCatalogue(const Catalogue &catalogue, const QString &dataDir);
