// The unsaved map kept on disk a moment after each change and offered at
// the next start, also after the editor was killed while the player edited;
// the question that offers it counts the rooms in Russian.

#include "historyfixture.h"

#include "mapfiles/recoveryfile.h"
#include "model/nullmapview.h"
#include "window/recoverywriter.h"

#include <QProcess>

#include <cstdio>

namespace {

constexpr int KillSeed = 21;

// The editor in a process of its own, as a player edits: every tick a
// comment "шаг k" on the first room and, every other tick, a new room grown
// from the last one through the room dialog. After each tick it prints
// "k rooms milliseconds-since-1970" and flushes, until it is killed.
int EditUntilKilled(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    ScriptedPrompts prompts;
    FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    Editor editor(DataDir(), prompts, clock);
    editor.StartRecovery(folder);
    MainWindow *window = editor.Window();
    prompts.Answers = {true};
    window->NewMap();
    int k = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        TMap &map = *editor.State.CurrentMap;
        ++k;
        if (k % 2 == 0) {
            const TRoom last = map.Record(map.RoomCount() - 1);
            RoomInfoDialog *dialog = editor.RoomDialog();
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->findChild<QToolButton *>(QStringLiteral("ButtonE"))->setChecked(true);
                dialog->findChild<QPushButton *>(QStringLiteral("Button15"))->click();
            });
            window->RoomDblClick(QPoint(last.X, last.Y));
        }
        // The comment after the growth's re-apply.
        QTimer::singleShot(40, window, [&editor, window, k] {
            TMap &m = *editor.State.CurrentMap;
            window->HitTestRooms(QPoint(m.PositionOf(0).x, m.PositionOf(0).y));
            CommentDialog *comment = editor.Comment();
            comment->show();
            comment->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->setPlainText(QStringLiteral("шаг %1").arg(k));
            comment->accept();
            std::printf("%d %d %lld\n", k, m.RoomCount(), QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
        });
    });
    ticks.start(150);
    return app.exec();
}

} // namespace

class UnsavedMapTest : public QObject, public HistoryFixture
{
    Q_OBJECT

    // How many maps declined once wait in the recovery folder.
    static int KeptIn(const QString &folder)
    {
        return int(QDir(folder).entryList({QStringLiteral("*.kept.map")}, QDir::Files).size());
    }

private slots:
    void initTestCase()
    {
        InitCase();
    }

    void init()
    {
        Init();
    }

    void cleanup()
    {
        mEditor.reset();
    }

    // The unsaved map is on disk a moment after each change, with every
    // text, and goes once it is saved or the map is cleared on purpose.
    void recovery_followsTheUnsavedMap()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved-follow"));
        RecoveryWriter *recovery = mEditor->StartRecovery(folder);
        QVERIFY(mPrompts.Asked.isEmpty());
        recovery->Timer()->setInterval(1);
        QCOMPARE(recovery->Timer()->isActive(), false);
        // The player's files leave comments out; the recovery file does not.
        mEditor->CurrentSettings.savekomments = false;
        mPrompts.Answers = {true};
        mWindow->NewMap();
        QVERIFY(recovery->Timer()->isActive());
        RunOut(recovery->Timer());
        Comment(0, QStringLiteral("тайник"));
        RunOut(recovery->Timer());
        RecoveryFile::Found found = recovery->File().Current();
        QVERIFY(found.Exists());
        QCOMPARE(found.Rooms, 1);
        QCOMPARE(found.Original, QString());
        {
            AppState read;
            NullMapView view;
            Settings all;
            all.loadkomments = true;
            QVERIFY(LoadMap(read, view, found.MapPath, LoadMode::Replace, all).ok());
            QCOMPARE(read.CurrentMap->Rooms[0].Comment, QStringLiteral("тайник"));
        }

