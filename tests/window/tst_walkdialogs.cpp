// A walk as a player through the dialogs and menus, with real keys and
// clicks on the real window: the comment dialog's focus, the room dialog's
// keys, the menus' letters, the archive folder chooser, the message box and
// the statistics window.
#include "playerwalk.h"

#include "menutext.h"

#include "dialogs/folderdialog.h"
#include "dialogs/statisticsdialog.h"
#include "window/qtprompts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

QString FocusName(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

} // namespace

class WalkDialogsTest : public PlayerWalkFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { PrepareFolders(); }

    void cleanup() { mEditor.reset(); }

    // Eight rounds of open, type, close on two rooms keep eight texts: the
    // text field has the keyboard every time the dialog opens.
    void comment_eachOpeningTakesTheTypedText()
    {
        Start();
        InRoomDialog(At(0), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Button15")), Qt::LeftButton);
        });
        QCOMPARE(Map().RoomCount(), 2);
        for (int round = 0; round < 8; ++round) {
            const int room = round % 2;
            const QString text = QStringLiteral("заметка %1").arg(round);
            QString focused;
            ModalAct answer(QStringLiteral("TForm6"), [&](QWidget *d) {
                focused = FocusName(d);
                // Replaces what the field holds, if the keys go there.
                d->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->selectAll();
                TypeInto(d, text);
                if (d->isVisible())
                    QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Button1")), Qt::LeftButton);
            });
            RoomMenu(At(room), "N11");
            QVERIFY(answer.Done());
            QCOMPARE(focused, QStringLiteral("RichEdit1"));
            QCOMPARE(Map().Rooms[size_t(room)].Comment, text);
        }
    }

    // Return confirms the room dialog as "Готово" does, Escape cancels, and
    // opened again it has the focus in its first field, not on "Готово".
    void roomDialog_returnConfirms_escapeCancels_focusStartsInTheFirstField()
    {
        Start();
        QString focused;
        InRoomDialog(At(0), [&](QWidget *d) {
            focused = FocusName(d);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonS")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        QCOMPARE(focused, QStringLiteral("Edit1"));
        QCOMPARE(Map().RoomCount(), 2);
        QVERIFY(!Map().Rooms[0].Unexplored);

        // Confirmed with the button this time; opened again, the focus is
        // back in the number field, and Escape leaves the room as it was.
        InRoomDialog(At(0), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Button15")), Qt::LeftButton);
        });
        InRoomDialog(At(0), [&](QWidget *d) {
            focused = FocusName(d);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Escape);
        }, false);
        QCOMPARE(focused, QStringLiteral("Edit1"));
        QCOMPARE(Map().RoomCount(), 2);
        QCOMPARE(Map().Rooms[0].Corridors, qint32(DirectionBit(5)));
    }

    // Alt and an underlined letter open a menu, F10 the first one; every
    // menu and item has its letter.
    void menus_haveAccelerators_andF10OpensTheFirst()
    {
        Start();
        QMenuBar *bar = mWindow->menuBar();
        for (QAction *top : bar->actions()) {
            QVERIFY2(top->text().contains(QLatin1Char('&')), qPrintable(top->text()));
            if (QMenu *menu = top->menu())
                for (QAction *item : menu->actions())
                    QVERIFY2(item->isSeparator() || item->text().contains(QLatin1Char('&')), qPrintable(item->text()));
        }
        auto *file = mWindow->findChild<QMenu *>(QStringLiteral("N1"));
        QVERIFY(file);
        QCOMPARE(WithoutAccelerator(file->title()), QStringLiteral("Файл"));
        QTest::keyClick(mWindow, Qt::Key_F10);
        QTRY_VERIFY(file->isVisible());
        file->hide();
        QTRY_VERIFY(!file->isVisible());
        bar->setActiveAction(nullptr);
        auto *edit = mWindow->findChild<QMenu *>(QStringLiteral("NEdit"));
        QVERIFY(edit);
        // Alt+П: "Правка".
        QTest::sendKeyEvent(QTest::Click, mWindow, Qt::Key(QChar(u'П').unicode()), QStringLiteral("п"), Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        edit->hide();
    }

    // "Папка архива" opens the chooser at the archive folder of the moment,
    // and the chooser is the program's own, in Russian.
    void archiveFolderChooser_startsAtTheArchive_inRussian()
    {
        Start();
        const QString chosen = mFiles.filePath(QStringLiteral("архив"));
        QVERIFY(QDir().mkpath(chosen));
        mPrompts.Folders = {chosen};
        mPrompts.FolderStarts.clear();
        ModalAct settings(QStringLiteral("TForm3"), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ArchiveFolderButton")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ArchiveFolderButton")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
        });
        mWindow->findChild<QAction *>(QStringLiteral("N7"))->trigger();
        QVERIFY(settings.Done());
        QCOMPARE(mPrompts.FolderStarts.size(), 2);
        QCOMPARE(QDir::cleanPath(mPrompts.FolderStarts[0]), QDir::cleanPath(DataDir() + QStringLiteral("maps")));
        QCOMPARE(QDir::cleanPath(mPrompts.FolderStarts[1]), QDir::cleanPath(chosen));

        // The window's own chooser, opened there; Escape cancels it.
        QtPrompts prompts(mWindow);
        QString openedAt;
        QStringList texts;
        bool headerHidden = false;
        ModalAct chooser(QStringLiteral("FolderDialog"), [&](QWidget *d) {
            openedAt = static_cast<FolderDialog *>(d)->Folder();
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                texts << WithoutAccelerator(b->text());
            for (QLabel *l : d->findChildren<QLabel *>())
                texts << WithoutAccelerator(l->text());
            const auto *tree = d->findChild<QTreeView *>(QStringLiteral("FolderTree"));
            headerHidden = tree && tree->isHeaderHidden();
            KeyInto(d, Qt::Key_Escape);
        });
        QCOMPARE(prompts.Folder(QStringLiteral("Укажите папку архива карт"), chosen), QString());
        QVERIFY(chooser.Done());
        QCOMPARE(openedAt, QDir::cleanPath(chosen));
        QVERIFY(headerHidden); // no column titles, no dates: nothing of the system's words
        texts.removeAll(QString());
        QCOMPARE(texts, (QStringList{"Выбрать", "Отмена", "Папка:"}));
    }

    // Small things: the message box's title has room and its button is
    // Russian; the statistics keep a name with its number and reopen where
    // they were left.
    void smallThings_messageBoxAndStatisticsWindow()
    {
        Start();
        QtPrompts prompts(mWindow);
        QString button;
        int width = 0;
        ModalAct box(QString(), [&](QWidget *d) {
            if (auto *message = qobject_cast<QMessageBox *>(d)) {
                button = message->button(QMessageBox::Ok)->text();
                width = message->width();
            }
            KeyInto(d, Qt::Key_Return);
        });
        prompts.Information(QStringLiteral("Пути нет"));
        QVERIFY(box.Done());
        QCOMPARE(button, QStringLiteral("ОК"));
        QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Вельмарь")) + 140,
                 qPrintable(QString::number(width)));

        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        QTest::keyClick(mWindow, Qt::Key_I, Qt::ControlModifier);
        StatisticsDialog *stats = mWindow->Statistics();
        QVERIFY(stats);
        QTRY_VERIFY(stats->isVisible());
        QVERIFY(stats->findChild<QLabel *>(QStringLiteral("StatFountains"))->text().contains(QStringLiteral("возбуждение\u00A00")));
        const QPoint moved = stats->pos() + QPoint(-37, 23);
        stats->move(moved);
        stats->close();
        QTRY_VERIFY(!stats->isVisible());
        QTest::keyClick(mWindow, Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY(stats->isVisible());
        QCOMPARE(stats->pos(), moved);
    }
};

QTEST_MAIN(WalkDialogsTest)
#include "tst_walkdialogs.moc"
