/*
 * Lets the user pick what part of the map to export, the format, the scale and the legend. The
 * widgets themselves hold the settings: SetChoice puts a Choice into them, Chosen reads one back,
 * and nothing is written to disk here. A caller would set the choice before showing the dialog and
 * read it after the dialog was accepted.
 */
#include "exportdialog.h"

#include "dialogstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

ExportDialog::ExportDialog(QWidget *parent) : QDialog(parent, CloseOnlyFlags())
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Экспорт изображения"));
    setFont(DialogFont());

    auto *part = new QGroupBox(QStringLiteral("Что записать"), this);
    // Both radio buttons have the group box as parent, which makes them exclude each other;
    // SetChoice and Chosen rely on that.
    mWhole = new QRadioButton(QStringLiteral("Всю карту"), part);
    mWhole->setObjectName(QStringLiteral("ExportWhole"));
    mVisible = new QRadioButton(QStringLiteral("Видимую часть"), part);
    mVisible->setObjectName(QStringLiteral("ExportVisible"));
    mWhole->setChecked(true);
    auto *partLayout = new QVBoxLayout(part);
    partLayout->addWidget(mWhole);
    partLayout->addWidget(mVisible);

    mFormat = new QComboBox(this);
    mFormat->setObjectName(QStringLiteral("ExportFormat"));
    // The enum value travels as item data, so Chosen and SetChoice depend neither on the order of
    // the rows nor on their wording.
    mFormat->addItem(QStringLiteral("PNG (рисунок из точек)"), int(MapExport::Png));
    mFormat->addItem(QStringLiteral("SVG (векторный рисунок)"), int(MapExport::Svg));
    mScale = new QSpinBox(this);
    mScale->setObjectName(QStringLiteral("ExportScale"));
    // The spin box clamps to this range, also for values from SetChoice: 500 would become 400 and
    // 0 would become 1.
    mScale->setRange(1, 400);
    mScale->setValue(100);
    mScale->setSuffix(QStringLiteral(" %"));
    mLegend = new QCheckBox(QStringLiteral("С легендой под картой"), this);
    mLegend->setObjectName(QStringLiteral("ExportLegend"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Формат:"), mFormat);
    form->addRow(QStringLiteral("Масштаб:"), mScale);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Записать…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(part);
    layout->addLayout(form);
    layout->addWidget(mLegend);
    layout->addWidget(buttons);
    // Taken last, when the layout holds all its widgets; an earlier size hint would leave some of
    // them out.
    setFixedSize(sizeHint());
}

ExportDialog::Choice ExportDialog::Chosen() const
{
    Choice c;
    c.visibleOnly = mVisible->isChecked();
    c.format = MapExport::Format(mFormat->currentData().toInt());
    c.legend = mLegend->isChecked();
    c.scalePercent = mScale->value();
    return c;
}

// Checking one radio button unchecks the other, so only the wanted one is touched.
void ExportDialog::SetChoice(const Choice &c)
{
    (c.visibleOnly ? mVisible : mWhole)->setChecked(true);
    mFormat->setCurrentIndex(mFormat->findData(int(c.format)));
    mLegend->setChecked(c.legend);
    mScale->setValue(c.scalePercent);
}