        const QString path = mHome.filePath(QStringLiteral("сохранённая.map"));
        mPrompts.FileNames = {path};
        mWindow->SaveMap();
        QVERIFY(!recovery->File().Current().Exists());
        Comment(0, QStringLiteral("другой"));
        RunOut(recovery->Timer());
        QCOMPARE(recovery->File().Current().Original, path);
        Action("NUndo")->trigger(); // back to the saved map: nothing unsaved
        QVERIFY(!recovery->File().Current().Exists());
        Action("NRedo")->trigger();
        RunOut(recovery->Timer());
        QVERIFY(recovery->File().Current().Exists());
        mPrompts.Answers = {true};
        mWindow->ClearMap();
        QVERIFY(!recovery->File().Current().Exists());
    }

    void recoveryQuestion_countsRoomsInRussian_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<QString>("counted");
        QTest::newRow("1") << 1 << QStringLiteral("1 комната");
        QTest::newRow("3") << 3 << QStringLiteral("3 комнаты");
        QTest::newRow("5") << 5 << QStringLiteral("5 комнат");
        QTest::newRow("11") << 11 << QStringLiteral("11 комнат");
        QTest::newRow("14") << 14 << QStringLiteral("14 комнат");
        QTest::newRow("21") << 21 << QStringLiteral("21 комната");
        QTest::newRow("112") << 112 << QStringLiteral("112 комнат");
        QTest::newRow("1024") << 1024 << QStringLiteral("1024 комнаты");
    }
    void recoveryQuestion_countsRoomsInRussian()
    {
        QFETCH(int, rooms);
        QFETCH(QString, counted);
        RecoveryFile::Found found;
        found.Rooms = rooms;
        found.Written = QDateTime(QDate(2026, 3, 4), QTime(17, 5));
        QCOMPARE(RecoveryQuestion(found),
                 QStringLiteral("Найдена несохранённая карта (%1, 04.03.2026 17:05). Восстановить?").arg(counted));
    }

    // At start a map left unsaved is offered: Yes restores it under its own
    // file's name, No keeps it aside for one more start.
    void recovery_offeredAtStart()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved-offer"));
        const QString original = mHome.filePath(QStringLiteral("моя.map"));
        QRandomGenerator rng(8);
        {
            mEditor->StartRecovery(folder)->Timer()->setInterval(1);
            mPrompts.Answers = {true};
            mWindow->NewMap();
            mPrompts.FileNames = {original};
            mWindow->SaveMap();
            EditRoom(0, rng);
            Comment(0, QStringLiteral("запись"));
            RunOut(mEditor->Recovery()->Timer());
        }
        const QByteArray unsaved = SavedFile();
        const int rooms = State().CurrentMap->RoomCount();
        QVERIFY(rooms > 1);
        const QDateTime written = mEditor->Recovery()->File().Current().Written;
        mEditor.reset(); // the program ends without asking

        auto start = [&](bool answer) {
            mPrompts = ScriptedPrompts();
            mPrompts.Answers = {answer};
            mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
            mWindow = mEditor->Window();
            Settings &s = mEditor->CurrentSettings;
            s.saveinfoingrs = s.savekomments = true;
            mEditor->StartRecovery(folder)->Timer()->setInterval(1);
        };
        start(false);
        QCOMPARE(mPrompts.Asked.size(), 1);
        const QString asked = mPrompts.Asked[0];
        QVERIFY2(asked.startsWith(QStringLiteral("Найдена несохранённая карта (%1 ").arg(rooms))
                     && asked.endsWith(QStringLiteral(", %1). Восстановить?")
                                           .arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm")))),
                 qPrintable(asked));
        QVERIFY(!State().CurrentMap);
        mEditor.reset();
        QCOMPARE(KeptIn(folder), 1);
        mEditor.reset();

        start(true); // one more start: taken
        QCOMPARE(mPrompts.Asked.size(), 1);
        QVERIFY(State().CurrentMap);
        QCOMPARE(SavedFile(), unsaved);
        QCOMPARE(History()->FileName(), original);
        QVERIFY(mWindow->isWindowModified());
        QVERIFY(mWindow->windowTitle().contains(QStringLiteral("моя.map")));
        QCOMPARE(KeptIn(folder), 0);
        QVERIFY(mEditor->Recovery()->File().Current().Exists());
        mEditor.reset();

        start(false); // the restored map was not saved: offered again
        QCOMPARE(mPrompts.Asked.size(), 1);
        mEditor.reset();
        start(false); // declined twice: gone
        QCOMPARE(mPrompts.Asked.size(), 1);
        mEditor.reset();
        start(false);
        QCOMPARE(mPrompts.Asked.size(), 0);
    }

    // A real editor process killed while the player edits: the next start
    // gives back the map of a moment at most a few seconds before the kill.
    void killedEditor_nextStartRestoresTheMap()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved-kill"));
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mHome.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), mHome.filePath(QStringLiteral("data")));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--edit-until-killed"), folder});
        QVERIFY(editor.waitForStarted());

        QRandomGenerator rng(KillSeed);
        const int killAfterMs = 4000 + int(rng.bounded(3000));
        struct Report { int step; int rooms; qint64 at; };
        QList<Report> reports;
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < killAfterMs && editor.state() == QProcess::Running)
            editor.waitForReadyRead(50);
        const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
        editor.kill(); // SIGKILL: no chance to write anything more
        QVERIFY(editor.waitForFinished());
        QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
        for (const QByteArray &line : editor.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 3)
                reports.append({f[0].toInt(), f[1].toInt(), f[2].toLongLong()});
        }
        QVERIFY2(reports.size() > 10, qPrintable(QString::number(reports.size())));

        mEditor.reset();
        mPrompts = ScriptedPrompts();
        mPrompts.Answers = {true};
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        mEditor->StartRecovery(folder);
        QCOMPARE(mPrompts.Asked.size(), 1);
        QVERIFY(State().CurrentMap);
        const TMap &map = *State().CurrentMap;
        const QString comment = map.Rooms[0].Comment;
        QVERIFY2(comment.startsWith(QStringLiteral("шаг ")), qPrintable(comment));
        const int step = comment.mid(4).toInt();
        const auto it = std::find_if(reports.begin(), reports.end(), [&](const Report &r) { return r.step == step; });
        QVERIFY2(it != reports.end(), qPrintable(comment));
        // The rooms of that step, or of the next one's growth before its
        // comment.
        const int next = it + 1 != reports.end() ? (it + 1)->rooms : it->rooms;
        QVERIFY2(map.RoomCount() == it->rooms || map.RoomCount() == next,
                 qPrintable(QStringLiteral("%1 rooms at step %2").arg(map.RoomCount()).arg(step)));
        // What was lost is at most the last few seconds before the kill.
        const qint64 lostMs = killedAt - (it + 1 != reports.end() ? (it + 1)->at : killedAt);
        QVERIFY2(lostMs <= RecoveryWriter::DelayMs + 2000,
                 qPrintable(QStringLiteral("step %1 of %2, %3 ms lost").arg(step).arg(reports.last().step).arg(lostMs)));
    }
};

int main(int argc, char *argv[])
{
    // Run as the editor a test kills: see EditUntilKilled.
    if (argc > 2 && qstrcmp(argv[1], "--edit-until-killed") == 0)
        return EditUntilKilled(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    UnsavedMapTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unsavedmap.moc"
