/*
 * Tests how the comment dialog moves text between its edit box and the selected room. Showing the
 * dialog loads the room's comment, and closing it stores the text back, with line ends turned from
 * LF into CR LF. Which room is meant depends on the Selected flag at that moment, so tests reuse
 * one dialog and move the flag between showings.
 */
#include "dialogs/commentdialog.h"
#include "model/appstate.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class TestCommentDialog : public QObject
{
    Q_OBJECT

    AppState state;

    // Goes through CurrentMap each time, so it follows the new map that init() creates.
    RoomBody &room(int i) { return state.CurrentMap->Rooms[i]; }

private slots:
    // Each test starts with two rooms without comments, the second one selected.
    void init()
    {
        TMap &map = state.CreateMap();
        map.AddRoomRecord(false);
        map.AddRoomRecord(false);
        room(1).Selected = true;
    }

    void closing_storesTextWithCrLf_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Закрыть") << "button";
        QTest::newRow("close icon") << "icon";
        QTest::newRow("Escape") << "escape";
    }
    // The three ways out must all store the text; none of them cancels the edit.
    void closing_storesTextWithCrLf()
    {
        QFETCH(QString, how);
        CommentDialog dialog(state);
        dialog.show();
        auto *text = dialog.findChild<QPlainTextEdit *>("RichEdit1");
        QCOMPARE(text->toPlainText(), QString());
        text->setPlainText("первая\nвторая\nтретья");
        if (how == "button")
            QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        else if (how == "icon")
            dialog.close();
        else
            QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // The edit box separates lines with a bare LF, while the room holds CR LF.
        QCOMPARE(room(1).Comment, QString("первая\r\nвторая\r\nтретья"));
        QCOMPARE(room(0).Comment, QString());
    }

    void showing_showsStoredLinesBack()
    {
        room(1).Comment = "a\r\nb\r\nc";
        CommentDialog dialog(state);
        dialog.show();
        QCOMPARE(dialog.findChild<QPlainTextEdit *>("RichEdit1")->toPlainText(), QString("a\nb\nc"));
        dialog.close();
        // Showing and closing without an edit must not double the CR or alter the text.
        QCOMPARE(room(1).Comment, QString("a\r\nb\r\nc"));
        QVERIFY(room(1).Selected);
    }

    void roomWithoutComment_opensEmptyAfterAnotherRoom()
    {
        room(1).Comment = "note";
        CommentDialog dialog(state);
        dialog.show();
        dialog.close();
        room(1).Selected = false;
        room(0).Selected = true;
        dialog.show();
        // The old text must be gone by now, as closing would otherwise store "note" in room 0.
        QCOMPARE(dialog.findChild<QPlainTextEdit *>("RichEdit1")->toPlainText(), QString());
        dialog.close();
        QCOMPARE(room(0).Comment, QString());
        QCOMPARE(room(1).Comment, QString("note"));
    }

    void noSelectedRoom_keepsLastTextAndStoresNothing()
    {
        room(1).Comment = "note";
        CommentDialog dialog(state);
        dialog.show();
        dialog.close();
        room(1).Selected = false;
        // Differs from the text in the box, so the checks below can tell that showing did not
        // reload it and closing did not overwrite it.
        room(1).Comment = "changed elsewhere";
        dialog.show();
        QCOMPARE(dialog.findChild<QPlainTextEdit *>("RichEdit1")->toPlainText(), QString("note"));
        dialog.close();
        QCOMPARE(room(1).Comment, QString("changed elsewhere"));
    }
};

QTEST_MAIN(TestCommentDialog)
#include "tst_commentdialog.moc"
