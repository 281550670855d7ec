/*
 * Builds a small window of fixed size from three labels and a button, each placed by hand in
 * pixels. The widgets are children of the dialog, which deletes them. Each time it is shown, focus
 * and position are set again.
 */
#include "aboutdialog.h"

#include "dialogstyle.h"
#include "placement.h"

#include <QPushButton>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent, CloseOnlyFlags())
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("О программе..."));
    setFont(DialogFont());
    setFixedSize(281, 201);

    auto *name = new QLabel(QStringLiteral("ВЕЛЬМАРЬ"), this);
    name->setObjectName(QStringLiteral("Label1"));
    QFont big = ProgramFont(28);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    // 8 + 265 + 8 makes the window width of 281, so text centred in the label is centred in the
    // window; the other labels use the same span.
    name->setGeometry(8, 12, 265, 36);

    auto *edition = new QLabel(QStringLiteral("Final edition"), this);
    edition->setObjectName(QStringLiteral("Label2"));
    QFont italic = ProgramFont(15);
    italic.setItalic(true);
    edition->setFont(italic);
    edition->setAlignment(Qt::AlignCenter);
    edition->setGeometry(8, 50, 265, 20);

    auto *credits = new QLabel(QStringLiteral(
        "Редактор карт лабиринтов.\n"
        "Комнаты, коридоры, големы, сокровища,\n"
        "фонтаны и ингридиенты — всё на одной карте.\n"
        "Сделано игроками для игроков."), this);
    credits->setObjectName(QStringLiteral("Label3"));
    credits->setAlignment(Qt::AlignCenter);
    credits->setGeometry(8, 80, 265, 72);
    MakeNavy(credits);

    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    // (281 - 75) / 2 = 103 puts the button in the middle, so a new window width needs a new x
    // here.
    close->setGeometry(103, 164, 75, 25);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusFirstField(this);
    CentreOnWindow(this, parentWidget());
}
