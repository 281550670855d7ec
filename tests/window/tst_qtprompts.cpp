/*
 * Drives modal message boxes from inside the calls that open them. A prompt call blocks in the
 * box's own event loop, so each test first queues an action with WhenBoxShows, then makes the
 * call. The action runs in that loop, copies what it needs from the box into the test's locals and
 * closes the box, which lets the call return. The checks follow, on the copied values and the
 * returned answer. The last test opens no box and reads translated labels from widgets it builds
 * itself.
 */
#include "window/qtprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// One code unit from U+0400 to U+04FF is enough, so mixed text passes; an empty string gives
// false.
bool HasCyrillic(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

// Runs `act` on the message box once it is shown.
void WhenBoxShows(std::function<void(QMessageBox &)> act)
{
    // A zero timer fires once an event loop runs, here the one the box starts. If the active modal
    // widget is missing or is no message box, the wait is queued again. The lambda holds its own
    // copy of `act`, which therefore outlives this call.
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            WhenBoxShows(act);
            return;
        }
        act(*box);
    });
}

} // namespace

class TestQtPrompts : public QObject
{
    Q_OBJECT

private slots:
    // Both kinds of question: a confirmation (question icon) and advice the
    // player may take or leave (information icon), with the same answers.
    void question_namesItsAnswersInRussian_data()
    {
        QTest::addColumn<bool>("advice");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("answer");
        for (bool advice : {false, true}) {
            const char *kind = advice ? "information box, " : "confirmation, ";
            QTest::addRow("%syes", kind) << advice << "&Да" << true;
            QTest::addRow("%sno", kind) << advice << "&Нет" << false;
            // An empty `press` stands for the Escape key, which must count as a refusal in both
            // kinds of box.
            QTest::addRow("%sescape", kind) << advice << "" << false;
        }
    }
    void question_namesItsAnswersInRussian()
    {
        QFETCH(bool, advice);
        QFETCH(QString, press);
        QFETCH(bool, answer);
        QWidget window;
        window.show();
        QtPrompts prompts(&window);
        QStringList texts;
        QString byDefault;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenBoxShows([&](QMessageBox &box) {
            icon = box.icon();
            for (QAbstractButton *b : box.buttons())
                texts << b->text();
            // A box may have no default button; the empty string then fails the comparison below
            // instead of a null pointer being followed.
            byDefault = box.defaultButton() ? box.defaultButton()->text() : QString();
            if (press.isEmpty()) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *b : box.buttons())
                if (b->text() == press)
                    b->click();
        });
        const QString text = QStringLiteral("Рекомендуется полностью исследовать лабиринт. Сохранить?");
        QCOMPARE(advice ? prompts.InformationQuestion(text) : prompts.Question(text), answer);
        QCOMPARE(icon, advice ? QMessageBox::Information : QMessageBox::Question);
        // The order of buttons in a box depends on the platform's style, so the texts are sorted
        // before they are compared.
        texts.sort();
        QCOMPARE(texts, (QStringList{"&Да", "&Нет"}));
        QCOMPARE(byDefault, QStringLiteral("&Нет"));
    }

    // The found map is shown beside the question: its rooms drawn around
    // the centre point, brown where explored.
    void questionAboutMap_showsTheMap()
    {
        QTemporaryDir dir;
        QByteArray record(808, '\0');
        qToLittleEndian<qint32>(333, record.data());
        qToLittleEndian<qint32>(275, record.data() + 4);
        QFile file(dir.filePath("1.map"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(record) == 808);
        // Closing writes out buffered bytes before the prompt opens the file by name.
        file.close();
        QWidget window;
        window.show();
        QtPrompts prompts(&window);
        QImage shown;
        WhenBoxShows([&](QMessageBox &box) {
            shown = box.iconPixmap().toImage();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        QVERIFY(!prompts.QuestionAboutMap(QStringLiteral("Карта найдена, подгрузить?"), file.fileName()));
        QCOMPARE(shown.size(), QSize(144, 108));
        // (72, 54) is the middle of the 144 by 108 picture, where the single room lies; (10, 54)
        // is 62 pixels to its left, on bare background.
        QCOMPARE(shown.pixelColor(72, 54), QColor(150, 100, 50));
        QCOMPARE(shown.pixelColor(10, 54), QColor(Qt::white));
    }

    // Messages and questions open centred on the window, frame on frame.
    void boxes_openCentredOnTheirWindow()
    {
        // Fixed in size like the main window: a window manager frames it
        // as it frames the boxes, with no grip to resize it.
        QWidget window;
        window.move(130, 90);
        window.setFixedSize(661, 521);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtPrompts prompts(&window);
        QList<QRect> frames;
        for (int box = 0; box < 2; ++box) {
            WhenBoxShows([&](QMessageBox &shown) {
                // A window manager frames a window a moment after it is shown.
                QTest::qWaitForWindowExposed(&shown);
                QWindow *handle = shown.windowHandle();
                // The result is not checked: where no frame is ever added, the two rectangles stay
                // equal and the test goes on after 500 ms.
                QTest::qWaitFor([&] { return handle->frameGeometry() != handle->geometry(); }, 500);
                frames << handle->frameGeometry();
                QTest::keyClick(&shown, Qt::Key_Escape);
            });
            if (box == 0)
                prompts.Information(QStringLiteral("Карта сохранена в архив"));
            else
                prompts.Question(QStringLiteral("Удалить комнату?"));
        }
        QCOMPARE(frames.size(), 2);
        for (const QRect &frame : frames) {
            const QPoint off = frame.center() - window.windowHandle()->frameGeometry().center();
            // QRect::center() rounds to whole pixels, so one pixel off is allowed. A width of 661
            // from x = 130 has its centre at 460, while a width of 300 from x = 310 has it at 459.
            QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                     qPrintable(QStringLiteral("off the centre by %1, %2").arg(off.x()).arg(off.y())));
        }
    }

    void qtOwnWindows_speakRussian()
    {
        // Must come before the dialogs are built, as they take their button and label texts from
        // the translations installed by then.
        QVERIFY2(InstallQtRussianTexts(*QApplication::instance()),
                 "Qt's Russian translations are not installed");
        QFileDialog dialog;
        // A native dialog would bring the system's own labels, not Qt's translated ones.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                           QFileDialog::Reject})
            QVERIFY2(HasCyrillic(dialog.labelText(label)), qPrintable(dialog.labelText(label)));
        QMessageBox box(QMessageBox::Information, "", "", QMessageBox::Cancel);
        QVERIFY2(HasCyrillic(box.button(QMessageBox::Cancel)->text()),
                 qPrintable(box.button(QMessageBox::Cancel)->text()));
    }
};

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
