/*
 * Tests SettingsDialog together with SettingsModel and the stored settings file. The model works
 * on a Settings object owned by the test, so a change made in the dialog or through the model can
 * be read there at once, while the file is written when the dialog closes. showSettings fills the
 * controls; applySettings starts or stops the autosave timer and emits settingsApplied. Folder
 * questions are answered from a scripted queue. The tests share one temporary configuration
 * directory, and the store in it is deleted before each of them.
 */
#include "dialogs/settingsdialog.h"
#include "settings/settingsmodel.h"
#include "scriptedprompts.h"
#include "settings/settings.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestSettingsDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir configHome;
    const QString dataDir = QStringLiteral("/opt/velmar/data/");
    ScriptedPrompts prompts;

    // Asks QSettings for the file name instead of building it, so the tests follow the location Qt
    // derives from XDG_CONFIG_HOME. The two names have to match those under which the settings are
    // stored.
    static QString StorePath()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("вельмарь"),
                         QStringLiteral("settings")).fileName();
    }
    static QTimer *Timer(QDialog &d) { return d.findChild<QTimer *>("Timer1"); }
    static QAbstractSpinBox *Spin(QDialog &d) { return d.findChild<QAbstractSpinBox *>("SpinEdit1"); }
    static QString SpinText(QDialog &d) { return Spin(d)->findChild<QLineEdit *>()->text(); }
    // Writes straight into the inner editor. QLineEdit::setText does not consult a validator, so a
    // text such as "abc" gets in even if typing it would be refused.
    static void SetSpinText(QDialog &d, const QString &text)
    {
        Spin(d)->findChild<QLineEdit *>()->setText(text);
    }
    // QLineEdit's own cursorRect is protected; the input method query gives the rectangle
    // publicly, in the editor's coordinates and with sideways scrolling taken into account.
    static QRect CursorRect(QLineEdit *edit)
    {
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    }
    // Delivers the event directly and at once, so the handling of lost focus can be tested on a
    // dialog that was not shown.
    static void FocusOut(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
    // The tests rely on a button's place in the group being the roomhelp value: 2 is the third
    // button.
    static QRadioButton *HintChoice(QDialog &d, int mode)
    {
        return d.findChild<QGroupBox *>("RadioGroup1")->findChildren<QRadioButton *>().value(mode);
    }
    static void Close(QDialog &d) { QTest::mouseClick(d.findChild<QPushButton *>("Button2"), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        QVERIFY(configHome.isValid());
        // Has to come before the first QSettings object, since Qt works out its paths once and
        // remembers them. It keeps the real user's settings out of the tests.
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    }
    void init()
    {
        // Runs before each test and each data row. Without the file LoadSettings gives defaults,
        // and the fresh prompts object drops folder answers left in the queue.
        QFile::remove(StorePath());
        prompts = ScriptedPrompts();
    }

    void firstStart_defaultsShownAndAppliedStoreUntouchedUntilClose()
    {
        Settings settings = LoadSettings(dataDir);
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        QSignalSpy numbering(&model, &SettingsModel::AutonumerationChanged);
        QSignalSpy kompas(&model, &SettingsModel::ShowKompasChanged);
        QSignalSpy applied(&dialog, &SettingsDialog::settingsApplied);
        dialog.showSettings();
        dialog.applySettings();
        QVERIFY(!Timer(dialog)->isActive());
        QCOMPARE(applied.count(), 1);
        QCOMPARE(numbering.count(), 0);
        QCOMPARE(kompas.count(), 0);
        QCOMPARE(SpinText(dialog), QString("5"));
        // Autosave is off by default, so the interval, the folder field and the folder button stay
        // disabled until CheckBox1 is ticked.
        QVERIFY(!Spin(dialog)->isEnabled());
        auto *folder = dialog.findChild<QLineEdit *>("Edit1");
        QCOMPARE(folder->text(), dataDir);
        QCOMPARE(folder->toolTip(), dataDir);
        QCOMPARE(folder->cursorPosition(), 0); // the path shows from its beginning
        QVERIFY(!folder->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton *>("Button3")->isEnabled());
        QVERIFY(HintChoice(dialog, 0)->isChecked());
        // Neither showing nor applying writes the file; the close button below creates it and
        // applies a second time.
        QVERIFY(!QFile::exists(StorePath()));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));

        dialog.show();
        Close(dialog);
        QVERIFY(!dialog.isVisible());
        QVERIFY(QFile::exists(StorePath()));
        QCOMPARE(applied.count(), 2);
        // Loaded with a different data directory: getting dataDir back proves that the path came
        // from the file and not from a default built out of the argument.
        const Settings stored = LoadSettings(QStringLiteral("/elsewhere/"));
        QCOMPARE(stored.ASPath, dataDir);
        QCOMPARE(stored.saveinterval, QString("5"));
    }

    // Stored settings are shown as they are: the model, which already holds
    // them, announces nothing; the autosave timer runs.
    void storedSettings_shownAndTimerRuns()
    {
        Settings settings;
        settings.autosave = true;
        settings.saveinterval = "10";
        settings.autonumeration = true;
        settings.showkompas = true;
        settings.roomhelp = 2;
        settings.loadkomments = true;
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        QSignalSpy numbering(&model, &SettingsModel::AutonumerationChanged);
        QSignalSpy kompas(&model, &SettingsModel::ShowKompasChanged);
        QSignalSpy hint(&model, &SettingsModel::RoomHelpChanged);
        dialog.showSettings();
        dialog.applySettings();
        QCOMPARE(numbering.count() + kompas.count() + hint.count(), 0);
        QVERIFY(dialog.findChild<QCheckBox *>("CheckBox3")->isChecked());
        QVERIFY(dialog.findChild<QCheckBox *>("CheckBox2")->isChecked());
        QVERIFY(HintChoice(dialog, 2)->isChecked());
        QVERIFY(Spin(dialog)->isEnabled());
        QVERIFY(dialog.findChild<QPushButton *>("Button3")->isEnabled());
        QVERIFY(dialog.findChild<QCheckBox *>("CheckBox7")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>("CheckBox6")->isChecked());
        QVERIFY(Timer(dialog)->isActive());
        QCOMPARE(Timer(dialog)->interval(), 600000);
        // Filling the controls must not write their starting states back over the stored values.
        QVERIFY(settings.autosave && settings.loadkomments && settings.roomhelp == 2);
    }

    void intervalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterFocusOut");
        QTest::addColumn<int>("timerMs");
        // Text that is no number stays as typed, also in the store, and the timer falls back to
        // the shortest interval, 1 minute.
        QTest::newRow("not a number: untouched, one minute") << "abc" << "abc" << 60000;
        // The range is 1 to 360 minutes: 999 is cut to 360, or 21600000 ms, and the 0 of the next
        // row is raised to 1.
        QTest::newRow("above the range") << "999" << "360" << 360 * 60000;
        QTest::newRow("zero") << "0" << "1" << 60000;
        QTest::newRow("in range") << "7" << "7" << 7 * 60000;
    }
    void intervalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, afterFocusOut);
        QFETCH(int, timerMs);
        Settings settings;
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        // Autosave has to be on, or applySettings would leave the timer stopped.
        dialog.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
        SetSpinText(dialog, text);
        // The text goes into the settings as it changes, before any range check; the correction
        // comes with the loss of focus.
        QCOMPARE(settings.saveinterval, text);
        FocusOut(Spin(dialog));
        QCOMPARE(SpinText(dialog), afterFocusOut);
        QCOMPARE(settings.saveinterval, afterFocusOut);
        dialog.applySettings();
        QCOMPARE(Timer(dialog)->interval(), timerMs);
        dialog.show();
        Close(dialog);
        QCOMPARE(LoadSettings(dataDir).saveinterval, afterFocusOut);
    }

    void intervalField_typingLimitedToThreeCharacters_storedTextKeptWhole()
    {
        Settings settings;
        settings.saveinterval = "1000";
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        QCOMPARE(SpinText(dialog), QString("1000"));
        // The field is emptied so that typing starts from nothing, and autosave is ticked because
        // the spin box is disabled without it. The fourth key of "1234" has no effect, and one
        // step up turns 123 into 124.
        SetSpinText(dialog, QString());
        dialog.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
        QTest::keyClicks(Spin(dialog), "1234");
        QCOMPARE(SpinText(dialog), QString("123"));
        Spin(dialog)->stepUp();
        QCOMPARE(settings.saveinterval, QString("124"));
    }

    // Three typed characters stay in view: the text is not scrolled sideways
    // to make room for the cursor behind the last one. A wide field of the
    // same kind shows where the cursor stands when nothing is scrolled.
    void intervalField_showsAllThreeTypedCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stepDown");
        QTest::newRow("range end") << "360" << "359";
        // 888 is above the range, so stepping down lands on the upper end, 360, and not on 887.
        QTest::newRow("wide digits") << "888" << "360";
        QTest::newRow("narrow digits") << "111" << "110";
    }
    void intervalField_showsAllThreeTypedCharacters()
    {
        QFETCH(QString, typed);
        Settings settings;
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        dialog.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SetSpinText(dialog, QString());
        Spin(dialog)->setFocus();
        QTest::keyClicks(Spin(dialog), typed);
        auto *edit = Spin(dialog)->findChild<QLineEdit *>();
        QCOMPARE(edit->text(), typed);

        // The reference editor copies what affects where the text starts, namely font, style,
        // margins and the missing frame, but it is 200 pixels wide so that three digits do not
        // make it scroll.
        QLineEdit wide;
        wide.setFrame(false);
        wide.setFont(edit->font());
        wide.setStyle(edit->style());
        wide.setTextMargins(edit->textMargins());
        wide.resize(200, edit->height());
        wide.setText(typed);
        wide.setCursorPosition(typed.size());
        // A line edit decides how far it scrolls when it paints.
        edit->repaint();
        wide.repaint();
        const int cursor = CursorRect(edit).center().x();
        // Equal positions mean that the narrow field has not scrolled either; the next check makes
        // sure that the cursor also lies inside it.
        QCOMPARE(cursor, CursorRect(&wide).center().x());
        QVERIFY2(cursor < edit->width(), qPrintable(QStringLiteral("cursor at %1, field %2 wide").arg(cursor).arg(edit->width())));

        // The arrows gave room to the text and still step the number.
        QFETCH(QString, stepDown);
        // The option is put together by hand because the spin box's own initStyleOption is
        // protected.
        QStyleOptionSpinBox option;
        option.initFrom(Spin(dialog));
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect down = Spin(dialog)->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                                  QStyle::SC_SpinBoxDown, Spin(dialog));
        // The arrow must be at least 9 pixels wide and must not lie under the text. Both
        // rectangles are in the spin box's coordinates, so the arrow's centre serves as the click
        // position unchanged.
        QVERIFY2(down.width() >= 9, qPrintable(QString::number(down.width())));
        QVERIFY(down.left() >= edit->geometry().right());
        QTest::mouseClick(Spin(dialog), Qt::LeftButton, {}, down.center());
        QCOMPARE(edit->text(), stepDown);
    }

    void closingTwice_doesNotPostponeTheAutosave()
    {
        Settings settings;
        settings.autosave = true;
        settings.saveinterval = "1";
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        dialog.applySettings();
        // Lets the one-minute timer run down a little, so that a restart can be told from a timer
        // left alone.
        QTest::qWait(300);
        dialog.show();
        Close(dialog);
        dialog.show();
        Close(dialog);
        QVERIFY(Timer(dialog)->isActive());
        // A restarted timer would have close to 60000 ms left. After the 300 ms wait at most 59750
        // may remain, which leaves 50 ms of slack for timer accuracy.
        QVERIFY2(Timer(dialog)->remainingTime() <= 60000 - 250,
                 qPrintable(QString::number(Timer(dialog)->remainingTime())));

        SetSpinText(dialog, "2");
        dialog.show();
        Close(dialog);
        // A changed interval does restart the timer: two minutes give 120000 ms, and more than
        // 60000 ms left can only come from the new interval.
        QCOMPARE(Timer(dialog)->interval(), 120000);
        QVERIFY(Timer(dialog)->remainingTime() > 60000);

        dialog.findChild<QCheckBox *>("CheckBox1")->setChecked(false);
        dialog.applySettings();
        QVERIFY(!Timer(dialog)->isActive());
    }

    void timerTick_emitsAutosaveDue()
    {
        Settings settings;
        settings.autosave = true;
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        QSignalSpy due(&dialog, &SettingsDialog::autosaveDue);
        dialog.applySettings();
        Timer(dialog)->start(1);   // no waiting a whole minute
        // The wait ends at the first signal and gives false after two seconds without one.
        QVERIFY(due.wait(2000));
    }

    // A change made elsewhere (the toolbar) shows in the dialog at once, and
    // a change made in the dialog is announced once.
    void modelChanges_keepControlsInStep_andDialogChangesAreAnnounced()
    {
        Settings settings;
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        QSignalSpy numbering(&model, &SettingsModel::AutonumerationChanged);
        QSignalSpy kompas(&model, &SettingsModel::ShowKompasChanged);
        QSignalSpy hint(&model, &SettingsModel::RoomHelpChanged);
        // showSettings is not called in this test, so the controls can follow the model only
        // through its signals.
        model.SetAutonumeration(true);
        QVERIFY(dialog.findChild<QCheckBox *>("CheckBox3")->isChecked());
        QVERIFY(settings.autonumeration);
        // The check box changes in answer to the model, and the count of 1 shows that this does
        // not come back as a second announcement.
        QCOMPARE(numbering.count(), 1);
        model.SetShowKompas(true);
        QVERIFY(dialog.findChild<QCheckBox *>("CheckBox2")->isChecked());
        QCOMPARE(kompas.count(), 1);
        model.SetRoomHelp(3);
        QVERIFY(HintChoice(dialog, 3)->isChecked());
        QCOMPARE(settings.roomhelp, 3);
        QCOMPARE(hint.count(), 1);
        QCOMPARE(hint[0][0].toInt(), 3);
        model.SetRoomHelp(3);   // the same value: nothing to announce
        QCOMPARE(hint.count(), 1);

        // Now the other direction: the click goes to the model, which writes the settings and
        // emits the new value. The last entry is read because the spy still holds the earlier 3.
        HintChoice(dialog, 2)->click();
        QCOMPARE(settings.roomhelp, 2);
        QCOMPARE(hint.last()[0].toInt(), 2);
        dialog.findChild<QCheckBox *>("CheckBox3")->click();
        QVERIFY(!settings.autonumeration);
        QCOMPARE(numbering.last()[0].toBool(), false);
    }

    void folderButton_takesChosenFolder_cancelKeepsIt()
    {
        Settings settings = DefaultSettings(dataDir);
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        dialog.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
        auto *button = dialog.findChild<QPushButton *>("Button3");
        // One answer is queued for two clicks; with the queue empty the second prompt counts as
        // cancelled and the folder stays.
        prompts.Folders.enqueue("/home/player/autosave");
        QTest::mouseClick(button, Qt::LeftButton);
        auto *folder = dialog.findChild<QLineEdit *>("Edit1");
        QCOMPARE(settings.ASPath, QString("/home/player/autosave"));
        QCOMPARE(folder->text(), settings.ASPath);
        QCOMPARE(folder->toolTip(), settings.ASPath);
        QCOMPARE(folder->cursorPosition(), 0);
        QTest::mouseClick(button, Qt::LeftButton);   // cancelled
        QCOMPARE(settings.ASPath, QString("/home/player/autosave"));
    }

    void escape_savesAndApplies_catalogueButtonAsks()
    {
        Settings settings;
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        QSignalSpy applied(&dialog, &SettingsDialog::settingsApplied);
        QSignalSpy catalogue(&dialog, &SettingsDialog::catalogueRequested);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QCOMPARE(catalogue.count(), 1);
        dialog.findChild<QCheckBox *>("CheckBox4")->setChecked(true);
        // Escape has to store and apply just as the close button does; a plain QDialog would only
        // reject and hide.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(applied.count(), 1);
        QVERIFY(LoadSettings(dataDir).saveinfoingrs);
    }

    // The archive folder is a setting of its own: the ten stored values and
    // their names stay as they were.
    void archiveFolder_chosenShownStoredApart_usualOneGoesBack()
    {
        const QString usual = QStringLiteral("/home/player/.local/share/Вельмарь/maps/");
        Settings settings = LoadSettings(dataDir);
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        // The dialog is told the usual folder apart from the settings, and an empty ArchivePath
        // stands for it. That is why the field shows this path while nothing has been chosen.
        dialog.setUsualArchiveFolder(usual);
        dialog.showSettings();
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>("ArchiveFolder");
        auto *choose = dialog.findChild<QPushButton *>("ArchiveFolderButton");
        auto *back = dialog.findChild<QPushButton *>("UsualArchiveButton");
        QCOMPARE(field->text(), usual);
        QVERIFY(!back->isEnabled());

        prompts.Folders.enqueue(QStringLiteral("/mnt/games/архив"));
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(model.ArchivePath(), QStringLiteral("/mnt/games/архив"));
        QCOMPARE(field->text(), model.ArchivePath());
        QVERIFY(back->isEnabled());
        QTest::mouseClick(choose, Qt::LeftButton);   // cancelled: kept
        QCOMPARE(model.ArchivePath(), QStringLiteral("/mnt/games/архив"));
        Close(dialog);
        QCOMPARE(LoadArchivePath(), QStringLiteral("/mnt/games/архив"));
        // Opened after the dialog closed, so it reads the file just written, and by path to see
        // the raw keys. The eleven keys are the ten other values plus archivepath.
        QSettings store(StorePath(), QSettings::NativeFormat);
        QCOMPARE(store.value("archivepath").toString(), QStringLiteral("/mnt/games/архив"));
        QCOMPARE(store.value("ASPath").toString(), dataDir);
        QCOMPARE(store.allKeys().size(), 11);

        // Choosing the usual folder, or "По умолчанию", stores no choice.
        prompts.Folders.enqueue(QStringLiteral("/home/player/.local/share/Вельмарь/maps"));
        dialog.show();
        QTest::mouseClick(choose, Qt::LeftButton);
        // The chosen path lacks the closing slash that the usual one has and must still be taken
        // for the same folder, so the model goes back to an empty path.
        QCOMPARE(model.ArchivePath(), QString());
        QCOMPARE(field->text(), usual);
        // Gives the button something to go back from; the field has to follow the model without
        // being refilled by showSettings.
        model.SetArchivePath(QStringLiteral("/elsewhere"));
        QCOMPARE(field->text(), QStringLiteral("/elsewhere"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(model.ArchivePath(), QString());
        Close(dialog);
        // The empty path reaches the store as well, so the earlier choice does not return at the
        // next load.
        QCOMPARE(LoadArchivePath(), QString());
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
