// One player's session in the real window, from the first room to a
// recognised labyrinth: every step goes through the toolbar, the map, the
// room menu and the dialogs as a player would use them.

#include "paintedpicture.h"
#include "walkthroughfixture.h"

#include "window/mapscene.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

// Plays one long session in which each stage rests on what the one before left behind, checking
// the map model, the painted viewport, the files and the prompts after each entry. Scripted
// answers and file names go into mPrompts before the click that needs them, and its record of
// questions grows until the test clears it. The stages can't change places: stage 10 loads the
// file saved in stage 6, and stage 9 finds the archive written in stage 7.
class WalkthroughTest : public QObject, public WalkthroughFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }

    void cleanupTestCase() { mEditor.reset(); }

    // Room indices mean the same place throughout: 0 centre, 1 south, 2 east, 3 far east, 4 north
    // of 3. Directions count clockwise from 1 for north, and a corridor's bit is 1 << (direction -
    // 1), so east (3) is 4, south (5) is 16 and west (7) is 64.
    void player_recordsArchivesAndRecognisesALabyrinth()
    {
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        QVERIFY(mPrompts.Shown.isEmpty());
        QVERIFY(!mEditor->State.CurrentMap);

        // 1. Settings: keep ingredients and comments in map files.
        {
            // The answer is set up before the action that opens the dialog. A failed QVERIFY
            // inside the lambda leaves the lambda alone, not the test, so the outcome is checked
            // again through Ok() afterwards.
            ModalAnswer answer(QStringLiteral("TForm3"), [](QDialog *d) {
                for (const char *name : {"CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"}) {
                    auto *box = d->findChild<QCheckBox *>(QLatin1String(name));
                    // Each box has to start clear, otherwise the flags checked afterwards could
                    // have been on already and would prove nothing about this dialog.
                    QVERIFY2(box && !box->isChecked(), name);
                    Tick(box);
                }
                Press(d, "Button2");
            });
            QAction *settings = mWindow->findChild<QAction *>(QStringLiteral("N7"));
            QVERIFY(settings);
            settings->trigger();
            QVERIFY2(answer.Ok(), qPrintable(answer.Failure));
        }
        const Settings &s = mEditor->CurrentSettings;
        QVERIFY(s.saveinfoingrs && s.loadinfoingrs && s.savekomments && s.loadkomments);
        {
            QFile store(mConfig.filePath(QStringLiteral("вельмарь/settings.conf")));
            QVERIFY(store.open(QIODevice::ReadOnly));
            const QByteArray text = store.readAll();
            for (const char *line : {"saveinfoingrs=1", "loadinfoingrs=1", "savekomments=1", "loadkomments=1"})
                QVERIFY2(text.contains(line), text.constData());
        }

        // 2. A new map: one unexplored room at the fixed centre.
        ClickButton("SpeedButton3");
        QVERIFY(mPrompts.Asked.isEmpty());
        QCOMPARE(Map().RoomCount(), 1);
        QCOMPARE(QPoint(Map().PositionOf(0).x, Map().PositionOf(0).y), QPoint(333, 275));
        QVERIFY(Map().Rooms[0].Unexplored);
        QVERIFY(!Button("SpeedButton6")->isEnabled());

        // 3. Rooms through the room dialog.
        const QPoint centre(333, 275), south(333, 345), east(403, 275), farEast(473, 275),
            north(473, 205);
        RoomEntry first;
        first.directions = {"ButtonE", "ButtonS"};
        first.number = "1";
        first.fountain = "Удача";
        const Recorded firstDone = RecordRoom(centre, first);
        QVERIFY2(firstDone.Ok, qPrintable(firstDone.Failure));
        QCOMPARE(firstDone.ShownDown, QStringList());
        QTRY_COMPARE(Map().RoomCount(), 3);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        {
            const RoomBody &r = Map().Rooms[0];
            QVERIFY(!r.Unexplored);
            QCOMPARE(r.Corridors, 4 + 16);
            QCOMPARE(r.Number, QString("1"));
            QCOMPARE(r.Fountain, 3);
            // Neighbours lie 70 apart, so south is (333, 275 + 70). The southern room gets index 1
            // and the eastern one 2, although the entry lists east first.
            QCOMPARE(QPoint(Map().PositionOf(1).x, Map().PositionOf(1).y), south);
            QCOMPARE(QPoint(Map().PositionOf(2).x, Map().PositionOf(2).y), east);
            QVERIFY(Map().Rooms[1].Unexplored && Map().Rooms[2].Unexplored);
            // A corridor is linked from both ends: 0 leads south (5) to 1, and 1 leads north (1)
            // back to 0 while still unexplored.
            QCOMPARE(Map().Link(0, 5), 1);
            QCOMPARE(Map().Link(0, 3), 2);
            QCOMPARE(Map().Link(1, 1), 0);
            QCOMPARE(Map().Link(2, 7), 0);
            QCOMPARE(Map().Perexod.size(), 2);
            // Searches the painted viewport itself, so fountain 3 is checked as something the
            // player sees and not just as a number in the model.
            QVERIFY(FindPaintedPicture(Viewport(), DataDir() + QStringLiteral("luck.bmp"), AroundRoom(centre)));
            QVERIFY(Button("SpeedButton6")->isEnabled());
        }

        RoomEntry second;
        second.directions = {"ButtonE"};
        second.golems = "Слабые";
        second.markButton = "SpeedButton2";
        const Recorded secondDone = RecordRoom(east, second);
        QVERIFY2(secondDone.Ok, qPrintable(secondDone.Failure));
        // The way back to room 0 is already pressed when the dialog opens and the entry adds just
        // east, giving 64 + 4 in Corridors below.
        QCOMPARE(secondDone.ShownDown, QStringList({"ButtonW"}));
        QTRY_COMPARE(Map().RoomCount(), 4);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QCOMPARE(Map().Rooms[2].Corridors, 4 + 64);
        QCOMPARE(Map().Rooms[2].Golems, 1);
        QCOMPARE(Map().Rooms[2].Mark, 2);
        QCOMPARE(QPoint(Map().PositionOf(3).x, Map().PositionOf(3).y), farEast);

        RoomEntry third;
        third.directions = {"ButtonN"};
        third.fountain = "Релаксация";
        const Recorded thirdDone = RecordRoom(farEast, third);
        QVERIFY2(thirdDone.Ok, qPrintable(thirdDone.Failure));
        QCOMPARE(thirdDone.ShownDown, QStringList({"ButtonW"}));
        QTRY_COMPARE(Map().RoomCount(), 5);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QCOMPARE(Map().Rooms[3].Corridors, 1 + 64);
        QCOMPARE(Map().Rooms[3].Fountain, 1);
        QCOMPARE(QPoint(Map().PositionOf(4).x, Map().PositionOf(4).y), north);
        QVERIFY(Map().Rooms[4].Unexplored);

        RoomEntry exitRoom;
        exitRoom.exit = true;
        const Recorded exitDone = RecordRoom(south, exitRoom);
        QVERIFY2(exitDone.Ok, qPrintable(exitDone.Failure));
        QCOMPARE(exitDone.ShownDown, QStringList({"ButtonN"}));
        // The exit room's one corridor leads back to room 0, so the count was 5 before and can't
        // show when the dialog's work is done; the wait on SelectedRoom does that. Rooms 0 to 3
        // now hold 2 + 1 + 2 + 2 corridor bits, which gives the 7 pictures below.
        QTRY_COMPARE(Map().RoomCount(), 5);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QVERIFY(Map().Rooms[1].HasExit);
        QVERIFY(!Map().Rooms[1].Unexplored);
        QCOMPARE(Map().Rooms[1].Corridors, 1);
        // one picture for every corridor bit, found neighbour or new
        QCOMPARE(Map().Perexod.size(), 7);

        // 4. Ingredients of the first room: the entry dialog, then the view.
        RoomMenu(centre, "N23121");
        // This dialog isn't modal, so RoomMenu returns with it open and the test works in it
        // directly, without a ModalAnswer.
        auto *entry = mWindow->findChild<QDialog *>(QStringLiteral("TForm5"));
        QVERIFY(entry);
        QTRY_VERIFY(entry->isVisible());
        QVERIFY(!entry->isModal());
        QCOMPARE(mEditor->State.SelectedRoom(), 0);
        auto *memo = entry->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QVERIFY(memo);
        QVERIFY(memo->toPlainText().isEmpty());
        const QString pasted = QStringLiteral("В комнате: Хмель, гагат,\nромашка и ещё хмель.");
        QGuiApplication::clipboard()->setText(pasted);
        memo->setFocus();
        QTest::keySequence(memo, QKeySequence::Paste);
        if (memo->toPlainText() != pasted) // a platform without a clipboard
            memo->insertPlainText(pasted);
        QCOMPARE(memo->toPlainText(), pasted);

        QStringList rows;
        QString total;
        {
            ModalAnswer view(QStringLiteral("TForm8"), [&](QDialog *d) {
                auto *table = d->findChild<QTableWidget *>(QStringLiteral("ValueListEditor1"));
                QVERIFY(table);
                for (int i = 0; i < table->rowCount(); ++i)
                    rows << table->item(i, 0)->text() + QLatin1Char('=') + table->item(i, 1)->text();
                auto *label = d->findChild<QLabel *>(QStringLiteral("Label2"));
                QVERIFY(label);
                total = label->text();
                Press(d, "Button1");
            });
            // This press opens the modal view, so the view's answer has to be in place by now.
            Press(entry, "Button2");
            QVERIFY2(view.Ok(), qPrintable(view.Failure));
        }
        QVERIFY(!entry->isVisible());
        // Both mentions of хмель count, and they come together ahead of the rest although the
        // second is last in the text. The total is 10 + 10 + 80 + 5 = 105.
        QCOMPARE(rows, (QStringList{"хмель=10", "хмель=10", "гагат=80", "ромашка=5"}));
        QCOMPARE(total, QString("105"));
        {
            const RoomBody &r = Map().Rooms[0];
            // The names are kept in the order of the view, joined by a bare carriage return with
            // none at the end. Storing them sets Treasure but has to leave the fountain from stage
            // 3 alone.
            QCOMPARE(r.Ingredients, QString("хмель\rхмель\rгагат\rромашка"));
            QCOMPARE(r.IngredientsCost, 105);
            QCOMPARE(r.Treasure, 1);
            QCOMPARE(r.Golems, 0);
            QCOMPARE(r.Fountain, 3);
            QVERIFY(!r.Selected);
            QVERIFY(FindPaintedPicture(Viewport(), DataDir() + QStringLiteral("ingrs_good.bmp"), AroundRoom(centre)));
        }

        // 5. A comment on the golem room.
        {
            ModalAnswer comment(QStringLiteral("TForm6"), [](QDialog *d) {
                auto *text = d->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"));
                QVERIFY(text);
                QVERIFY(text->toPlainText().isEmpty());
                QTest::mouseClick(text->viewport(), Qt::LeftButton);
                Type(text, QStringLiteral("Слабые големы"));
                // Return makes the line break that the room stores as \r\n and the hint shows as
                // \n.
                QTest::keyClick(text, Qt::Key_Return);
                Type(text, QStringLiteral("у двери"));
                Press(d, "Button1");
            });
            RoomMenu(east, "N11");
            QVERIFY2(comment.Ok(), qPrintable(comment.Failure));
        }
        QCOMPARE(Map().Rooms[2].Comment, QString("Слабые големы\r\nу двери"));
        // the comment is the room's hint in hint mode 2
        ClickButton("SpeedButton10");
        ClickButton("SpeedButton10");
        QCOMPARE(mWindow->HintMode(), 2);
        QCOMPARE(mWindow->RoomHint(2), QString("Слабые големы\nу двери"));
        QVERIFY(mPrompts.Shown.isEmpty());

        // 6. Save the map.
        const QString saved = mFiles.filePath(QStringLiteral("лабиринт.map"));
        mPrompts.FileNames = {saved};
        ClickButton("SpeedButton5");
        QCOMPARE(mPrompts.FileDialogs, 1);
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        // The file is room records and nothing else, with no header, and the unexplored room takes
        // a full record like the others.
        QCOMPARE(QFileInfo(saved).size(), qint64(5 * RecordSize));

        // 7. Archive it: one room is still unexplored, so the program asks.
        QVERIFY(ArchiveEntries().isEmpty());
        mPrompts.Answers = {true};
        ClickButton("SpeedButton11");
        // Neither list has been cleared since the start, so comparing them whole also shows that
        // no earlier stage raised a question or a message.
        QCOMPARE(mPrompts.Asked, QStringList{"Рекомендуется полностью исследовать лабиринт. Сохранить?"});
        QCOMPARE(mPrompts.Shown, QStringList{"Карта сохранена в архив"});
        // The name is the clock's date and time read as if they were UTC, in seconds since the
        // epoch. Converting from local time would make the expected name depend on the machine's
        // time zone.
        const QString archiveName =
            QString::number(QDateTime(mClock.Time.date(), mClock.Time.time(), Qt::UTC).toSecsSinceEpoch())
            + QStringLiteral(".map");
        QCOMPARE(ArchiveEntries(), QStringList{archiveName});
        QCOMPARE(QFileInfo(DataDir() + QStringLiteral("maps/") + archiveName).size(), qint64(5 * RecordSize));
        QCOMPARE(QPoint(Map().PositionOf(0).x, Map().PositionOf(0).y), centre);

        // 8. A later visit: a fresh map with the same first room.
        mPrompts.Asked.clear();
        mPrompts.Shown.clear();
        mPrompts.Answers = {true};
        ClickButton("SpeedButton3");
        QCOMPARE(mPrompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
        QCOMPARE(Map().RoomCount(), 1);
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        RoomEntry again;
        again.directions = {"ButtonE", "ButtonS"};
        // The directions are the same as on the first visit, but there is no number or fountain
        // and the neighbours stay unexplored, so recognition has to manage with less than the
        // archive holds.
        const Recorded againDone = RecordRoom(centre, again);
        QVERIFY2(againDone.Ok, qPrintable(againDone.Failure));
        QCOMPARE(againDone.ShownDown, QStringList());
        QTRY_COMPARE(Map().RoomCount(), 3);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QCOMPARE(Map().Rooms[0].Fountain, 0);
        QVERIFY(Map().Rooms[0].Ingredients.isEmpty());
        QVERIFY(Button("SpeedButton6")->isEnabled());

        // 9. Recognise: the archived labyrinth is found and merged.
        mPrompts.Asked.clear();
        mPrompts.Answers = {true};
        ClickButton("SpeedButton6");
        QCOMPARE(mPrompts.Asked, QStringList{"Карта найдена, подгрузить?"});
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        QCOMPARE(Map().RoomCount(), 5);
        QVERIFY(mEditor->State.ArchiveMerged);
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        // The merge appends: the three rooms drawn on this visit keep indices 0 to 2 and stay the
        // player's own, and the two that were lacking follow as 3 and 4.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!Map().Rooms[i].FromArchive);
        QVERIFY(Map().Rooms[1].Unexplored); // the archived explored room is skipped
        QCOMPARE(QPoint(Map().PositionOf(3).x, Map().PositionOf(3).y), farEast);
        QCOMPARE(QPoint(Map().PositionOf(4).x, Map().PositionOf(4).y), north);
        QVERIFY(Map().Rooms[3].FromArchive && Map().Rooms[4].FromArchive);
        QCOMPARE(Map().Rooms[3].Fountain, 1);
        QVERIFY(Map().Rooms[3].Number.isEmpty());
        // The added rooms have to be joined to the drawn ones from both sides: 3 leads west (7) to
        // 2, and 2, not entered on this visit, now leads east (3) to 3.
        QCOMPARE(Map().Link(3, 7), 2);
        QCOMPARE(Map().Link(2, 3), 3);
        QCOMPARE(Map().Link(3, 1), 4);
        // room 3 is on the map, where a click finds it
        QVERIFY(RoomIsPresent(Map(), 3));
        QCOMPARE(mWindow->View()->HitAt(QPointF(Map().PositionOf(3).x, Map().PositionOf(3).y)).room, 3);
        // a redraw keeps the button disabled for this map
        mWindow->Scene()->RedrawMap(Map());
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        TakeScreenshot(QStringLiteral("walkthrough-merged.png"));

        // 10. The saved file loads back with its rooms, ingredients and comment.
        mPrompts.Asked.clear();
        mPrompts.FileNames = {saved};
        ClickButton("SpeedButton4");
        // Loading asks nothing here, unlike the new map in stage 8, although the merged map was
        // never saved.
        QVERIFY(mPrompts.Asked.isEmpty());
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        QCOMPARE(Map().RoomCount(), 5);
        QVERIFY(!mEditor->State.ArchiveMerged);
        QVERIFY(Button("SpeedButton6")->isEnabled());
        for (const RoomBody &r : Map().Rooms)
            QVERIFY(!r.FromArchive && !r.Selected);
        const RoomBody &r0 = Map().Rooms[0];
        QCOMPARE(r0.Number, QString("1"));
        QCOMPARE(r0.Fountain, 3);
        QCOMPARE(r0.Corridors, 20);
        QCOMPARE(r0.Ingredients, QString("хмель\rхмель\rгагат\rромашка"));
        QCOMPARE(r0.IngredientsCost, 105);
        QCOMPARE(r0.Treasure, 1);
        QCOMPARE(Map().Rooms[2].Comment, QString("Слабые големы\r\nу двери"));
        QCOMPARE(Map().Rooms[2].Golems, 1);
        QCOMPARE(Map().Rooms[2].Mark, 2);
        QVERIFY(Map().Rooms[1].HasExit);
        QVERIFY(Map().Rooms[4].Unexplored);
        QCOMPARE(Map().Link(0, 3), 2);
        QCOMPARE(Map().Link(0, 5), 1);
        QCOMPARE(Map().Link(3, 1), 4);
        QCOMPARE(Map().Perexod.size(), 7); // rebuilt from every room's mask

        // 11. Drag the map aside with the hand and reopen the golem room: the
        // dialog shows what was stored, and "Готово" keeps it.
        ClickButton("SpeedButton1");
        QVERIFY(mWindow->HandMode());
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, centre);
        // The test sends no move event between press and release, so the whole shift has to be in
        // place after the release: room 0 goes from x 333 to 93.
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, centre - QPoint(240, 0));
        QCOMPARE(QPoint(Map().PositionOf(0).x, Map().PositionOf(0).y), centre - QPoint(240, 0));
        ClickButton("SpeedButton1");
        QVERIFY(!mWindow->HandMode());
        QString golemsShown;
        bool markShown = false;
        {
            ModalAnswer answer(QStringLiteral("TForm2"), [&](QDialog *d) {
                // What the dialog shows is copied out before Button15 closes it, because its
                // widgets may not outlast it.
                for (QRadioButton *b : d->findChild<QWidget *>(QStringLiteral("RadioGroup1"))->findChildren<QRadioButton *>())
                    if (b->isChecked())
                        golemsShown = b->text();
                markShown = d->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->isChecked();
                TakeScreenshot(QStringLiteral("walkthrough-room-dialog.png"));
                Press(d, "Button15");
            });
            // Rooms move with the map, so room 2 is now hit at x 403 - 240 = 163.
            DoubleClick(east - QPoint(240, 0));
            QVERIFY2(answer.Ok(), qPrintable(answer.Failure));
        }
        QCOMPARE(golemsShown, QString("Слабые"));
        QVERIFY(markShown);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1);
        // Accepting the dialog applies the stored corridors a second time. That has to find rooms
        // 0 and 3 as the neighbours and add nothing, so the count stays at 5.
        QCOMPARE(Map().RoomCount(), 5);
        QCOMPARE(Map().Rooms[2].Corridors, 4 + 64);
        QCOMPARE(Map().Rooms[2].Golems, 1);
        QCOMPARE(Map().Rooms[2].Mark, 2);
        QCOMPARE(Map().Rooms[2].Comment, QString("Слабые големы\r\nу двери"));
        QVERIFY(mPrompts.Shown.isEmpty());
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it.
QTEST_MAIN(WalkthroughTest)
#include "tst_walkthrough.moc"
