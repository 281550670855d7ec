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
// On failure the catalogue is left empty and the error names the file.
Outcome LoadCatalogue(Catalogue &catalogue, const QString &dataDir);

// Writes both files anew with CR LF, each price through PriceOf.
Outcome SaveCatalogue(const Catalogue &catalogue, const QString &dataDir);
