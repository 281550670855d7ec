#pragma once

#include "recognition/archiveimport.h"

#include <QDialog>
#include <QStringList>

class QTableWidget;

// "Импорт карт в архив": what importing a folder of maps would do with each
// entry, one row each: a new map is added, a map the archive holds byte for
// byte is skipped, a map of a labyrinth the archive knows is added only when
// its box is ticked, an entry with a problem is left. "Импортировать"
// accepts; SameChosen() then names the ticked maps of known labyrinths.
class ArchiveImportDialog : public QDialog
{
    Q_OBJECT
public:
    ArchiveImportDialog(const ArchiveImportPlan &plan, const QString &source, QWidget *parent = nullptr);

    QStringList SameChosen() const;
    // The row's text for a problem of the archive check.
    static QString ProblemText(const ArchiveProblem &problem);

protected:
    void showEvent(QShowEvent *event) override;

private:
    const ArchiveImportPlan &mPlan;
    QTableWidget *mTable = nullptr;
};
