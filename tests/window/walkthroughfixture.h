// What the player's sessions through the real window share: a real editor
// on a private copy of the data folder with an empty archive, real clicks
// on its toolbar, map and room menu, and an answer to a modal dialog once
// it comes up.
#pragma once

#include "editoronfolders.h"

#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

constexpr int RecordSize = 808;

// Answers one modal dialog from the event loop. It polls until the dialog
// named `name` is the active modal widget and then runs `act` on it once. A
// dialog that never shows, or that `act` leaves open, is closed when the
// time is up and the miss is kept in Failure, so a test fails instead of
// hanging in exec().
class ModalAnswer : public QObject
{
public:
    ModalAnswer(const QString &name, std::function<void(QDialog *)> act, int timeoutMs = 5000)
        : mName(name), mAct(std::move(act))
    {
        mDeadline.start();
        mTimeout = timeoutMs;
        connect(&mPoll, &QTimer::timeout, this, &ModalAnswer::Poll);
        mPoll.start(20);
    }

    bool Answered = false;
    QString Failure;

    // Shown, answered and closed again.
    bool Ok() const { return Answered && Failure.isEmpty() && mDialog && !mDialog->isVisible(); }

private:
    void Poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!Answered) {
            if (dialog && dialog->objectName() == mName && dialog->isVisible()) {
                Answered = true;
                mDialog = dialog;
                mAct(dialog);
            }
        } else if (!mDialog || !mDialog->isVisible()) {
            mPoll.stop();
            return;
        }
        if (mDeadline.elapsed() > mTimeout) {
            mPoll.stop();
            Failure = Answered ? mName + QStringLiteral(" was left open")
                               : mName + QStringLiteral(" never showed as a modal dialog");
            while (QWidget *open = QApplication::activeModalWidget()) {
                if (auto *d = qobject_cast<QDialog *>(open))
                    d->reject();
                else
                    open->close();
                QCoreApplication::processEvents();
                if (open == QApplication::activeModalWidget())
                    break;
            }
        }
    }

    QString mName;
    std::function<void(QDialog *)> mAct;
    QPointer<QDialog> mDialog;
    QTimer mPoll;
    QElapsedTimer mDeadline;
    int mTimeout = 5000;
};

// A check box or a choice is pressed on its indicator, which lies at the
// left whatever the control's width.
inline void Tick(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline QRadioButton *Choice(QWidget *dialog, const char *group, const QString &text)
{
    auto *box = dialog->findChild<QWidget *>(QLatin1String(group));
    if (!box)
        return nullptr;
    for (QRadioButton *b : box->findChildren<QRadioButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Types text key by key; QTest::keyClicks knows Latin-1 keys only.
inline void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void Press(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the player sets in the room dialog.
struct RoomEntry
{
    QStringList directions;      // direction buttons to press
    QString number;              // typed into the number field when not empty
    const char *markButton = nullptr;
    QString golems;              // a choice of "Големы", empty: leave it
    QString fountain;            // a choice of "Фонтаны", empty: leave it
    bool exit = false;           // tick "В комнате есть выход из лабиринта"
};

struct WalkthroughFixture : EditorOnFolders
{
    QToolButton *Button(const char *name)
    {
        return mWindow->findChild<QToolButton *>(QLatin1String(name));
    }
    void ClickButton(const char *name)
    {
        QToolButton *button = Button(name);
        QVERIFY2(button, name);
        QVERIFY2(button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // What the room dialog showed and did when a room was recorded.
    struct Recorded
    {
        bool Ok = false;          // shown, filled, confirmed and closed
        QString Failure;          // why not, when not
        QStringList ShownDown;    // direction buttons already down when shown
    };

    // Double-clicks the room at `p`, fills the room dialog as `entry` says
    // and presses "Готово". The caller checks what came of it.
    Recorded RecordRoom(const QPoint &p, const RoomEntry &entry, const QString &shot = {})
    {
        Recorded recorded;
        bool numberFieldMissing = false;
        ModalAnswer answer(QStringLiteral("TForm2"), [&](QDialog *d) {
            for (const char *name : {"ButtonN", "ButtonNE", "ButtonE", "ButtonSE", "ButtonS",
                                     "ButtonSW", "ButtonW", "ButtonNW"})
                if (auto *b = d->findChild<QToolButton *>(QLatin1String(name)); b && b->isChecked())
                    recorded.ShownDown << QLatin1String(name);
            for (const QString &name : entry.directions)
                Press(d, qPrintable(name));
            if (!entry.number.isEmpty()) {
                auto *field = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
                numberFieldMissing = !field;
                if (field) {
                    QTest::mouseClick(field, Qt::LeftButton);
                    Type(field, entry.number);
                }
            }
            if (entry.markButton)
                Press(d, entry.markButton);
            if (!entry.golems.isEmpty())
                Tick(Choice(d, "RadioGroup1", entry.golems));
            if (!entry.fountain.isEmpty())
                Tick(Choice(d, "RadioGroup2", entry.fountain));
            if (entry.exit)
                Tick(d->findChild<QCheckBox *>(QStringLiteral("CheckBox2")));
            if (!shot.isEmpty())
                TakeScreenshot(shot);
            Press(d, "Button15");
        });
        DoubleClick(p);
        recorded.Ok = answer.Ok() && !numberFieldMissing;
        recorded.Failure = numberFieldMissing ? QStringLiteral("the number field Edit1 is missing") : answer.Failure;
        return recorded;
    }

    // Writes a picture of the whole screen when VELMAR_SCREENSHOT_DIR names a
    // folder; only meaningful on a real X server.
    static void TakeScreenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMAR_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QVERIFY(screen->grabWindow(0).save(QDir(folder).filePath(name)));
    }

    QStringList ArchiveEntries() const
    {
        return QDir(DataDir() + QStringLiteral("maps")).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // In initTestCase: the settings store in a folder of the test's own,
    // and a private copy of the data folder.
    void InitCase()
    {
        QVERIFY(mConfig.isValid());
        QVERIFY(mData.isValid());
        QVERIFY(mFiles.isValid());
        // Before anything opens the settings store: it then lives in mConfig.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        // A private copy of the shipped data folder with an empty archive.
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
        const QStringList files = shipped.entryList(QDir::Files);
        QVERIFY(files.contains(QStringLiteral("ingrs.txt")));
        for (const QString &file : files)
            QVERIFY(QFile::copy(shipped.filePath(file), mData.filePath(file)));
        QVERIFY(QDir(mData.path()).mkdir(QStringLiteral("maps")));
    }
};
