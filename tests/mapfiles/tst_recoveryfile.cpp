// The recovery folder read at start: a map or a note that is not a regular
// file, or a note far too large, is refused at once with a message naming
// it, and a map that is whole is still offered.

#include "nonregularfiles.h"

#include "mapfiles/recoveryfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRecoveryFile : public QObject
{
    Q_OBJECT

private slots:
    void look_refusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("file");  // "map" or "name"
        QTest::addColumn<QString>("kind");  // "fifo", a device linked to, "folder" or "large"
        QTest::addColumn<QString>("reason");
        QTest::newRow("the note is a pipe") << "name" << "fifo" << "это не файл";
        QTest::newRow("the note is a link to /dev/zero") << "name" << "/dev/zero" << "это не файл";
        QTest::newRow("the note is a folder") << "name" << "folder" << "на месте файла находится папка";
        QTest::newRow("the note is 1 MB") << "name" << "large" << "файл слишком велик";
        QTest::newRow("the map is a pipe") << "map" << "fifo" << "это не файл";
        QTest::newRow("the map is a link to /dev/zero") << "map" << "/dev/zero" << "это не файл";
        QTest::newRow("the map is a folder") << "map" << "folder" << "на месте файла находится папка";
    }
    void look_refusesWhatIsNoFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString map = dir.filePath("unsaved.map");
        const QString name = dir.filePath("unsaved.name");
        const QString odd = file == "map" ? map : name;
        if (file == "map")
            QVERIFY(Write(name, "/home/player/labyrinth.map\n"));
        else
            QVERIFY(Write(map, QByteArray(2 * 808, '\0')));
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(odd));
        } else if (kind == "large") {
            QVERIFY(Write(odd, QByteArray(1 << 20, 'a')));
        } else {
            const QString skip = MakeSpecial(kind, odd);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
        }

        QElapsedTimer clock;
        clock.start();
        const QList<RecoveryFile::Found> left = RecoveryFile(dir.path()).Left();
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(left.size(), 1);
        const RecoveryFile::Found found = left.first();
        QVERIFY2(found.Problem.contains(QDir::toNativeSeparators(odd)) && found.Problem.contains(reason),
                 qPrintable(found.Problem));
        // A whole map is offered without its note: it has no file yet.
        QCOMPARE(found.Exists(), file == "name");
        QCOMPARE(found.Original, QString());
        if (file == "name")
            QCOMPARE(found.Rooms, 2);
    }

    void look_withBothFilesWhole_tellsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(Write(dir.filePath("kept.map"), QByteArray(3 * 808, '\0')));
        QVERIFY(Write(dir.filePath("kept.name"), "/home/player/labyrinth.map\nextra"));
        const QList<RecoveryFile::Found> left = RecoveryFile(dir.path()).Left();
        QCOMPARE(left.size(), 1);
        const RecoveryFile::Found found = left.first();
        QVERIFY(found.Exists());
        QCOMPARE(found.Rooms, 3);
        QCOMPARE(found.Original, QStringLiteral("/home/player/labyrinth.map"));
        QCOMPARE(found.Problem, QString());
    }
};

QTEST_GUILESS_MAIN(TestRecoveryFile)
#include "tst_recoveryfile.moc"
