// The editor's command line: --help and --version answer in a terminal
// without a screen, wrong arguments are usage errors, and a map named on the
// command line is opened at start the way "Загрузить карту" opens it.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/startoptions.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The tests work at three levels: the built program run as a child process, the argument parser
// called directly, and an Editor created in this process and told to open a map. They share mHome,
// which holds the maps they write and also stands in for the user's configuration and data
// folders.
class CommandLineTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mHome;
    // Handed to each Editor in place of real dialogs. Messages the editor shows are collected in
    // Shown, which is how the tests see whether a load was silent.
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};

    static QString ShippedData() { return QCoreApplication::applicationDirPath() + QStringLiteral("/data/"); }

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        // Set before any Editor exists, so that settings looked up through the XDG folders come
        // from the temporary folder and not from the account running the tests.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mHome.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.path()));
    }

    // Runs before each test function and each data row, so messages recorded by one case are not
    // counted in the next.
    void init() { mPrompts = ScriptedPrompts(); }

    void program_answersItsCommandLine_data()
    {
        // The out and err columns hold a fragment the stream must contain, and an empty string
        // means that the stream must stay empty.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("screen");      // false: no display of any kind
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("--help") << QStringList{"--help"} << false << 0 << "Usage:\n  velmar [FILE]" << "";
        // Help is answered although a file name comes first, so the whole list has to be looked
        // through before a file is opened.
        QTest::newRow("-h after a file") << QStringList{"x.map", "-h"} << false << 0 << "velmar --version" << "";
        QTest::newRow("--version") << QStringList{"--version"} << false << 0
                                   << QStringLiteral("velmar %1\n").arg(QStringLiteral(VELMAR_TEST_VERSION)) << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << ""
                                        << "velmar: unknown option --bogus\n";
        QTest::newRow("two files") << QStringList{"a.map", "b.map"} << true << 2 << ""
                                   << "velmar: only one FILE can be opened\n";
    }

    void program_answersItsCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, screen);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", mHome.path());
        environment.insert("XDG_DATA_HOME", mHome.path());
        // With no display variables and no platform plugin named, a GUI application cannot start
        // on X11 or Wayland. The rows with screen set to false therefore show that the answer is
        // given without one, while the error rows get the offscreen platform.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (screen)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        else
            environment.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar"), args);
        // False if the program could not be started or is still running after one minute.
        QVERIFY(process.waitForFinished(60000));
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitCode(), status);
        // The empty case is handled apart because contains() with an empty string is true for any
        // output and would check nothing.
        if (out.isEmpty())
            QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
        else
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        if (err.isEmpty()) {
            QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
        } else {
            // Qt may say something of its own first (no runtime folder).
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
            QVERIFY(stdErr.contains("Usage:")); // the usage follows the error
        }
    }

    void arguments_afterDoubleDashAreFiles()
    {
        // After "--" a leading dash no longer marks an option, so a file named "-старый.map" can
        // be opened.
        const StartOptions options = ParseStartArguments({"--", "-старый.map"});
        QCOMPARE(int(options.Do), int(StartOptions::Action::Run));
        QCOMPARE(options.MapFile, QStringLiteral("-старый.map"));
        // The early test for help or version must stop at "--" just as the parser does, or the two
        // would disagree about the same arguments.
        QVERIFY(!AsksForHelpOrVersion({"--", "--help"}));
        QCOMPARE(int(ParseStartArguments({"--", "--help"}).Do), int(StartOptions::Action::Run));
        QCOMPARE(int(ParseStartArguments({}).Do), int(StartOptions::Action::Run));
        QVERIFY(ParseStartArguments({}).MapFile.isEmpty());
    }

    void mapOnTheCommandLine_replacesTheStartMap()
    {
        const QString path = mHome.filePath(QStringLiteral("лабиринт.map"));
        {
            // The map is built and saved without a window, and the block ends before the Editor is
            // created, so the rooms can reach the editor by way of the file alone.
            AppState state;
            NullMapView view;
            TMap &map = state.CreateMap();
            for (int i = 0; i < 3; ++i) {
                const int k = map.AddRoomRecord(false);
                // Puts the rooms in a row one grid step apart, at x = 100, 100 + GridStep and 100
                // + 2 * GridStep.
                map.SetRoomPosition(k, 100 + i * GridStep, 100);
                map.Rooms[size_t(k)].Id = k;
            }
            // Ids 0, 1 and 2 are taken, so the next free id is 3, the room count.
            map.NextId = map.RoomCount();
            QVERIFY(SaveMap(state, path, DefaultSettings(ShippedData())).ok());
        }
        Editor editor(ShippedData(), mPrompts, mClock);
        editor.Window()->OpenMap(path);
        // A successful load shows no message. If one did appear, its text is printed as the reason
        // for the failure.
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('\n')));
        QVERIFY(editor.State.CurrentMap);
        QCOMPARE(editor.State.CurrentMap->RoomCount(), 3);
    }

    void unreadableMapOnTheCommandLine_isReportedAsTheLoadReportsIt()
    {
        Editor editor(ShippedData(), mPrompts, mClock);
        editor.Window()->OpenMap(mHome.filePath(QStringLiteral("нет такого.map")));
        // Exactly one message, and it names the file. A second report of the same failure would
        // break the test as surely as none.
        QCOMPARE(mPrompts.Shown.size(), 1);
        QVERIFY(mPrompts.Shown[0].contains(QStringLiteral("нет такого.map")));
    }
};

// Creates a QApplication, which the Editor's widgets need.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
