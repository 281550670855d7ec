#include "qtprompts.h"

#include "dialogs/folderdialog.h"
#include "dialogs/mapthumbnail.h"
#include "dialogs/placement.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {
const QString Title = QStringLiteral("Вельмарь");

// A message box that opens centred on its parent window, frame on frame,
// the same way every time.
class CentredMessageBox : public QMessageBox
{
public:
    CentredMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                      QWidget *parent)
        : QMessageBox(icon, title, text, buttons, parent)
    {
        // A short text makes a narrow box, and the window manager cuts its
        // title to a letter: the box is at least as wide as its title needs
        // beside the title bar's buttons.
        if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
            const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
            grid->addItem(new QSpacerItem(titleWidth + 140, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        CentreOnWindow(this, parentWidget());
    }
};

} // namespace

bool InstallQtRussianTexts(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

void QtPrompts::Information(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    CentredMessageBox box(QMessageBox::Information, Title, shown, QMessageBox::Ok, mParent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

bool QtPrompts::Question(const QString &text)
{
    return Ask(text, false);
}

bool QtPrompts::InformationQuestion(const QString &text)
{
    return Ask(text, true);
}

bool QtPrompts::QuestionAboutMap(const QString &text, const QString &mapPath)
{
    const QPixmap picture = MapFileThumbnail(mapPath, QSize(144, 108));
    return Ask(text, false, &picture);
}

bool QtPrompts::QuestionAboutRoom(const QString &text, const QString &room)
{
    return Ask(text, false, nullptr, room);
}

bool QtPrompts::InformationWithAction(const QString &text, const QString &action)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    CentredMessageBox box(QMessageBox::Information, Title, shown, QMessageBox::Ok, mParent);
    QPushButton *extra = box.addButton(action, QMessageBox::ActionRole);
    box.setDefaultButton(extra);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == extra;
}

bool QtPrompts::Ask(const QString &text, bool asInformation, const QPixmap *picture, const QString &detail)
{
    // The answers are named in Russian whether or not Qt's translations are
    // installed; No is the default and what Escape gives.
    CentredMessageBox box(asInformation ? QMessageBox::Information : QMessageBox::Question, Title, text,
                    QMessageBox::Yes | QMessageBox::No, mParent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (picture)
        box.setIconPixmap(*picture);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompts::FileName(bool save, const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(mParent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    // Saving replaces a file of the same name, as the player asked for it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::OpenFileName(const QString &filter, const QString &defaultSuffix)
{
    return FileName(false, filter, defaultSuffix);
}

QString QtPrompts::SaveFileName(const QString &filter, const QString &defaultSuffix)
{
    return FileName(true, filter, defaultSuffix);
}

QString QtPrompts::Folder(const QString &title, const QString &start)
{
    // The program's own chooser: every word of it Russian, no dates.
    FolderDialog dialog(title, start, mParent);
    return dialog.exec() == QDialog::Accepted ? dialog.Folder() : QString();
}

void QtPrompts::BeginWork()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompts::EndWork()
{
    QApplication::restoreOverrideCursor();
}
