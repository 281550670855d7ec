/*
 * Turns pasted text into a list of known ingredients and stores it in the selected rooms, or keeps
 * the raw text if it is closed without processing. The process method writes the list to all
 * selected rooms, closes this dialog through done, and then brings up the ingredient view. The
 * flag mHoldsList and the copy mList tell done whether the field still shows an extracted list or
 * something typed.
 */
#include "ingrediententrydialog.h"

#include "dialogstyle.h"
#include "ingredients/catalogue.h"
#include "ingredients/ingredientlist.h"
#include "ingredientviewdialog.h"
#include "model/appstate.h"
#include "placement.h"

#include <QPlainTextEdit>
#include <QPushButton>

IngredientEntryDialog::IngredientEntryDialog(AppState &state, const Catalogue &catalogue,
                                             IngredientViewDialog &view, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mState(state), mCatalogue(catalogue), mView(view)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Список ингридиентов в комнате"));
    setFont(DialogFont());
    setFixedSize(353, 400);

    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("Memo1"));
    mText->setGeometry(8, 8, 337, 353);
    mText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Any edit after processing makes the field count as typed text again.
    connect(mText, &QPlainTextEdit::textChanged, this, [this] { mHoldsList = false; });

    auto *note = new QLabel(QStringLiteral("Примечание: текст будет полностью обработан."), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setFont(ProgramFont(12));
    note->setWordWrap(true);
    note->setGeometry(8, 365, 129, 30);
    MakeNavy(note);

    auto *process = new QPushButton(QStringLiteral("&Обработать список"), this);
    process->setObjectName(QStringLiteral("Button2"));
    process->setGeometry(160, 368, 113, 25);
    process->setAutoDefault(false);
    connect(process, &QPushButton::clicked, this, &IngredientEntryDialog::process);
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setGeometry(288, 368, 59, 25);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void IngredientEntryDialog::showEvent(QShowEvent *event)
{
    mText->clear();
    QDialog::showEvent(event);
    FocusFirstField(this);
    CentreOnWindow(this, parentWidget());
}

void IngredientEntryDialog::process()
{
    QString text = mText->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QString list = ExtractIngredients(text, mCatalogue.Names());
    // Works on a copy, because replace changes the string in place and list must keep its CR
    // separators for the rooms.
    mText->setPlainText(QString(list).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    mList = list;
    // Set after setPlainText, whose textChanged signal resets the flag. Set earlier, it would be
    // lost and done would store the field's text instead of mList.
    mHoldsList = true;
    if (TMap *map = mState.CurrentMap.get()) {
        for (int i = 0; i < map->RoomCount(); ++i) {
            if (map->Rooms[size_t(i)].Selected) {
                map->NoteRoom(i);
                map->Rooms[size_t(i)].Ingredients = list;
            }
        }
    }
    // Runs done, which stores mList once more in the first selected room and emits mapEdited, all
    // before the view appears.
    accept();
    if (mView.isVisible()) {
        // An open view gets no new show event, which is what refills it in the exec branch.
        mView.refill();
        mView.raise();
        mView.activateWindow();
    } else {
        mView.exec();
    }
}

void IngredientEntryDialog::done(int result)
{
    const int index = mState.SelectedRoom();
    if (index >= 0) {
        QString text;
        // The field shows LF, so reading it back would turn a list "A\rB" into "A\r\nB"; mList
        // still has the single CRs.
        if (mHoldsList) {
            text = mList;
        } else {
            text = mText->toPlainText();
            text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        }
        mState.CurrentMap->NoteRoom(index);
        mState.CurrentMap->Rooms[index].Ingredients = text;
    }
    QDialog::done(result);
    if (index >= 0)
        emit mapEdited(QStringLiteral("Список ингридиентов"));
}
