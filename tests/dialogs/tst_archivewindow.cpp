#include "scriptedprompts.h"

#include "dialogs/archivelistmodel.h"
#include "dialogs/archivewindow.h"
#include "dialogs/mapthumbnail.h"
#include "mapfiles/archive.h"
#include "model/nullmapview.h"
#include "recognition/archivecommands.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray Record(qint32 x, qint32 y, bool unexplored)
{
    QByteArray r(808, '\0');
    qToLittleEndian<qint32>(x, r.data());
    qToLittleEndian<qint32>(y, r.data() + 4);
    r[8] = unexplored ? 1 : 0;
    return r;
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

// A data folder whose archive holds three maps: 1600000000.map of four
// rooms, three explored; 1500000000.map of one explored room; and x.map,
// the same bytes as the first.
struct Fixture
{
    QTemporaryDir data;
    QString archive;
    QByteArray four = Record(333, 275, false) + Record(403, 275, false) + Record(473, 275, false)
        + Record(543, 275, true);
    Fixture()
    {
        QDir(data.path()).mkdir("maps");
        archive = data.path() + "/maps";
        Write(archive + "/1600000000.map", four);
        Write(archive + "/1500000000.map", Record(333, 275, false));
        Write(archive + "/x.map", four);
    }
    QString DataDir() const { return data.path() + '/'; }
};

QStringList Column(const ArchiveListModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

void Choose(ArchiveWindow &window, const QString &name)
{
    auto *list = window.findChild<QTreeView *>("ArchiveList");
    for (int row = 0; row < window.Model()->rowCount(); ++row)
        if (window.Model()->NameAt(row) == name)
            list->setCurrentIndex(window.Model()->index(row, 0));
}

} // namespace

class TestArchiveWindow : public QObject
{
    Q_OBJECT

private slots:
    // The span of a file's rooms counts every room, the first one too.
    void mapBounds_spanEveryRoom()
    {
        const QByteArray bytes = Record(0, 0, false) + Record(70, 70, true) + Record(140, 70, false);
        QCOMPARE(MapBounds(bytes), QRectF(0, 0, 140, 70));
        QCOMPARE(MapBounds(Record(35, 15, false)), QRectF(35, 15, 0, 0));
    }

    // Files in name order with their rooms and explored share; a row's file
    // is read only when its share or picture is asked for.
    void list_showsEveryMap_readingARowOnlyWhenShown()
    {
        Fixture f;
        QVERIFY(QDir(f.archive).mkdir("sub"));
        ArchiveListModel model;
        model.SetFolder(f.archive);
        QCOMPARE(Column(model, ArchiveListModel::Name), (QStringList{"1500000000.map", "1600000000.map", "x.map"}));
        QCOMPARE(Column(model, ArchiveListModel::Rooms), (QStringList{"1", "4", "4"}));
        QCOMPARE(model.index(1, ArchiveListModel::Date).data().toString(),
                 QDateTime::fromSecsSinceEpoch(1600000000).toString("dd.MM.yyyy hh:mm"));
        QCOMPARE(model.index(2, ArchiveListModel::Date).data().toString(), QStringLiteral("x.map"));
        QCOMPARE(model.RowsRead(), 0);
        QCOMPARE(model.index(1, ArchiveListModel::Explored).data().toString(), QStringLiteral("75 %"));
        QVERIFY(!model.index(1, ArchiveListModel::Date).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(model.RowsRead(), 1);
    }

    // Taken out, the file goes into the folder beside the archive and is
    // listed there; put back, it is in the archive again. A name already
    // taken is never replaced.
    void removeAndPutBack_movesTheFileAndReplacesNothing()
    {
        Fixture f;
        NullMapView view;
        AppState state;
        ScriptedPrompts prompts;
        const Settings settings{}; // the window keeps a reference to it
        const QString removed = RemovedMapsFolder(ArchiveFolder(f.DataDir()));
        QVERIFY(QDir().mkpath(removed));
        Write(removed + "1600000000.map", "older");
        ArchiveWindow window(state, view, prompts, settings, ArchiveFolder(f.DataDir()));
        Choose(window, "1600000000.map");
        window.MoveChosen();
        QCOMPARE(Column(*window.Model(), ArchiveListModel::Name), (QStringList{"1500000000.map", "x.map"}));
        QCOMPARE(QDir(removed).entryList(QDir::Files), (QStringList{"1600000000 (2).map", "1600000000.map"}));
        QCOMPARE(QFile(removed + "1600000000.map").size(), 5);

        window.ShowShelf(1);
        Choose(window, "1600000000 (2).map");
        window.MoveChosen();
        QCOMPARE(QDir(removed).entryList(QDir::Files), QStringList{"1600000000.map"});
        QCOMPARE(QFile(f.archive + "/1600000000 (2).map").size(), f.four.size());
        QVERIFY(prompts.Shown.isEmpty());
    }

    // Opening over a map asks first, as a new map does; merging centres the
    // map and merges it as recognition does; with no map there is nothing
    // to merge into.
    void openAndMerge_askAndMergeAsTheMapCommandsDo()
    {
        Fixture f;
        NullMapView view;
        AppState state;
        ScriptedPrompts prompts;
        const Settings settings{}; // the window keeps a reference to it
        TMap &map = state.CreateMap();
        map.AddRoomRecordAt(100, 100, false);
        {
            ArchiveWindow window(state, view, prompts, settings, ArchiveFolder(f.DataDir()));
            Choose(window, "1600000000.map");
            prompts.Answers = {false};
            window.OpenChosen();
            QCOMPARE(prompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
            QCOMPARE(state.CurrentMap->RoomCount(), 1);
            window.MergeChosen();
            QCOMPARE(state.CurrentMap->PositionOf(0).x, CentreX);
            QCOMPARE(state.CurrentMap->RoomCount(), 4);
            QVERIFY(state.ArchiveMerged);
            QCOMPARE(window.result(), int(QDialog::Accepted));
        }
        {
            ArchiveWindow window(state, view, prompts, settings, ArchiveFolder(f.DataDir()));
            Choose(window, "1500000000.map");
            prompts.Answers = {true};
            window.OpenChosen();
            QCOMPARE(state.CurrentMap->RoomCount(), 1);
            QVERIFY(!state.ArchiveMerged);
        }
        AppState empty;
        ArchiveWindow window(empty, view, prompts, settings, ArchiveFolder(f.DataDir()));
        Choose(window, "1500000000.map");
        window.MergeChosen();
        QVERIFY(!empty.CurrentMap);
        QCOMPARE(prompts.Shown.size(), 1);
    }

    // The check lists what recognition would stumble on; a listed entry can
    // be taken out of the archive from there.
    void check_listsProblems_andTakesOutTheChosenOne()
    {
        Fixture f;
        QVERIFY(QDir(f.archive).mkdir("sub"));
        Write(f.archive + "/cut.map", QByteArray(900, '\0'));
        NullMapView view;
        AppState state;
        ScriptedPrompts prompts;
        const Settings settings{}; // the window keeps a reference to it
        ArchiveWindow window(state, view, prompts, settings, ArchiveFolder(f.DataDir()));
        window.RunCheck();
        auto *problems = window.findChild<QListWidget *>("ArchiveProblems");
        QStringList texts;
        for (int i = 0; i < problems->count(); ++i)
            texts << problems->item(i)->text();
        QCOMPARE(texts, (QStringList{"«cut.map»: размер не кратен записи в 808 байт, последняя запись обрезана",
                                     "«sub»: это не файл (папка или устройство); распознавание на нём остановится",
                                     "«x.map»: то же, что «1600000000.map», байт в байт"}));
        problems->setCurrentRow(1);
        window.findChild<QPushButton *>("MoveProblem")->click();
        QVERIFY(!QFileInfo(f.archive + "/sub").exists());
        QVERIFY(QFileInfo(RemovedMapsFolder(ArchiveFolder(f.DataDir())) + "sub").isDir());
        QCOMPARE(problems->count(), 2);
    }
};

QTEST_MAIN(TestArchiveWindow)
#include "tst_archivewindow.moc"
