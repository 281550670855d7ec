#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <vector>

// The map files of one folder, in name order, as the archive window lists
// them: the date the file name gives, the rooms (whole records), the
// explored share and a small picture. The listing itself reads no file;
// a row's file is read the first time its share or picture is asked for,
// that is when the row comes into view.
class ArchiveListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Date, Rooms, Explored, Name, Columns };
    static constexpr int NameRole = Qt::UserRole; // the entry's name, any column

    explicit ArchiveListModel(QObject *parent = nullptr);

    // Lists `folder` again (files only; what else is there the check tells).
    void SetFolder(const QString &folder);
    const QString &Folder() const { return mFolder; }
    QString NameAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Rows whose file has been read so far.
    int RowsRead() const { return mRowsRead; }

private:
    struct Row
    {
        QString Name;
        qint64 Size = 0;
        bool Read = false;
        int Explored = -1; // explored records; -1: the file could not be read
        QPixmap Picture;
    };
    void ReadRow(Row &row) const;

    QString mFolder;
    mutable std::vector<Row> mRows;
    mutable int mRowsRead = 0;
};
