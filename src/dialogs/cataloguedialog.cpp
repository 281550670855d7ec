/*
 * Edits catalogue prices in a two-column grid whose row numbers are the indexes into
 * mCatalogue.Entries. rebuild() copies the entries into the grid, priceEdited() writes each
 * changed price straight back, and saveAndClose() puts the catalogue on disk. Since edits go into
 * the shared catalogue at once, closing without saving leaves them in memory and they show again
 * next time.
 */
#include "cataloguedialog.h"

#include "dialogstyle.h"
#include "placement.h"
#include "ingredients/catalogue.h"
#include "model/prompts.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

CatalogueDialog::CatalogueDialog(Catalogue &catalogue, const QString &dataDir, Prompts &prompts,
                                 QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mCatalogue(catalogue), mDataDir(dataDir), mPrompts(prompts)
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("Ингридиенты и их стоимость"));
    setFont(DialogFont());
    setFixedSize(338, 488);
    move(191, 107);

    mGrid = new QTableWidget(0, 2, this);
    mGrid->setObjectName(QStringLiteral("ValueListEditor1"));
    mGrid->setGeometry(8, 8, 321, 433);
    mGrid->setHorizontalHeaderLabels({QStringLiteral("Ингридиент"), QStringLiteral("Стоимость")});
    mGrid->verticalHeader()->hide();
    mGrid->verticalHeader()->setDefaultSectionSize(18);
    mGrid->setColumnWidth(0, 201);
    mGrid->setColumnWidth(1, 90);
    mGrid->horizontalHeader()->setHighlightSections(false);
    mGrid->setShowGrid(true);
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    connect(mGrid, &QTableWidget::itemChanged, this, &CatalogueDialog::priceEdited);

    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setGeometry(256, 448, 75, 25);
    // Keeps Return from pressing this button, which would save and close the window while prices
    // are being typed.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CatalogueDialog::saveAndClose);
}

void CatalogueDialog::rebuild()
{
    // Filling cells emits itemChanged, which would send every price through priceEdited and back
    // into the catalogue being read.
    const QSignalBlocker blocker(mGrid);
    mGrid->setRowCount(int(mCatalogue.Entries.size()));
    for (int row = 0; row < mCatalogue.Entries.size(); ++row) {
        auto *name = new QTableWidgetItem(mCatalogue.Entries[row].Name);
        // Leaving out ItemIsEditable is what fixes the names, whatever the grid's edit triggers
        // are.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The grid takes ownership of the item and deletes the one it replaces, so repeated
        // rebuilds do not pile up.
        mGrid->setItem(row, 0, name);
        auto *price = new QTableWidgetItem(mCatalogue.Entries[row].Price);
        price->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        mGrid->setItem(row, 1, price);
    }
}

void CatalogueDialog::showEvent(QShowEvent *event)
{
    // Filled before the focus is set, so the window appears with its current rows.
    rebuild();
    QDialog::showEvent(event);
    FocusFirstField(this);
}

void CatalogueDialog::priceEdited(QTableWidgetItem *item)
{
    const int row = item->row();
    // Names in column 0 are never written back. The row is used as the entry's index, so entries
    // must not be reordered while the grid shows them.
    if (item->column() == 1 && row >= 0 && row < mCatalogue.Entries.size())
        mCatalogue.Entries[row].Price = item->text();
}

void CatalogueDialog::saveAndClose()
{
    const Outcome outcome = SaveCatalogue(mCatalogue, mDataDir);
    if (!outcome.ok()) {
        mPrompts.Information(outcome.Error);
        return;
    }
    accept();
}
