#pragma once

#include <QDialog>
#include <QString>

class Catalogue;
class IngredientViewDialog;
class QPlainTextEdit;
struct AppState;

// The ingredient list entry dialog ("Список ингридиентов в комнате"): the
// player pastes a room's description into Memo1; "Обработать список"
// (Button2) turns it into the list of known names (ExtractIngredients with
// the catalogue's names), gives that list to every selected room, closes and
// then shows the ingredient view modally. When the view is already open
// without blocking, it is refilled from the room selected now and raised
// instead, since an open dialog cannot also run modally.
//
// The text field is emptied every time the dialog is shown. Every close
// ("Закрыть" Button1, the close icon, Escape, the close after processing)
// stores the field's text in the first selected room: after processing
// exactly the list; otherwise the text as typed, line breaks as CR LF. The
// selected room is looked up at the moment of each action.
//
// Wiring for the window: popup "Список ингр-ов" on a room without a list:
// show() and raise() (not modal; the main window stays usable).
class IngredientEntryDialog : public QDialog
{
    Q_OBJECT
public:
    IngredientEntryDialog(AppState &state, const Catalogue &catalogue,
                          IngredientViewDialog &view, QWidget *parent = nullptr);

    void done(int result) override;

signals:
    // A room's list was stored (after processing or on a close).
    void mapEdited(const QString &what);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void process();

    AppState &mState;
    const Catalogue &mCatalogue;
    IngredientViewDialog &mView;
    QPlainTextEdit *mText = nullptr;
    bool mHoldsList = false;   // the field shows an extracted list
    QString mList;             // that list, CR-separated
};
