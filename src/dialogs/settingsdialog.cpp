/*
 * Builds a fixed-size window of controls over the shared settings store and puts the store into
 * force when the window closes. Changes travel through the connections made at the end of the
 * constructor, either straight into mSettings or through mModel, whose change signals come back
 * and set the controls. mSettings is bound to what the model's Values() returns, so both routes
 * meet in one store. Showing loads nothing: showSettings() has to fill the controls beforehand.
 * The close button and Escape go through saveAndClose(), which writes the store, then done(),
 * which hides the window and runs applySettings() for the autosave timer.
 */
#include "settingsdialog.h"

#include "dialogstyle.h"
#include "intervalfield.h"
#include "model/prompts.h"
#include "placement.h"
#include "settings/settings.h"
#include "settings/settingsmodel.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The place is relative to the parent, so a box inside a group counts from the group's corner. The
// parent owns the box.
QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}

} // namespace

// The controls get their starting values before the connections at the end are made, so building
// the dialog changes no setting; with those connections moved up, the interval's "5" would
// overwrite the stored one. The model and the prompts are held by reference and must outlive the
// dialog.
SettingsDialog::SettingsDialog(SettingsModel &settings, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mModel(settings), mSettings(settings.Values()), mPrompts(prompts)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Настройки"));
    setFont(DialogFont());
    setFixedSize(291, 457);

    mTimer = new QTimer(this);
    mTimer->setObjectName(QStringLiteral("Timer1"));
    // A coarse timer may be off by 5 percent, which at 360 minutes is 18 minutes; a precise one
    // keeps to the interval.
    mTimer->setTimerType(Qt::PreciseTimer);
    connect(mTimer, &QTimer::timeout, this, &SettingsDialog::autosaveDue);

    mAutosave = MakeCheckBox(this, "CheckBox1", QStringLiteral("Автосохранение карты каждые"),
                             QRect(8, 8, 193, 17));
    // The bounds 1 and 360 are also the ones applySettings() clamps to; keep the two places alike.
    mInterval = new IntervalField(1, 360, 3, this);
    mInterval->setObjectName(QStringLiteral("SpinEdit1"));
    mInterval->setGeometry(208, 5, 41, 24);
    mInterval->setText(QStringLiteral("5"));
    // Matches the unchecked autosave box. With autosave stored as off, showSettings() toggles
    // nothing and autosaveReaction() does not run, so the interval and the folder controls have to
    // start disabled.
    mInterval->setEnabled(false);
    MakeLabel(this, "Label1", QStringLiteral("мин."), 254, 10);

    mNumbering = MakeCheckBox(this, "CheckBox3", QStringLiteral("Автоматическая нумерация комнат"),
                              QRect(8, 32, 225, 25));

    auto *catalogue = new QPushButton(QStringLiteral("Список ингридиентов и их стоимость"), this);
    catalogue->setObjectName(QStringLiteral("Button1"));
    catalogue->setGeometry(8, 69, 273, 25);
    // A push button in a dialog is auto-default and would take Return while focused. With that
    // switched off here and on the other buttons, Return stays with the close button.
    catalogue->setAutoDefault(false);
    connect(catalogue, &QPushButton::clicked, this, &SettingsDialog::catalogueRequested);

    mFolderButton = new QPushButton(QStringLiteral("Указать каталог"), this);
    mFolderButton->setObjectName(QStringLiteral("Button3"));
    mFolderButton->setGeometry(8, 104, 97, 24);
    mFolderButton->setAutoDefault(false);
    mFolderButton->setEnabled(false);
    connect(mFolderButton, &QPushButton::clicked, this, &SettingsDialog::chooseFolder);

    mFolder = new QLineEdit(this);
    mFolder->setObjectName(QStringLiteral("Edit1"));
    mFolder->setGeometry(112, 104, 169, 23);
    mFolder->setReadOnly(true);
    mFolder->setEnabled(false);

    mKompas = MakeCheckBox(this, "CheckBox2", QStringLiteral("Отображать компас (в правом нижнем углу)"),
                           QRect(8, 144, 273, 17));

    auto *files = new QGroupBox(QStringLiteral("Сохранение/Загрузка"), this);
    files->setObjectName(QStringLiteral("GroupBox1"));
    files->setGeometry(8, 168, 273, 113);
    auto *ingredients = new QGroupBox(QStringLiteral("Информация об ингридиентах в комантах"), files);
    ingredients->setObjectName(QStringLiteral("GroupBox2"));
    ingredients->setGeometry(5, 19, 260, 41);
    mSaveIngredients = MakeCheckBox(ingredients, "CheckBox4", QStringLiteral("Сохранять"),
                                    QRect(9, 19, 89, 17));
    mLoadIngredients = MakeCheckBox(ingredients, "CheckBox5", QStringLiteral("Загружать"),
                                    QRect(169, 20, 84, 17));
    auto *comments = new QGroupBox(QStringLiteral("Комментарии к комнатам"), files);
    comments->setObjectName(QStringLiteral("GroupBox3"));
    comments->setGeometry(5, 67, 262, 41);
    mSaveComments = MakeCheckBox(comments, "CheckBox6", QStringLiteral("Сохранять"),
                                 QRect(9, 19, 89, 17));
    mLoadComments = MakeCheckBox(comments, "CheckBox7", QStringLiteral("Загружать"),
                                 QRect(169, 20, 84, 17));

    mRoomHelp = MakeRadioGroup(this, "RadioGroup1", QStringLiteral("Всплывающая подсказка по комнате:"),
                               {QStringLiteral("Нет"), QStringLiteral("Список ингридиентов в комнате"),
                                QStringLiteral("Комментарий по комнате"),
                                QStringLiteral("Общую стоимость ингридиентов в комнате")},
                               QRect(8, 288, 273, 97));

    // The archive: the usual maps/ in the player's folder, or a folder the
    // player keeps elsewhere.
    mArchiveButton = new QPushButton(QStringLiteral("Папка архива"), this);
    mArchiveButton->setObjectName(QStringLiteral("ArchiveFolderButton"));
    mArchiveButton->setGeometry(8, 392, 97, 24);
    mArchiveButton->setAutoDefault(false);
    mArchiveButton->setToolTip(QStringLiteral("Где хранятся карты архива, которые читает распознавание"));
    connect(mArchiveButton, &QPushButton::clicked, this, &SettingsDialog::chooseArchive);
    mArchive = new QLineEdit(this);
    mArchive->setObjectName(QStringLiteral("ArchiveFolder"));
    mArchive->setGeometry(112, 392, 169, 23);
    mArchive->setReadOnly(true);
    mUsualArchive = new QPushButton(QStringLiteral("По умолчанию"), this);
    mUsualArchive->setObjectName(QStringLiteral("UsualArchiveButton"));
    mUsualArchive->setGeometry(8, 424, 97, 25);
    mUsualArchive->setAutoDefault(false);
    mUsualArchive->setToolTip(QStringLiteral("Вернуть архив в папку программы"));
    // An empty path stands for "no folder chosen". The field is not touched here:
    // ArchivePathChanged brings showArchive() in.
    connect(mUsualArchive, &QPushButton::clicked, this, [this] { mModel.SetArchivePath(QString()); });
    connect(&mModel, &SettingsModel::ArchivePathChanged, this, &SettingsDialog::showArchive);

    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Button2"));
    close->setGeometry(198, 424, 83, 25);
    close->setAutoDefault(false);
    close->setDefault(true); // Return closes, as Escape does
    connect(close, &QPushButton::clicked, this, &SettingsDialog::saveAndClose);

    connect(mAutosave, &QCheckBox::toggled, this, &SettingsDialog::autosaveReaction);
    // Stored as the field gives it; the number is brought into range in applySettings(), when it
    // is used.
    connect(mInterval, &IntervalField::textChanged, this,
            [this](const QString &text) { mSettings.saveinterval = text; });
    connect(mNumbering, &QCheckBox::toggled, &mModel, &SettingsModel::SetAutonumeration);
    connect(mKompas, &QCheckBox::toggled, &mModel, &SettingsModel::SetShowKompas);
    connect(mSaveIngredients, &QCheckBox::toggled, this, [this](bool on) { mSettings.saveinfoingrs = on; });
    connect(mLoadIngredients, &QCheckBox::toggled, this, [this](bool on) { mSettings.loadinfoingrs = on; });
    connect(mSaveComments, &QCheckBox::toggled, this, [this](bool on) { mSettings.savekomments = on; });
    connect(mLoadComments, &QCheckBox::toggled, this, [this](bool on) { mSettings.loadkomments = on; });
    // Switching the choice fires twice, for the button going off and for the one going on; the
    // second carries the new mode.
    connect(mRoomHelp, &QButtonGroup::idToggled, this, [this](int mode, bool on) {
        if (on)
            mModel.SetRoomHelp(mode);
    });
    // The way back from the model. The loop ends by itself, since setChecked() with the state a
    // box already has emits no toggled().
    connect(&mModel, &SettingsModel::AutonumerationChanged, mNumbering, &QCheckBox::setChecked);
    connect(&mModel, &SettingsModel::ShowKompasChanged, mKompas, &QCheckBox::setChecked);
    connect(&mModel, &SettingsModel::RoomHelpChanged, this,
            [this](int mode) { mRoomHelp->button(mode)->setChecked(true); });
    // The field is read-only for the player, so this runs when setFolderText() changes the text.
    connect(mFolder, &QLineEdit::textChanged, this, [this](const QString &text) {
        mSettings.ASPath = text;
        mFolder->setToolTip(text);
    });
}

