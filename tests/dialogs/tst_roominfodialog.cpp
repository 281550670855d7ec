/*
 * Drives RoomInfoDialog through its widgets and checks both what it shows for the selected room
 * and what it writes back. A typical test grows a two-room map, selects one room, shows the
 * dialog, works controls found by object name and clicks the done button. Controls are filled on
 * show, so the room has to be prepared before that call, and edits reach it on done. Only spies
 * listen to reapplyRequested, so the pending corridors and the selection can be inspected just as
 * the dialog left them.
 */
#include "dialogs/roominfodialog.h"
#include "model/appstate.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "settings/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// A map of a first room at the centre with an unexplored neighbour to the
// east, made by growth: room 1 knows room 0 only through its back-link.
struct RoomFixture
{
    AppState state;
    NullMapView view;
    Settings settings;

    RoomFixture()
    {
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        // ApplyCorridors takes the directions to grow from PendingCorridors, so the bit has to be
        // set before the call. Direction 3 is east, and growing from room 0 adds the neighbour as
        // room 1.
        state.PendingCorridors = DirectionBit(3);
        map.Rooms[0].Unexplored = false;
        ApplyCorridors(state, view, 0);
    }
    RoomBody &room(int i) { return state.CurrentMap->Rooms[i]; }
    void select(int i)
    {
        // The dialog works on the room whose Selected flag is set, so the flags are cleared first
        // to leave exactly one selected.
        for (RoomBody &r : state.CurrentMap->Rooms)
            r.Selected = false;
        room(i).Selected = true;
    }
};

// Finds a radio button by its place in the named group box, counted from 0. The result is null
// when the group is absent or the index is out of range, since QList::value then returns a
// default-built pointer.
static QRadioButton *Choice(QDialog &dialog, const char *group, int index)
{
    auto *box = dialog.findChild<QGroupBox *>(QLatin1String(group));
    return box ? box->findChildren<QRadioButton *>().value(index) : nullptr;
}

// Gives the place of the checked button in the group, or -1 when none is checked. The group box
// has to exist in the dialog.
static int Chosen(QDialog &dialog, const char *group)
{
    const auto buttons = dialog.findChild<QGroupBox *>(QLatin1String(group))->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

static void ClickDone(QDialog &dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>("Button15"), Qt::LeftButton);
}

class TestRoomInfoDialog : public QObject
{
    Q_OBJECT
private slots:
    void show_numberingOn_showsNextNumber()
    {
        RoomFixture f;
        f.room(0).Number = "3";
        // "12a" does not raise the count: the next number is one above the 3 of room 0, so the
        // label shows 4 and not 13.
        f.room(1).Number = "12a";
        f.settings.autonumeration = true;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        auto *next = dialog.findChild<QLabel *>("Label5");
        QVERIFY(next->isVisible());
        QVERIFY(dialog.findChild<QLabel *>("Label4")->isVisible());
        QCOMPARE(next->text(), QString("Следующий № комнаты: 4"));
        dialog.hide();

        // The same dialog is shown again after the setting changes, so the visibility of the
        // labels has to be decided on show and not once in the constructor.
        f.settings.autonumeration = false;
        dialog.show();
        QVERIFY(!next->isVisible());
        QVERIFY(!dialog.findChild<QLabel *>("Label4")->isVisible());
    }

