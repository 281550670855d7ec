#pragma once

#include <QDialog>

class QPlainTextEdit;
struct AppState;

// The room comment dialog ("Комментарии к комнате"). Showing puts the
// selected room's Comment into the text field (CR LF line breaks shown as
// lines); every close — "Закрыть" (Button1), the close icon, Escape — stores
// the field's plain text back into the selected room with CR LF between the
// lines. With no selected room showing keeps the last text and closing
// stores nothing. The Selected mark is left as it is.
//
// Wiring for the window: open it modally with exec() from the room popup
// menu "Комментарий" after the room has been marked.
class CommentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CommentDialog(AppState &state, QWidget *parent = nullptr);

    void done(int result) override;

signals:
    // The comment was stored into a room.
    void mapEdited(const QString &what);

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &mState;
    QPlainTextEdit *mText = nullptr;
};