// Runs when the autosave box flips. The timer is left to applySettings(), so ticking the box does
// not by itself start the countdown.
void SettingsDialog::autosaveReaction(bool on)
{
    mSettings.autosave = on;
    mInterval->setEnabled(on);
    mFolderButton->setEnabled(on);
    mFolder->setEnabled(on);
}

void SettingsDialog::showSettings()
{
    // Read everything first: each control writes its own setting back as it
    // changes.
    const Settings shown = mSettings;
    // toggled() comes only with a real change: with the box off and autosave stored as on, it runs
    // autosaveReaction(), which enables the interval and the folder controls.
    mAutosave->setChecked(shown.autosave);
    mInterval->setText(shown.saveinterval);
    setFolderText(shown.ASPath);
    mKompas->setChecked(shown.showkompas);
    mNumbering->setChecked(shown.autonumeration);
    mSaveIngredients->setChecked(shown.saveinfoingrs);
    mLoadIngredients->setChecked(shown.loadinfoingrs);
    mSaveComments->setChecked(shown.savekomments);
    mLoadComments->setChecked(shown.loadkomments);
    // button() returns null for an id it does not have, so the range is checked first: 2 checks
    // button 2, while 7 or -1 falls to 0.
    mRoomHelp->button(shown.roomhelp >= 0 && shown.roomhelp <= 3 ? shown.roomhelp : 0)->setChecked(true);
    // A button that was already checked emits nothing: with 7 stored and button 0 checked, the
    // store would keep 7 without this call.
    mModel.SetRoomHelp(mRoomHelp->checkedId());
}