    void show_fillsControlsFromRoom()
    {
        RoomFixture f;
        RoomBody &r = f.room(0);
        r.Number = "12";
        r.Mark = 3;
        r.Fountain = 4;
        r.HasExit = true;
        r.Treasure = 2;
        // CheckBox1 stores this flag but is not filled from it: it is expected clear below
        // although the room is unexplored.
        r.Unexplored = true;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>("Edit1")->text(), QString("12"));
        QVERIFY(dialog.findChild<QToolButton *>("SpeedButton3")->isChecked());
        QVERIFY(!dialog.findChild<QToolButton *>("SpeedButton1")->isChecked());
        QCOMPARE(Chosen(dialog, "RadioGroup2"), 4);
        QCOMPARE(Chosen(dialog, "RadioGroup3"), 2);
        QCOMPARE(dialog.findChild<QTabWidget *>("PageControl1")->currentIndex(), 1);
        QVERIFY(dialog.findChild<QCheckBox *>("CheckBox2")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>("CheckBox1")->isChecked());
        QVERIFY(dialog.findChild<QToolButton *>("ButtonE")->isChecked());
        QVERIFY(!dialog.findChild<QToolButton *>("ButtonN")->isChecked());
        QVERIFY(!dialog.findChild<QToolButton *>("ButtonW")->isChecked());
    }

    void golemsAndTreasure_showTreasureAndStoreNoGolems()
    {
        RoomFixture f;
        // Both values are stored although the dialog treats them as exclusive. Treasure wins:
        // golems show as 0, and done writes that 0 back to the room.
        f.room(0).Golems = 1;
        f.room(0).Treasure = 1;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        QCOMPARE(Chosen(dialog, "RadioGroup1"), 0);
        QCOMPARE(Chosen(dialog, "RadioGroup3"), 1);
        QCOMPARE(dialog.findChild<QTabWidget *>("PageControl1")->currentIndex(), 1);
        ClickDone(dialog);
        QCOMPARE(f.room(0).Golems, 0);
        QCOMPARE(f.room(0).Treasure, 1);
    }

    void golemsAndTreasure_userChoiceClearsTheOther()
    {
        RoomFixture f;
        f.room(0).Treasure = 1;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        // Picking an entry other than the first in one group sets the other group back to entry 0.
        // Here treasure goes from 1 to 0, then golems from 2 to 0; the last click picks entry 0
        // and leaves treasure at 2.
        Choice(dialog, "RadioGroup1", 2)->click();
        QCOMPARE(Chosen(dialog, "RadioGroup3"), 0);
        Choice(dialog, "RadioGroup3", 2)->click();
        QCOMPARE(Chosen(dialog, "RadioGroup1"), 0);
        Choice(dialog, "RadioGroup1", 0)->click();   // "Нет" clears nothing
        QCOMPARE(Chosen(dialog, "RadioGroup3"), 2);
    }

    void done_backLinkedDirectionAddsItsBit()
    {
        RoomFixture f;
        // The corridor bits start at 0, so the west button found pressed below can only come from
        // the link back to room 0.
        QCOMPARE(f.room(1).Corridors, 0);
        f.select(1);
        RoomInfoDialog dialog(f.state, f.settings);
        QSignalSpy reapply(&dialog, &RoomInfoDialog::reapplyRequested);
        dialog.show();
        QVERIFY(dialog.findChild<QToolButton *>("ButtonW")->isChecked());
        QTest::mouseClick(dialog.findChild<QToolButton *>("ButtonN"), Qt::LeftButton);
        ClickDone(dialog);
        // Done gathers the pressed buttons into one mask: west, direction 7, from the link and
        // north, direction 1, from the click. The same mask goes into PendingCorridors for the
        // receiver of the signal.
        QCOMPARE(f.room(1).Corridors, DirectionBit(7) + DirectionBit(1));
        QCOMPARE(f.state.PendingCorridors, DirectionBit(7) + DirectionBit(1));
        QVERIFY(f.state.NeedsRedraw);
        QCOMPARE(reapply.count(), 1);
        QVERIFY(!dialog.isVisible());
        QVERIFY(f.room(1).Selected);   // the re-apply clears it
    }

    void done_clearedDirectionDropsItsBitOnly()
    {
        RoomFixture f;
        // With just the east bit set, releasing the east button must leave 0. Link(0, 3) still
        // gives room index 1, because done edits the corridor bits and not the links of the map.
        f.room(0).Corridors = DirectionBit(3);
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QToolButton *>("ButtonE"), Qt::LeftButton);
        ClickDone(dialog);
        QCOMPARE(f.room(0).Corridors, 0);
        QCOMPARE(f.state.CurrentMap->Link(0, 3), 1);   // the link stays
    }

    void marks_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("click");   // button to click before "Готово"
        QTest::addColumn<int>("expected");
        // There are four mark buttons, so 7 matches none of them; done reads the mark from the
        // buttons and stores 0 over the 7.
        QTest::newRow("mark 7 shows none, stores 0") << 7 << QString() << 0;
        QTest::newRow("mark 2 kept") << 2 << QString() << 2;
        QTest::newRow("another mark replaces it") << 2 << "SpeedButton4" << 4;
        QTest::newRow("the pressed mark released") << 2 << "SpeedButton2" << 0;
    }
    void marks()
    {
        QFETCH(int, stored);
        QFETCH(QString, click);
        QFETCH(int, expected);
        RoomFixture f;
        f.room(0).Mark = stored;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        if (!click.isEmpty())
            QTest::mouseClick(dialog.findChild<QToolButton *>(click), Qt::LeftButton);
        // Counts the pressed buttons, each true adding 1, to check that marks exclude one another:
        // with 2 stored and SpeedButton4 clicked the sum must be 1, not 2.
        int down = 0;
        for (int k = 1; k <= 4; ++k)
            down += dialog.findChild<QToolButton *>(QString("SpeedButton%1").arg(k))->isChecked();
        QCOMPARE(down, expected == 0 ? 0 : 1);
        ClickDone(dialog);
        QCOMPARE(f.room(0).Mark, expected);
    }

    // A pressed mark button is told from a raised one at a glance: most of
    // its face changes colour clearly, not only a shade of grey.
    // The four marks and the eight directions: pressed, a button changes
    // clearly; raised again, it looks as before.
    void toggles_pressedOneStandsOut()
    {
        // Registers the compiled-in artwork explicitly, since the linker can drop resources that
        // come from a static library. It comes before the dialog is built so that the icons can be
        // found.
        Q_INIT_RESOURCE(artwork);
        RoomFixture f;
        f.room(0).Mark = 0;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList names{"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                "ButtonN", "ButtonNE", "ButtonE", "ButtonSE",
                                "ButtonS", "ButtonSW", "ButtonW", "ButtonNW"};
        for (const QString &name : names) {
            auto *button = dialog.findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            if (button->isChecked()) // the corridor east of the room
                button->click();
            // RGB32 carries no transparency, so the grabs are compared by visible colour alone and
            // in one common format.
            const QImage raised = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            button->click();
            QVERIFY(button->isChecked());
            const QImage pressed = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(pressed.size(), raised.size());
            int changed = 0;
            for (int y = 0; y < raised.height(); ++y)
                for (int x = 0; x < raised.width(); ++x) {
                    const QColor a = raised.pixelColor(x, y), b = pressed.pixelColor(x, y);
                    const int dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
                    // Compares the squared colour distance with 80 squared, 6400, which saves a
                    // square root. A grey shift of 46 in each channel gives 6348 and does not
                    // count; 47 gives 6627 and does.
                    changed += dr * dr + dg * dg + db * db > 80 * 80;
                }
            const int all = raised.width() * raised.height();
            // At least a third of the pixels must change; multiplying instead of dividing avoids
            // rounding. For a 24 x 24 button that means 192 of 576.
            QVERIFY2(changed * 3 >= all, qPrintable(QStringLiteral("%1: %2 of %3 pixels changed clearly")
                                                        .arg(name).arg(changed).arg(all)));
            button->click();
            QVERIFY(!button->isChecked());
            // Every pixel has to match, so raising the button may leave no trace of the pressed
            // look.
            QCOMPARE(button->grab().toImage().convertToFormat(QImage::Format_RGB32), raised);
        }
    }

    void numbering_data()
    {
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("emptyTheField");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on, numbered 7 keeps 7") << true << "7" << false << "7";
        // Room 1 holds "3", so a room without a number gets 3 + 1 = 4 when done is clicked.
        QTest::newRow("on, no number gets the next") << true << "" << false << "4";
        QTest::newRow("off, field emptied stores empty") << false << "7" << true << "";
        QTest::newRow("off, no number stays empty") << false << "" << false << "";
    }
    void numbering()
    {
        QFETCH(bool, numbering);
        QFETCH(QString, stored);
        QFETCH(bool, emptyTheField);
        QFETCH(QString, expected);
        RoomFixture f;
        f.room(1).Number = "3";
        f.room(0).Number = stored;
        f.settings.autonumeration = numbering;
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        // The test sets the enabled state of the field itself, opposite to the numbering setting;
        // showing the dialog afterwards has to leave that state alone.
        dialog.setNumberFieldEnabled(!numbering);
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>("Edit1");
        QCOMPARE(field->isEnabled(), !numbering);
        if (emptyTheField)
            field->clear();
        ClickDone(dialog);
        QCOMPARE(f.room(0).Number, expected);
    }

    void done_writesUnexploredAndClearsArchiveFlag()
    {
        RoomFixture f;
        f.room(1).FromArchive = true;
        f.select(1);   // room 1 is unexplored
        RoomInfoDialog dialog(f.state, f.settings);
        dialog.show();
        // Done without an edit still changes the room: CheckBox1 starts clear, so an unexplored
        // room becomes explored, and the archive flag is dropped.
        ClickDone(dialog);
        QVERIFY(!f.room(1).Unexplored);
        QVERIFY(!f.room(1).FromArchive);

        dialog.show();
        dialog.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
        ClickDone(dialog);
        QVERIFY(f.room(1).Unexplored);
        // Room 1 is unexplored again by now and the check box still starts clear, so it neither
        // follows the room nor keeps the last answer.
        dialog.show();
        QVERIFY(!dialog.findChild<QCheckBox *>("CheckBox1")->isChecked());
    }

    void closeIcon_changesNothing()
    {
        RoomFixture f;
        f.room(0).Number = "5";
        f.select(0);
        const RoomBody before = f.room(0);
        RoomInfoDialog dialog(f.state, f.settings);
        QSignalSpy reapply(&dialog, &RoomInfoDialog::reapplyRequested);
        dialog.show();
        // One edit each through a text field, a radio button and a direction toggle; none may
        // reach the room when the dialog closes without done.
        dialog.findChild<QLineEdit *>("Edit1")->setText("99");
        Choice(dialog, "RadioGroup2", 3)->click();
        QTest::mouseClick(dialog.findChild<QToolButton *>("ButtonS"), Qt::LeftButton);
        dialog.close();
        QCOMPARE(f.room(0).Number, before.Number);
        QCOMPARE(f.room(0).Fountain, before.Fountain);
        QCOMPARE(f.room(0).Corridors, before.Corridors);
        QVERIFY(f.room(0).Selected);
        QVERIFY(!f.state.NeedsRedraw);
        QCOMPARE(reapply.count(), 0);
    }

    void noSelectedRoom_keepsControlsAndDoneOnlyCloses()
    {
        RoomFixture f;
        f.room(0).Number = "8";
        f.select(0);
        RoomInfoDialog dialog(f.state, f.settings);
        QSignalSpy reapply(&dialog, &RoomInfoDialog::reapplyRequested);
        dialog.show();
        dialog.hide();
        // The first show filled the field with "8". With no room selected the second show has
        // nothing to read, so the field keeps "8", and done must not write it over the new "1".
        f.room(0).Selected = false;
        f.room(0).Number = "1";
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>("Edit1")->text(), QString("8"));
        ClickDone(dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(reapply.count(), 0);
        QCOMPARE(f.room(0).Number, QString("1"));
        QVERIFY(!f.state.NeedsRedraw);
    }

    void noMap_showsAndClosesWithoutTouchingState()
    {
        AppState state;
        Settings settings;
        settings.autonumeration = true;
        RoomInfoDialog dialog(state, settings);
        dialog.show();
        // Without a map there are no numbers to look at, so the next one is 1.
        QCOMPARE(dialog.findChild<QLabel *>("Label5")->text(), QString("Следующий № комнаты: 1"));
        ClickDone(dialog);
        QVERIFY(!state.NeedsRedraw);
    }
};

QTEST_MAIN(TestRoomInfoDialog)
#include "tst_roominfodialog.moc"
