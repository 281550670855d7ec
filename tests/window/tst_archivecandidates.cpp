// The player's session when several archived maps fit the labyrinth: the
// candidates dialog lists them, marks the same maps, frames and names the
// room that tells them apart, and merges the one picked or nothing.

#include "walkthroughfixture.h"

#include "dialogs/candidatesdialog.h"
#include "window/mapscene.h"

#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QListWidget>

class ArchiveCandidatesTest : public QObject, public WalkthroughFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }

    void cleanupTestCase() { mEditor.reset(); }

    // Several archived maps fit: after the message the player sees them,
    // the same maps marked, the room that tells them apart framed and named,
    // and merges the one picked.
    void player_seesTheCandidatesAndMergesOne()
    {
        mEditor.reset();
        QDir(DataDir() + QStringLiteral("maps")).removeRecursively();
        QVERIFY(QDir(mData.path()).mkdir(QStringLiteral("maps")));
        auto record = [](qint32 x, qint32 y, qint32 corridors, bool unexplored, const QByteArray &number) {
            QByteArray r(RecordSize, '\0');
            qToLittleEndian<qint32>(x, r.data());
            qToLittleEndian<qint32>(y, r.data() + 4);
            r[8] = unexplored ? 1 : 0;
            qToLittleEndian<qint32>(corridors, r.data() + 32);
            r[40] = char(number.size());
            r.replace(41, number.size(), number);
            return r;
        };
        // Explored: room "7" with corridors north and east, room "8" east of
        // it; north of "7" a room not yet explored.
        const QByteArray explored = record(333, 275, 1 | 4, false, "7") + record(403, 275, 64, false, "8");
        const QByteArray current = explored + record(333, 205, 16, true, "");
        const QByteArray withNorth = explored + record(333, 205, 16, false, "") + record(3000, 3000, 0, false, "")
            + record(3070, 3000, 0, false, "");
        const QString maps = DataDir() + QStringLiteral("maps/");
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(maps + "1700000000.map", withNorth));
        QVERIFY(write(maps + "1700000100.map", withNorth)); // the same map archived twice
        QVERIFY(write(maps + "1700000200.map", explored + record(263, 275, 4, false, "")));
        const QString currentFile = mFiles.filePath(QStringLiteral("visit.map"));
        QVERIFY(write(currentFile, current));

        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mPrompts.FileNames = {currentFile};
        ClickButton("SpeedButton4");
        QCOMPARE(Map().RoomCount(), 3);

        QString advice;
        QStringList rows;
        QPoint framed;
        QImage picture;
        ModalAnswer answer(QStringLiteral("CandidatesDialog"), [&](QDialog *d) {
            advice = d->findChild<QLabel *>(QStringLiteral("Advice"))->text();
            auto *list = d->findChild<QListWidget *>(QStringLiteral("CandidateList"));
            picture = list->item(0)->icon().pixmap(CandidatesDialog::PictureSize).toImage();
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            if (const MapDrawing::FrameMark &frame = mWindow->Scene()->Frame(); frame.shown)
                framed = frame.corner.toPoint();
            list->setCurrentRow(1);
            Press(d, "MergeChosen");
        });
        ClickButton("SpeedButton6");
        // The dialog lives only while it is shown: answered and not left open.
        QVERIFY2(answer.Answered && answer.Failure.isEmpty(), qPrintable(answer.Failure));
        QCOMPARE(mPrompts.Shown, QStringList{QStringLiteral("Данной конфигурации соответствует несколько карт,\r"
                                                            "исследуйте еще несколько комнат и повторите.")});
        QCOMPARE(advice, QStringLiteral("Исследуйте комнату к С от комнаты 7: она разделит 3 карты на 2 и 1."));
        const QString first = CandidatesDialog::DateOfName("1700000000.map");
        QCOMPARE(rows, (QStringList{first + QStringLiteral(" — 5 комнат"),
                                    CandidatesDialog::DateOfName("1700000100.map") + QStringLiteral(" — 5 комнат\nто же, что ") + first,
                                    CandidatesDialog::DateOfName("1700000200.map") + QStringLiteral(" — 3 комнаты")}));
        QCOMPARE(framed, QPoint(333 - 27, 275 - 27)); // the frame around room "7"
        // The pictures are 240 x 180 and ring, in red, the place north of
        // room "7" the advice names: the candidates' rooms span (263, 205)
        // to (3070, 3000), which with a step to spare fills the picture's
        // height, 180 pixels less 8 at each side for 2865 of the map,
        // around its middle.
        QCOMPARE(picture.size(), QSize(240, 180));
        QRect red;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                    red |= QRect(x, y, 1, 1);
            }
        QVERIFY(!red.isEmpty());
        const qreal scale = (180.0 - 16) / (3000 - 205 + 70);
        const QPointF ring(120 + (333 - (263 + 3070) / 2.0) * scale, 90 + (205 - (205 + 3000) / 2.0) * scale);
        QVERIFY2(QLineF(QRectF(red).center(), ring).length() < 1.5, qPrintable(QStringLiteral("%1, %2").arg(red.center().x()).arg(red.center().y())));
        QVERIFY(red.width() <= 16 && red.height() <= 16);
        // The second map (the same as the first) is merged: its far rooms join.
        QVERIFY(mEditor->State.ArchiveMerged);
        QCOMPARE(Map().RoomCount(), 5);
        QVERIFY(!Button("SpeedButton6")->isEnabled());

        // Closing the dialog changes nothing.
        mPrompts.FileNames = {currentFile};
        mPrompts.Answers = {true};
        ClickButton("SpeedButton4");
        QCOMPARE(Map().RoomCount(), 3);
        ModalAnswer closing(QStringLiteral("CandidatesDialog"), [&](QDialog *d) { Press(d, "CloseCandidates"); });
        ClickButton("SpeedButton6");
        QVERIFY2(closing.Answered && closing.Failure.isEmpty(), qPrintable(closing.Failure));
        QCOMPARE(Map().RoomCount(), 3);
        QVERIFY(!mEditor->State.ArchiveMerged);
        QVERIFY(Button("SpeedButton6")->isEnabled());
    }
};

QTEST_MAIN(ArchiveCandidatesTest)
#include "tst_archivecandidates.moc"
