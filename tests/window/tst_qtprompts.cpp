#include "window/qtprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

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
    void question_namesItsAnswersInRussian_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << "&Да" << true;
        QTest::newRow("no") << "&Нет" << false;
        QTest::newRow("escape") << "" << false;
    }
    void question_namesItsAnswersInRussian()
    {
        QFETCH(QString, press);
        QFETCH(bool, answer);
        QWidget window;
        window.show();
        QtPrompts prompts(&window);
        QStringList texts;
        QString byDefault;
        WhenBoxShows([&](QMessageBox &box) {
            for (QAbstractButton *b : box.buttons())
                texts << b->text();
            byDefault = box.defaultButton() ? box.defaultButton()->text() : QString();
            if (press.isEmpty()) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *b : box.buttons())
                if (b->text() == press)
                    b->click();
        });
        QCOMPARE(prompts.Question(QStringLiteral("Удалить комнату?")), answer);
        texts.sort();
        QCOMPARE(texts, (QStringList{"&Да", "&Нет"}));
        QCOMPARE(byDefault, QStringLiteral("&Нет"));
    }

    void qtOwnWindows_speakRussian()
    {
        QVERIFY2(InstallQtRussianTexts(*QApplication::instance()),
                 "Qt's Russian translations are not installed");
        QFileDialog dialog;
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