void SettingsDialog::setFolderText(const QString &folder)
{
    mFolder->setText(folder);
    // A long path shows from its beginning; the hint holds all of it.
    mFolder->setCursorPosition(0);
    // setText() with an unchanged text emits no textChanged(), so the path and the hint are set
    // here as well.
    mSettings.ASPath = folder;
    mFolder->setToolTip(folder);
}

void SettingsDialog::applySettings()
{
    if (mSettings.autosave) {
        // Minutes become milliseconds: 5 gives 300000, 0 is raised to 1 and gives 60000, 999 is
        // lowered to 360 and gives 21600000, which fits an int.
        const int interval = qBound(1, mSettings.SaveIntervalMinutes(), 360) * 60000;
        // start() on a running timer begins the countdown anew, so an unchanged interval must skip
        // it; otherwise opening and closing the dialog would put off the next autosave.
        if (!mAppliedOn || interval != mAppliedInterval || !mTimer->isActive())
            mTimer->start(interval);
        mAppliedOn = true;
        mAppliedInterval = interval;
    } else {
        mTimer->stop();
        mAppliedOn = false;
        // No real interval equals -1, the smallest being 60000.
        mAppliedInterval = -1;
    }
    // Emitted on both paths, once the timer is settled, and also when nothing has changed.
    emit settingsApplied();
}

void SettingsDialog::chooseFolder()
{
    const QString folder = mPrompts.Folder(QStringLiteral("Укажите каталог"), mSettings.ASPath);
    // An empty answer leaves the old folder in place.
    if (!folder.isEmpty())
        setFolderText(folder);
}

void SettingsDialog::setUsualArchiveFolder(const QString &folder)
{
    mUsualArchiveFolder = folder;
    // The usual folder is kept here and not in the model, so no signal announces it and the field
    // is refreshed directly.
    showArchive();
}

// The model's path is empty while the usual folder is in use; that emptiness both picks the folder
// to show and disables the button that goes back to it.
void SettingsDialog::showArchive()
{
    const QString chosen = mModel.ArchivePath();
    const QString shown = QDir::toNativeSeparators(chosen.isEmpty() ? mUsualArchiveFolder : chosen);
    mArchive->setText(shown);
    mArchive->setCursorPosition(0);
    mArchive->setToolTip(shown);
    mUsualArchive->setEnabled(!chosen.isEmpty());
}

void SettingsDialog::chooseArchive()
{
    // The prompt is given the folder now in force, the chosen one or else the usual one.
    const QString folder = mPrompts.Folder(QStringLiteral("Укажите папку архива карт"),
                                           mModel.ArchivePath().isEmpty() ? mUsualArchiveFolder : mModel.ArchivePath());
    if (folder.isEmpty())
        return;
    // Choosing the usual folder is the same as going back to it.
    const bool usual = QDir::cleanPath(folder) == QDir::cleanPath(mUsualArchiveFolder);
    // cleanPath() levels the spelling: "/a/maps/" and "/a/x/../maps" both become "/a/maps".
    // Storing the usual folder as an empty path lets the archive follow it if
    // setUsualArchiveFolder() later names another.
    mModel.SetArchivePath(usual ? QString() : folder);
}

// The archive path needs a save call of its own. Both saves come before done(), so they have run
// by the time settingsApplied() reaches its listeners.
void SettingsDialog::saveAndClose()
{
    SaveSettings(mSettings);
    SaveArchivePath(mModel.ArchivePath());
    done(Accepted);
}

// Escape arrives here. The base version would close without saving; this one saves and ends with
// Accepted too. done() does not call reject(), so nothing recurses.
void SettingsDialog::reject()
{
    saveAndClose();
}

void SettingsDialog::done(int result)
{
    // Hides the dialog first, so directly connected listeners of settingsApplied() run with it
    // gone from the screen, yet before exec() returns.
    QDialog::done(result);
    applySettings();
}

// Centres the dialog at each showing, so a place the player dragged it to is not kept.
void SettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusFirstField(this);
    CentreOnWindow(this, parentWidget());
}
