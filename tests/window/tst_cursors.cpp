/*
 * Checks that the hand and erase buttons give the map view a bitmap cursor with the hotspot stored
 * in the cursor file, and that a second click brings the arrow back. Each row refreshes a
 * temporary copy of the data folder, may write another hotspot into one cursor file, and then
 * builds an Editor on that copy. The file has to be complete and closed before the Editor is
 * built. The expected hotspot is read from the same bytes, so the rows for unchanged files keep
 * working if a shipped hotspot moves.
 */
#include "fixedclock.h"
#include "scriptedprompts.h"

#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapwidget.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

// The hand and erase cursors come from the data folder's .cur files, with
// the hotspot their directory entry gives (bytes 10 to 13: x and y, little
// endian), which the image reader does not pass on.
class CursorsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    // A writable copy of the shipped data, shared by all rows, so that no test alters the shipped
    // files.
    QTemporaryDir mData;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};

    static QString Shipped()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mData.isValid());
        qputenv("XDG_CONFIG_HOME", mConfig.path().toUtf8());
    }

    void cursor_takesTheHotspotOfItsFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("rewritten"); // a hotspot written into the file; null: as shipped
        QTest::newRow("hand") << "SpeedButton1" << "HANDCURSOR.cur" << QPoint();
        QTest::newRow("erase") << "SpeedButton2" << "ERASECURSOR.cur" << QPoint();
        // Uneven pairs such as (5, 30) and (31, 1) show up swapped axes and fixed values, which
        // the shipped hotspots alone might not.
        QTest::newRow("hand, another hotspot") << "SpeedButton1" << "HANDCURSOR.cur" << QPoint(5, 30);
        QTest::newRow("erase, another hotspot") << "SpeedButton2" << "ERASECURSOR.cur" << QPoint(31, 1);
    }
    void cursor_takesTheHotspotOfItsFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QPoint, rewritten);
        for (const QFileInfo &info : QDir(Shipped()).entryInfoList(QDir::Files)) {
            // QFile::copy does not overwrite, so the old copy goes first. This also undoes the
            // hotspot an earlier row wrote.
            QFile::remove(mData.filePath(info.fileName()));
            QVERIFY(QFile::copy(info.filePath(), mData.filePath(info.fileName())));
        }
        QFile cursorFile(mData.filePath(file));
        QVERIFY(cursorFile.open(QIODevice::ReadWrite));
        QByteArray bytes = cursorFile.readAll();
        QVERIFY(bytes.size() > 14);
        // QPoint is null at (0, 0), so that point means "leave the file alone" and cannot itself
        // be used as a rewritten hotspot.
        if (!rewritten.isNull()) {
            qToLittleEndian<quint16>(quint16(rewritten.x()), bytes.data() + 10);
            qToLittleEndian<quint16>(quint16(rewritten.y()), bytes.data() + 12);
            // Reading left the position at the end of the file. Without the seek the changed bytes
            // would be appended and the old hotspot would stay in force.
            QVERIFY(cursorFile.seek(0) && cursorFile.write(bytes) == bytes.size());
        }
        cursorFile.close();
        const auto *entry = reinterpret_cast<const uchar *>(bytes.constData());
        // Taken after any rewriting, so it covers both kinds of row: for (5, 30) the four bytes
        // are 5, 0, 30, 0.
        const QPoint hotspot(qFromLittleEndian<quint16>(entry + 10), qFromLittleEndian<quint16>(entry + 12));
        // A hotspot of (0, 0) could not be told from one that was never read, so the comparison
        // below would prove nothing.
        QVERIFY(!hotspot.isNull());

        Editor editor(mData.path() + '/', mPrompts, mClock);
        MainWindow *window = editor.Window();
        QWidget *viewport = window->View()->viewport();
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        auto *tool = window->findChild<QToolButton *>(button);
        QVERIFY(tool);
        tool->click();
        const QCursor applied = viewport->cursor();
        QCOMPARE(applied.shape(), Qt::BitmapCursor);
        QCOMPARE(applied.hotSpot(), hotspot);
        QCOMPARE(applied.pixmap().toImage().size(), QImage(mData.filePath(file), "CUR").size());
        tool->click();
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(CursorsTest)
#include "tst_cursors.moc"
