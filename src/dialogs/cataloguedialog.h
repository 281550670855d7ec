#pragma once

#include <QDialog>
#include <QString>

class Catalogue;
class Prompts;
class QTableWidget;
class QTableWidgetItem;

// The catalogue window ("Ингридиенты и их стоимость"): one row per catalogue
// entry, rebuilt from the catalogue every time it is shown. Names are fixed;
// a price edited in the grid (ValueListEditor1) goes into the catalogue at
// once. "Закрыть" (Button1) writes both catalogue files with SaveCatalogue
// and closes; when that fails the error is shown through Prompts and the
// window stays open. The close icon (and Escape) close without saving.
//
// Wiring for the window: the catalogue is loaded by the start-up
// (LoadCatalogue, showing its error through Prompts) before this window is
// used; open it modally with exec() on SettingsDialog::catalogueRequested().
class CatalogueDialog : public QDialog
{
    Q_OBJECT
public:
    CatalogueDialog(Catalogue &catalogue, const QString &dataDir, Prompts &prompts,
                    QWidget *parent = nullptr);

    // Rebuilds the grid from the catalogue.
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void priceEdited(QTableWidgetItem *item);
    void saveAndClose();

    Catalogue &mCatalogue;
    QString mDataDir;
    Prompts &mPrompts;
    QTableWidget *mGrid = nullptr;
};
