#pragma once

#include "walkkeys.h"

#include <QDialog>

class QMainWindow;
class QTableWidget;

// The key list (F1): every key of the map area, every shortcut of the
// menus and of the window's other actions (panels, routes), read from the
// window each time it is shown, so a key added anywhere is listed without
// more ado. Not modal.
class KeyHelp : public QDialog
{
    Q_OBJECT

public:
    explicit KeyHelp(QMainWindow *window);

    // The lines shown: the map area's keys, the menus' shortcuts (named by
    // their menu), then the other actions'.
    static QList<KeyLine> Lines(QMainWindow *window);

    void ShowKeys();

private:
    QMainWindow *mWindow;
    QTableWidget *mTable = nullptr;
};
