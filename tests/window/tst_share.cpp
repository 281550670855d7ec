// Sharing in the real window: export to JSON, opening it, the merge with
// its conflicts dialog (rows, framing, choices, one undo step) and the
// import into the archive with its report.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "dialogs/archiveimportdialog.h"
#include "dialogs/mergedialog.h"
#include "mapfiles/mapexchange.h"
#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "settings/settingsmodel.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapundo.h"
#include "window/sharecommands.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGraphicsItem>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// The folder beside the test executable; the closing slash is part of the value handed to the
// Editor.
QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

// A file that cannot be opened gives a marker text, so a missing file cannot pass for an empty one
// in a comparison.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY in a helper returns from the helper alone; the test is marked failed but runs on. The
// bytes reach the disk when f goes out of scope, so callers may open the file right after the
// call.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Nine explored rooms, three by three, on the centre point; no corridor
// leads out, so loading adds no room.
QVector<TMapFileRecord> Grid()
{
    QVector<TMapFileRecord> rooms;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            TMapFileRecord r;
            r.X = 333 + 70 * col;
            r.Y = 275 + 70 * row;
            // Bit 4 leads to the next column, 64 to the previous one, 16 to the next row and 1 to
            // the previous one, so both ends of a passage are set. The middle room at 403, 345
            // gets 4 + 16 + 64 + 1 = 85, the first room 4 + 16 = 20.
            r.Corridors = (col < 2 ? 4 : 0) | (row < 2 ? 16 : 0) | (col > 0 ? 64 : 0) | (row > 0 ? 1 : 0);
            // The size is read before the append, so index 7 gets the number 8 and the Id 7.
            r.Number = QString::number(rooms.size() + 1);
            r.Id = rooms.size();
            rooms.append(r);
        }
    return rooms;
}

// The current map as a map file with every field.
QByteArray Saved(Editor &editor, const QString &path)
{
    // Settings of its own, so the saved bytes do not depend on what the editor's current settings
    // leave out.
    Settings every;
    every.saveinfoingrs = every.savekomments = true;
    if (!SaveMap(editor.State, path, every).ok())
        return "<not saved>";
    return ReadAll(path);
}

} // namespace

// Each test builds its own Editor with scripted prompts and a stopped clock; the settings folder
// mConfig is what they share. Tests that run a command first fill in the prompts' answers or
// replace the dialog hook, then read prompts.Shown for the messages.
class TestShare : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;

