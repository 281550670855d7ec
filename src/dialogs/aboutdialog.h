#pragma once

#include <QDialog>

// The About window ("О программе..."): product name, edition, credits and
// "Закрыть" (Button1). Wiring for the window: exec() from the menu item
// "О программе...".
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
