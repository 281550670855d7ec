// The unsaved maps of editors running side by side: each keeps its own, a
// start offers only those of editors that are gone (every one of them), and
// a restored map is the map as it was, each room under its own Id.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "dialogs/commentdialog.h"
#include "dialogs/roominfodialog.h"
#include "mapfiles/mapfile.h"
#include "mapfiles/recoveryfile.h"
#include "model/nullmapview.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/recoverywriter.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

Settings Everything()
{
    Settings all;
    all.saveinfoingrs = all.loadinfoingrs = all.savekomments = all.loadkomments = true;
    return all;
}

void RunOut(QTimer *timer)
{
    QElapsedTimer waited;
    waited.start();
    while (timer->isActive() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The editor in a process of its own. It prints "started N" (N: questions
// asked at its start), then makes a map: rooms grown east, the second and
// the last deleted, saved to <work>/<tag>.map, then the comment <tag> on
// room 0, unsaved. It writes that map to <work>/<tag>-before.map and prints
// "ready". A file <work>/<tag>.undo makes it undo the comment (back to its
// saved map: "undone"), then <work>/<tag>.redo redo it ("redone", the
// before file written again). It runs until killed.
int EditUntilKilled(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const QString work = QString::fromLocal8Bit(argv[4]);
    ScriptedPrompts prompts;
    FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    Editor editor(DataDir(), prompts, clock);
    RecoveryWriter *recovery = editor.StartRecovery(folder);
    recovery->Timer()->setInterval(1);
    std::printf("started %d\n", int(prompts.Asked.size()));
    std::fflush(stdout);
    editor.CurrentSettings = Everything();
    MainWindow *window = editor.Window();
    window->NewMap();
    auto place = [&](int room) {
        const TRoom r = editor.State.CurrentMap->Record(room);
        return QPoint(r.X, r.Y);
    };
    for (int k = 0; k < 4; ++k) {
        RoomInfoDialog *dialog = editor.RoomDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QToolButton *>(QStringLiteral("ButtonE"))->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("Button15"))->click();
        });
        window->RoomDblClick(place(editor.State.CurrentMap->RoomCount() - 1));
        RunOut(window->ReapplyTimer());
    }
    for (int room : {1, editor.State.CurrentMap->RoomCount() - 1}) {
        window->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->setChecked(true);
        prompts.Answers = {true};
        window->RoomClick(place(room));
        RunOut(window->EraseTimer());
    }
    prompts.FileNames = {work + QLatin1Char('/') + tag + QStringLiteral(".map")};
    window->SaveMap();
    window->HitTestRooms(place(0));
    CommentDialog *comment = editor.Comment();
    QTimer::singleShot(0, comment, [comment, tag] {
        comment->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->setPlainText(tag);
        comment->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    window->findChild<QAction *>(QStringLiteral("N11"))->trigger();
    RunOut(recovery->Timer());
    auto writeBefore = [&] {
        SaveMap(editor.State, work + QLatin1Char('/') + tag + QStringLiteral("-before.map"),
                Everything());
    };
    writeBefore();
    std::printf("ready %d\n", editor.State.CurrentMap->RoomCount());
    std::fflush(stdout);

    QTimer poll;
    int stage = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const char *const actions[2] = {"NUndo", "NRedo"};
        const char *const told[2] = {"undone", "redone"};
        const QString trigger = work + QLatin1Char('/') + tag + (stage == 0 ? QStringLiteral(".undo") : QStringLiteral(".redo"));
        if (stage > 1 || !QFile::exists(trigger))
            return;
        window->findChild<QAction *>(QLatin1String(actions[stage]))->trigger();
        recovery->Flush();
        if (stage == 1)
            writeBefore();
        std::printf("%s\n", told[stage]);
        std::fflush(stdout);
        ++stage;
    });
    poll.start(20);
    return app.exec();
}

} // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mHome;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};

    // Starts an editor process; its "started" line says how many questions
    // its start asked.
    void Start(QProcess &editor, const QString &folder, const QString &tag, int *asked)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mHome.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), mHome.filePath(QStringLiteral("data")));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--edit-until-killed"), folder, tag, mHome.path()});
        QVERIFY(editor.waitForStarted());
        const QByteArray started = WaitFor(editor, "started");
        QVERIFY2(started.startsWith("started "), started.constData());
        *asked = started.mid(8).trimmed().toInt();
    }

    static QByteArray WaitFor(QProcess &editor, const char *word)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && editor.state() == QProcess::Running) {
            if (editor.canReadLine()) {
                const QByteArray line = editor.readLine();
                if (line.startsWith(word))
                    return line;
                continue;
            }
            editor.waitForReadyRead(50);
        }
        return QByteArray("<no ") + word + ">";
    }

    void Touch(const QString &path) { QFile f(path); QVERIFY(f.open(QIODevice::WriteOnly)); }

    static QString CommentOf(const QString &mapPath)
    {
        AppState read;
        NullMapView view;
        if (!LoadMap(read, view, mapPath, LoadMode::Replace, Everything()).ok() || read.CurrentMap->Rooms.empty())
            return QStringLiteral("<none>");
        return read.CurrentMap->Rooms[0].Comment;
    }

    QByteArray SavedBy(Editor &editor)
    {
        const QString path = mHome.filePath(QStringLiteral("after.map"));
        if (!editor.State.CurrentMap || !SaveMap(editor.State, path, Everything()).ok())
            return QByteArray("<not saved>");
        return ReadAll(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("data"))));
    }

    // Editor A edits; B starts (A's map is not offered: A runs), edits its
    // own map; A undoes back to its saved map, which takes only A's unsaved
    // map away. Both killed with changes unsaved: the next start offers
    // both, restores one, hands the other to a new editor, and each comes
    // back as it was, room Ids and all.
    void twoEditors_killed_bothMapsComeBackAsTheyWere()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved"));
        QProcess a;
        QProcess b;
        int askedA = -1;
        int askedB = -1;
        Start(a, folder, QStringLiteral("A"), &askedA);
        const QByteArray readyA = WaitFor(a, "ready");
        QVERIFY2(readyA.startsWith("ready "), readyA.constData());
        Start(b, folder, QStringLiteral("B"), &askedB);
        const QByteArray readyB = WaitFor(b, "ready");
        QVERIFY2(readyB.startsWith("ready "), readyB.constData());
        QCOMPARE(askedA, 0);
        QCOMPARE(askedB, 0);
        const QStringList both = QDir(folder).entryList({QStringLiteral("*.map")}, QDir::Files);
        QCOMPARE(both.size(), 2);

        Touch(mHome.filePath(QStringLiteral("A.undo")));
        QCOMPARE(WaitFor(a, "undone"), QByteArray("undone\n"));
        const QStringList left = QDir(folder).entryList({QStringLiteral("*.map")}, QDir::Files);
        QCOMPARE(left.size(), 1);
        QCOMPARE(CommentOf(folder + QLatin1Char('/') + left.first()), QStringLiteral("B"));
        Touch(mHome.filePath(QStringLiteral("A.redo")));
        QCOMPARE(WaitFor(a, "redone"), QByteArray("redone\n"));
        a.kill();
        b.kill();
        QVERIFY(a.waitForFinished() && b.waitForFinished());

        const QMap<QString, int> rooms{{QStringLiteral("A"), readyA.mid(6).trimmed().toInt()},
                                       {QStringLiteral("B"), readyB.mid(6).trimmed().toInt()}};
        // Each map has deleted rooms, the last one among them: a gap in the
        // Ids of its file, and fewer rooms in the file than in the map.
        for (const QString &tag : rooms.keys()) {
            const QByteArray before = ReadAll(mHome.filePath(tag + QStringLiteral("-before.map")));
            QVERIFY2(before.size() / 808 > 0 && before.size() / 808 <= rooms[tag] - 2, tag.toUtf8().constData());
        }
        QString handedOver;
        QString restoredHere;
        {
            ScriptedPrompts prompts;
            prompts.Answers = {true, true};
            Editor editor(DataDir(), prompts, mClock);
            editor.OpenRecoveredElsewhere = [&](const QString &mapPath) {
                handedOver = mapPath;
                return true;
            };
            editor.StartRecovery(folder);
            QCOMPARE(prompts.Asked.size(), 2);
            QVERIFY2(prompts.Asked[0].startsWith(QStringLiteral("Найдена несохранённая карта (")), qPrintable(prompts.Asked[0]));
            QVERIFY2(prompts.Asked[1].startsWith(QStringLiteral("Найдена ещё одна несохранённая карта (")),
                     qPrintable(prompts.Asked[1]));
            QVERIFY2(prompts.Asked[1].endsWith(QStringLiteral("Открыть её в новом окне?")), qPrintable(prompts.Asked[1]));
            QVERIFY(editor.State.CurrentMap);
            restoredHere = editor.State.CurrentMap->Rooms[0].Comment;
            QVERIFY2(rooms.contains(restoredHere), qPrintable(restoredHere));
            QCOMPARE(editor.State.CurrentMap->RoomCount(), rooms[restoredHere]);
            QCOMPARE(SavedBy(editor), ReadAll(mHome.filePath(restoredHere + QStringLiteral("-before.map"))));
            QVERIFY(!handedOver.isEmpty());
        }
        const QString other = restoredHere == QStringLiteral("A") ? QStringLiteral("B") : QStringLiteral("A");
        QCOMPARE(CommentOf(handedOver), other);
        {
            // The new editor the map was handed to restores it unasked.
            ScriptedPrompts prompts;
            Editor editor(DataDir(), prompts, mClock);
            editor.StartRecovery(folder, handedOver);
            QCOMPARE(prompts.Asked, QStringList());
            QCOMPARE(prompts.Shown, QStringList());
            QVERIFY(editor.State.CurrentMap);
            QCOMPARE(editor.State.CurrentMap->Rooms[0].Comment, other);
            QCOMPARE(editor.State.CurrentMap->RoomCount(), rooms[other]);
            QCOMPARE(SavedBy(editor), ReadAll(mHome.filePath(other + QStringLiteral("-before.map"))));
        }
        // Both editors ended with their restored maps unsaved: each is
        // offered once more, and nothing else.
        ScriptedPrompts prompts;
        Editor editor(DataDir(), prompts, mClock);
        editor.OpenRecoveredElsewhere = [](const QString &) { return true; };
        editor.StartRecovery(folder);
        QCOMPARE(prompts.Asked.size(), 2);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--edit-until-killed") == 0)
        return EditUntilKilled(argc, argv);
    QApplication app(argc, argv);
    RecoveryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