private slots:
    void initTestCase()
    {
        // Must happen before the first Editor exists, or it would use the settings of whoever runs
        // the tests.
        qputenv("XDG_CONFIG_HOME", mConfig.path().toLocal8Bit());
    }

    void menu_fileHoldsTheShareItems()
    {
        ScriptedPrompts prompts;
        FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
        Editor editor(DataDir(), prompts, clock);
        MainWindow *window = editor.Window();
        for (const char *name : {"NExportJson", "NMergeMap", "NArchiveImport", "NArchive"})
            QVERIFY2(window->findChild<QAction *>(name), name);
        auto *archive = window->findChild<QMenu *>("NArchiveMenu");
        QVERIFY(archive);
        QCOMPARE(archive->actions().size(), 2);
        QCOMPARE(archive->actions().at(1)->text(), QStringLiteral("&Импортировать…"));
    }

    void exportJson_thenOpen_sameMap()
    {
        QTemporaryDir tmp;
        ScriptedPrompts prompts;
        FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
        Editor editor(DataDir(), prompts, clock);
        MainWindow *window = editor.Window();
        QVector<TMapFileRecord> rooms = Grid();
        rooms[3].Fountain = 2;
        WriteFile(tmp.filePath("a.map"), MapFileBytes(rooms));
        window->OpenMap(tmp.filePath("a.map"));
        // Both sides of the final comparison are written by Saved from a loaded map, so a
        // difference means the map itself changed on its way through JSON.
        const QByteArray before = Saved(editor, tmp.filePath("before.map"));

        // The answer has no suffix; the file read back is friend.json, so the export has to add
        // it.
        prompts.FileNames = {tmp.filePath("friend")};
        window->findChild<QAction *>("NExportJson")->trigger();
        QVERIFY2(prompts.Shown.isEmpty(), qPrintable(prompts.Shown.join('\n')));
        QVERIFY(ReadAll(tmp.filePath("friend.json")).startsWith("{\"Format\":\"velmar-map\""));
        window->OpenMap(tmp.filePath("friend.json"));
        QVERIFY2(prompts.Shown.isEmpty(), qPrintable(prompts.Shown.join('\n')));
        QCOMPARE(Saved(editor, tmp.filePath("after.map")), before);
    }

    void merge_conflictsDialog_framesRoomsAndUndoesInOneStep()
    {
        QTemporaryDir tmp;
        ScriptedPrompts prompts;
        FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
        Editor editor(DataDir(), prompts, clock);
        MainWindow *window = editor.Window();
        QVector<TMapFileRecord> mine = Grid(), theirs = Grid();
        mine[1].Comment = QStringLiteral("моя тайна");
        theirs[1].Corridors |= 8;  // a corridor more on their side
        theirs[5].Fountain = 3;    // a fountain only they saw
        theirs[7].Mark = 2;
        TMapFileRecord extra = theirs[8];
        extra.X += 70;
        // The copy would keep 64 + 1 = 65 from the last grid room. From its new place at 543, 415
        // the 1 leads to an empty spot, and loading would add a room there.
        extra.Corridors = 0;
        extra.Id = theirs.size();
        theirs.append(extra);      // a room only they have
        Settings &settings = editor.CurrentSettings;
        settings.loadinfoingrs = settings.loadkomments = settings.saveinfoingrs = settings.savekomments = true;
        WriteFile(tmp.filePath("mine.map"), MapFileBytes(mine));
        WriteFile(tmp.filePath("theirs.map"), MapFileBytes(theirs));
        window->OpenMap(tmp.filePath("mine.map"));
        const QByteArray before = Saved(editor, tmp.filePath("before.map"));
        const int steps = window->History()->Stack()->count();

        ShareCommands *share = window->Share();
        int rows = -1;
        QPointF framed;
        // Stands in for the modal dialog, which would wait for a user. MergeWith calls it before
        // returning, so locals may be captured by reference; if it is never called, rows stays -1
        // and the check for 3 fails.
        share->RunMergeDialog = [&](MergeDialog &dialog) {
            auto *table = dialog.findChild<QTableWidget *>("MergeConflicts");
            rows = table->rowCount();
            table->setCurrentCell(2, 0); // the mark of room 8
            const MapDrawing::FrameMark &frame = window->Scene()->Frame();
            // Taking the scene offset from the corner gives map coordinates. Room 8 is in column
            // 1, row 2, so its centre is 333 + 70 = 403, 275 + 140 = 415. Without a frame, framed
            // stays at 0, 0 and the distance check fails.
            if (frame.shown)
                framed = QRectF(frame.corner - window->Scene()->Offset(), QSizeF(frame.picture.size())).center();
            // The choice for all rows comes first; in the other order it would replace the Both
            // set for row 0.
            dialog.setAll(MergeKeep::Theirs);
            auto *first = qobject_cast<QComboBox *>(table->cellWidget(0, 5));
            first->setCurrentIndex(first->findData(int(MergeKeep::Both)));
            return int(QDialog::Accepted);
        };
        QVERIFY(share->MergeWith(tmp.filePath("theirs.map")));
        QVERIFY2(prompts.Shown.isEmpty(), qPrintable(prompts.Shown.join('\n')));
        QCOMPARE(rows, 3);
        QVERIFY2(QLineF(framed, QPointF(403, 415)).length() < 1, qPrintable(QStringLiteral("%1 %2").arg(framed.x()).arg(framed.y())));

        const TMap &map = *editor.State.CurrentMap;
        QCOMPARE(map.RoomCount(), 10);
        // Room 2 had 4 + 16 + 64 = 84 and becomes 92 with their 8. Its comment, present on our
        // side alone, outlives the choice of Theirs.
        QCOMPARE(map.Rooms[1].Corridors, mine[1].Corridors | 8);
        QCOMPARE(map.Rooms[1].Comment, mine[1].Comment);
        QCOMPARE(map.Rooms[5].Fountain, 3);
        QCOMPARE(map.Rooms[7].Mark, 2);
        QCOMPARE(window->History()->Stack()->count(), steps + 1);

        window->History()->Stack()->undo();
        QCOMPARE(Saved(editor, tmp.filePath("undone.map")), before);
        window->History()->Stack()->redo();
        QCOMPARE(editor.State.CurrentMap->RoomCount(), 10);
    }

    void importArchive_reportDialog_addsNewAndChosenMaps()
    {
        QTemporaryDir tmp;
        ScriptedPrompts prompts;
        FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
        Editor editor(DataDir(), prompts, clock);
        MainWindow *window = editor.Window();
        const QString archive = tmp.filePath("archive"), source = tmp.filePath("friend");
        QVERIFY(QDir().mkpath(archive));
        QVERIFY(QDir().mkpath(source));
        editor.SettingsOwner.SetArchivePath(archive);
        WriteFile(archive + "/100.map", MapFileBytes(Grid()));
        QVector<TMapFileRecord> known = Grid();
        known[0].Number = QStringLiteral("другой номер");
        QVector<TMapFileRecord> fresh = Grid();
        // Grid never sets bit 2, so the flip adds it to all nine rooms and the corridors differ
        // from the archived map.
        for (TMapFileRecord &r : fresh)
            r.Corridors ^= 2;
        WriteFile(source + "/known.map", MapFileBytes(known));
        WriteFile(source + "/new.map", MapFileBytes(fresh));
        WriteFile(source + "/same.map", MapFileBytes(Grid()));

        int rows = -1;
        window->Share()->RunImportDialog = [&](ArchiveImportDialog &dialog) {
            auto *table = dialog.findChild<QTableWidget *>("ImportRows");
            rows = table->rowCount();
            // Rows without the checkable flag are left alone. same.map repeats 100.map and must
            // not be imported.
            for (int row = 0; row < rows; ++row)
                if (table->item(row, 1)->flags() & Qt::ItemIsUserCheckable)
                    table->item(row, 1)->setCheckState(Qt::Checked);
            return int(QDialog::Accepted);
        };
        prompts.Folders = {source};
        // The trigger runs the whole import before it returns, so the folder answer and the hook
        // must be in place by now.
        window->findChild<QAction *>("NArchiveImport")->trigger();
        QCOMPARE(rows, 3);
        QVERIFY2(prompts.Shown.size() == 1, qPrintable(prompts.Shown.join("\n")));
        // 2026-01-02 10:20:30 counted as universal time.
        QCOMPARE(prompts.Shown.first(),
                 QStringLiteral("В архив добавлено карт: 2 (1767349230.map, 1767349231.map)."));
        // The clock stands still, so both maps ask for the same second and the later one takes the
        // next number. Byte equality shows the files are taken over unchanged.
        QCOMPARE(ReadAll(archive + "/1767349230.map"), MapFileBytes(known));
        QCOMPARE(ReadAll(archive + "/1767349231.map"), MapFileBytes(fresh));
        QCOMPARE(QDir(archive).entryList(QDir::Files).size(), 3);
    }
};

QTEST_MAIN(TestShare)
#include "tst_share.moc"
