/*
 * Shows what importing a folder into the archive would do and lets the user confirm it. The
 * constructor turns the given plan into a summary and a two-column table with a row for each
 * listed file; the buttons just accept or reject, and the dialog itself imports nothing. Maps of a
 * labyrinth already in the archive get a checkbox, and SameChosen reads the ticked ones back from
 * the table, which is where the choice is stored.
 */
#include "archiveimportdialog.h"

#include "placement.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Turns the plan's problem code into text for the table. A code with no translation is shown as it
// is, so a new one stays visible; p.Of, the file that is repeated, is used for duplicate alone.
QString ArchiveImportDialog::ProblemText(const ArchiveProblem &p)
{
    if (p.Problem == QLatin1String("size"))
        return QStringLiteral("не карта: размер не кратен 808 байтам");
    if (p.Problem == QLatin1String("unreadable"))
        return QStringLiteral("не читается");
    if (p.Problem == QLatin1String("not-a-file"))
        return QStringLiteral("не файл");
    if (p.Problem == QLatin1String("duplicate"))
        return QStringLiteral("повторяет «%1» из той же папки").arg(p.Of);
    return p.Problem;
}

ArchiveImportDialog::ArchiveImportDialog(const ArchiveImportPlan &plan, const QString &source, QWidget *parent)
    : QDialog(parent), mPlan(plan)
{
    setObjectName(QStringLiteral("ArchiveImportDialog"));
    setWindowTitle(QStringLiteral("Импорт карт в архив"));
    auto *layout = new QVBoxLayout(this);
    auto *summary = new QLabel(QStringLiteral("Папка «%1»: новых карт — %2, уже в архиве — %3, "
                                              "того же лабиринта — %4, с ошибками — %5.\n"
                                              "Новые карты добавятся под новыми именами; ничего в архиве "
                                              "не заменяется и не удаляется.")
                                   .arg(QDir::toNativeSeparators(source))
                                   .arg(plan.New.size())
                                   .arg(plan.Identical.size())
                                   .arg(plan.Same.size())
                                   .arg(plan.Problems.size()),
                               this);
    summary->setWordWrap(true);
    layout->addWidget(summary);

    mTable = new QTableWidget(0, 2, this);
    mTable->setObjectName(QStringLiteral("ImportRows"));
    mTable->setHorizontalHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Что будет")});
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->setSelectionMode(QAbstractItemView::NoSelection);
    mTable->verticalHeader()->hide();
    // Appends a row with both cells set, which SameChosen relies on when it reads column 1 without
    // a null check. Replacing the default flags leaves plain cells readable but neither selectable
    // nor editable.
    auto add = [this](const QString &file, const QString &what, bool checkable = false) {
        const int row = mTable->rowCount();
        mTable->insertRow(row);
        auto *name = new QTableWidgetItem(file);
        name->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 0, name);
        auto *text = new QTableWidgetItem(what);
        text->setFlags(Qt::ItemIsEnabled);
        if (checkable) {
            text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            text->setCheckState(Qt::Unchecked);
            // The bare file name is kept beside the displayed sentence, so the choice does not
            // have to be parsed out of it. The box starts empty: such a map is chosen only if the
            // user ticks it.
            text->setData(Qt::UserRole, file);
        }
        mTable->setItem(row, 1, text);
    };
    for (const QString &file : plan.New)
        add(file, QStringLiteral("новая карта: будет добавлена"));
    for (const ImportSame &same : plan.Same)
        add(same.File,
            QStringLiteral("тот же лабиринт, что «%1», различается комнат: %2 — добавить")
                .arg(same.Of)
                .arg(same.Differs),
            true);
    for (const ImportIdentical &same : plan.Identical)
        add(same.File, QStringLiteral("такая же карта уже в архиве: «%1» — пропускается").arg(same.Of));
    for (const ArchiveProblem &problem : plan.Problems)
        add(problem.File, ProblemText(problem) + QStringLiteral(" — пропускается"));
    // The column widths depend on the cell texts, so this comes after the rows are filled.
    mTable->resizeColumnsToContents();
    mTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(mTable, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *import = new QPushButton(QStringLiteral("&Импортировать"), this);
    import->setObjectName(QStringLiteral("ImportButton"));
    import->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(import, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The height allows 28 pixels a row on top of 140 for the rest, held between 240 and 520: 2
    // rows give 196, raised to 240; 10 give 420; 20 give 700, cut to 520, and the table scrolls.
    resize(760, qBound(240, 140 + 28 * mTable->rowCount(), 520));
}

QStringList ArchiveImportDialog::SameChosen() const
{
    QStringList chosen;
    for (int row = 0; row < mTable->rowCount(); ++row) {
        const QTableWidgetItem *item = mTable->item(row, 1);
        // The flag singles out the rows added as checkable; names come back in table order, which
        // is the order of plan.Same.
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked
            && !item->data(Qt::UserRole).toString().isEmpty())
            chosen.append(item->data(Qt::UserRole).toString());
    }
    return chosen;
}

void ArchiveImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnWindow(this, parentWidget());
}
