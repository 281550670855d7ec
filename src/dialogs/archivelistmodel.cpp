/*
 * Turns a folder listing into table rows and reads the map files behind them only on demand.
 * SetFolder builds the rows from names and sizes alone; data() then calls ReadRow when a picture
 * or an explored share is first wanted. The result stays in the row until SetFolder rebuilds the
 * list. data() is const, so the rows and the read counter it fills are mutable.
 */
#include "archivelistmodel.h"

#include "candidatesdialog.h"
#include "mapthumbnail.h"

#include "mapfiles/archive.h"
#include "mapfiles/maprecord.h"
#include "recognition/archivelisting.h"

#include <QFile>

#include <algorithm>

ArchiveListModel::ArchiveListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ArchiveListModel::SetFolder(const QString &folder)
{
    beginResetModel();
    mFolder = folder;
    mRows.clear();
    mRowsRead = 0;
    for (const ArchiveEntry &entry : ListArchive(folder))
        if (entry.Type == ArchiveEntry::File && entry.Nameable)
            mRows.push_back({entry.Name, entry.Size, false, -1, QPixmap()});
    std::sort(mRows.begin(), mRows.end(), [](const Row &a, const Row &b) { return a.Name < b.Name; });
    endResetModel();
}

QString ArchiveListModel::NameAt(int row) const
{
    return row >= 0 && row < int(mRows.size()) ? mRows[size_t(row)].Name : QString();
}

int ArchiveListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int ArchiveListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

// Sets Read before opening, so a file that fails to open is counted once and not tried again at
// each repaint. Its Explored then keeps the initial -1.
void ArchiveListModel::ReadRow(Row &row) const
{
    row.Read = true;
    ++mRowsRead;
    QFile file(ArchiveEntryPath(mFolder, row.Name));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    int explored = 0;
    // Stops before a trailing partial record: with 808-byte records, 2000 bytes give two rounds,
    // at 0 and 808. A zero byte at the Unexplored offset counts the record as explored.
    for (qsizetype at = 0; at + MapRecordSize <= bytes.size(); at += MapRecordSize)
        if (bytes[at + MapRecordOffset::Unexplored] == 0)
            ++explored;
    row.Explored = explored;
    row.Picture = MapThumbnail(bytes, MapReach(bytes), QSize(64, 48));
}

QVariant ArchiveListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(mRows.size()))
        return QVariant();
    Row &row = mRows[size_t(index.row())];
    if (role == NameRole)
        return row.Name;
    // Taken from the listed size, so the room count needs no file read.
    const qint64 records = row.Size / MapRecordSize;
    if (role == Qt::TextAlignmentRole && (index.column() == Rooms || index.column() == Explored))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::DecorationRole && index.column() == Date) {
        if (!row.Read)
            ReadRow(row);
        return row.Picture;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case Date:
        return CandidatesDialog::DateOfName(row.Name);
    case Rooms:
        return records;
    case Explored:
        if (!row.Read)
            ReadRow(row);
        // Has to follow ReadRow, because -1 is also the value of a row not read yet.
        if (row.Explored < 0)
            return QStringLiteral("не читается");
        // A file shorter than one record has no share, and leaving here avoids a division by zero.
        if (records == 0)
            return QStringLiteral("—");
        // For example, 3 explored of 8 records is 37.5, shown as 38 %.
        return QStringLiteral("%1 %").arg(qRound(100.0 * row.Explored / double(records)));
    case Name:
        return row.Name;
    }
    return QVariant();
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Date:
        return QStringLiteral("Дата");
    case Rooms:
        return QStringLiteral("Комнат");
    case Explored:
        return QStringLiteral("Исследовано");
    case Name:
        return QStringLiteral("Файл");
    }
    return QVariant();
}
