/*
 * Loads the selected room's comment into a plain text field when the dialog is shown and writes
 * the field back when it closes. Both ends ask mState for the selected room separately, so the
 * text goes to whichever room is selected at closing time. The field works with LF while the room
 * keeps CR LF, and each direction converts.
 */
#include "commentdialog.h"

#include "dialogstyle.h"
#include "model/appstate.h"
#include "placement.h"

#include <QPlainTextEdit>
#include <QPushButton>

CommentDialog::CommentDialog(AppState &state, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mState(state)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Комментарии к комнате"));
    setFont(DialogFont());
    setFixedSize(347, 205);

    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("RichEdit1"));
    mText->setGeometry(8, 16, 329, 137);

    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setGeometry(264, 168, 75, 25);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CommentDialog::showEvent(QShowEvent *event)
{
    const int index = mState.SelectedRoom();
    if (index >= 0) {
        QString text = mState.CurrentMap->Rooms[index].Comment;
        // CR LF pairs go first: "a\r\nb" becomes "a\nb", and the next step only meets lone CRs. In
        // the opposite order the pair would turn into two breaks and show an empty line.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        mText->setPlainText(text);
    }
    QDialog::showEvent(event);
    FocusFirstField(this);
    CentreOnWindow(this, parentWidget());
}

void CommentDialog::done(int result)
{
    // Looked up once, so the store and the signal after QDialog::done agree on whether there was a
    // room.
    const int index = mState.SelectedRoom();
    if (index >= 0) {
        QString text = mText->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        mState.CurrentMap->NoteRoom(index);
        mState.CurrentMap->Rooms[index].Comment = text;
    }
    QDialog::done(result);
    if (index >= 0)
        emit mapEdited(QStringLiteral("Комментарий"));
}
