/*
 * Shows the archive and the folder of removed maps as two tabs over one list model, and runs the
 * open, merge, move and check commands on them. ShowShelf is the centre: it records the tab in
 * mShelf, refills the model and brings buttons and status text into line, so whatever changes a
 * folder ends by calling it. The commands take their file name from Chosen(), where an empty
 * string means no row is current. RunCheck fills a separate problem list below, which has its own
 * move button.
 */
#include "archivewindow.h"

#include "archivelistmodel.h"
#include "dialogstyle.h"
#include "placement.h"

#include "mapfiles/archive.h"
#include "model/prompts.h"
#include "recognition/archivecheck.h"
#include "recognition/archivecommands.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Turns a problem code of the archive check into the sentence shown in the problem list.
QString ProblemText(const ArchiveProblem &problem)
{
    if (problem.Problem == QLatin1String("size"))
        return QStringLiteral("«%1»: размер не кратен записи в 808 байт, последняя запись обрезана")
            .arg(problem.File);
    if (problem.Problem == QLatin1String("unreadable"))
        return QStringLiteral("«%1»: файл не читается").arg(problem.File);
    if (problem.Problem == QLatin1String("not-a-file"))
        return QStringLiteral("«%1»: это не файл (папка или устройство); распознавание на нём "
                              "остановится")
            .arg(problem.File);
    // Reached by every code not tested above, and the only text that uses problem.Of, the second
    // file of the pair. A new kind of problem needs its own branch before this line, or it will be
    // reported as a duplicate.
    return QStringLiteral("«%1»: то же, что «%2», байт в байт").arg(problem.File, problem.Of);
}

} // namespace

ArchiveWindow::ArchiveWindow(AppState &state, MapView &view, Prompts &prompts, const Settings &settings,
                             const QString &archiveFolder, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mState(state), mView(view), mPrompts(prompts), mSettings(settings),
      mArchive(archiveFolder), mRemoved(RemovedMapsFolder(archiveFolder))
{
    setObjectName(QStringLiteral("ArchiveWindow"));
    setWindowTitle(QStringLiteral("Архив карт"));
    setFont(DialogFont());
    auto *layout = new QVBoxLayout(this);

    mShelves = new QTabBar(this);
    mShelves->setObjectName(QStringLiteral("ArchiveShelves"));
    mShelves->addTab(QStringLiteral("В архиве"));
    mShelves->addTab(QStringLiteral("Убранные"));
    layout->addWidget(mShelves);

    mModel = new ArchiveListModel(this);
    mList = new QTreeView(this);
    mList->setObjectName(QStringLiteral("ArchiveList"));
    // The model must be set before the column widths below: the header has no sections without it,
    // and widths given to missing sections are ignored.
    mList->setModel(mModel);
    mList->setRootIsDecorated(false);
    // One height for all rows spares the view from measuring each. Measuring a row asks the model
    // for its picture, which reads the map file.
    mList->setUniformRowHeights(true);
    // The same size ReadRow draws its thumbnails in, so they are shown unscaled.
    mList->setIconSize(QSize(64, 48));
    mList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setMinimumSize(520, 320);
    mList->header()->setStretchLastSection(true);
    mList->setColumnWidth(ArchiveListModel::Date, 220);
    mList->setColumnWidth(ArchiveListModel::Rooms, 70);
    mList->setColumnWidth(ArchiveListModel::Explored, 100);
    layout->addWidget(mList, 1);

    mStatus = new QLabel(this);
    mStatus->setObjectName(QStringLiteral("ArchiveStatus"));
    mStatus->setWordWrap(true);
    // Clear of the list's frame above it.
    mStatus->setContentsMargins(4, 4, 4, 2);
    MakeNavy(mStatus);
    layout->addWidget(mStatus);

    auto *buttons = new QHBoxLayout;
    mOpen = new QPushButton(QStringLiteral("&Открыть"), this);
    mOpen->setObjectName(QStringLiteral("OpenArchived"));
    mOpen->setDefault(true); // Return opens the chosen map
    mMerge = new QPushButton(QStringLiteral("&Подгрузить"), this);
    mMerge->setObjectName(QStringLiteral("MergeArchived"));
    mMove = new QPushButton(QStringLiteral("Убрать из архива"), this);
    mMove->setObjectName(QStringLiteral("MoveArchived"));
    auto *check = new QPushButton(QStringLiteral("Проверить &архив"), this);
    check->setObjectName(QStringLiteral("CheckArchive"));
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseArchive"));
    for (QPushButton *b : {mOpen, mMerge, mMove, check})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    mCheckSummary = new QLabel(this);
    mCheckSummary->setObjectName(QStringLiteral("CheckSummary"));
    mCheckSummary->setWordWrap(true);
    mProblems = new QListWidget(this);
    mProblems->setObjectName(QStringLiteral("ArchiveProblems"));
    mProblems->setMaximumHeight(140);
    mMoveProblem = new QPushButton(QStringLiteral("Убрать выбранное из архива"), this);
    mMoveProblem->setObjectName(QStringLiteral("MoveProblem"));
    auto *problemButtons = new QHBoxLayout;
    problemButtons->addWidget(mMoveProblem);
    problemButtons->addStretch();
    layout->addWidget(mCheckSummary);
    layout->addWidget(mProblems);
    layout->addLayout(problemButtons);
    // The check's widgets take no room until RunCheck has something to show in them.
    mCheckSummary->hide();
    mProblems->hide();
    mMoveProblem->hide();

    connect(mShelves, &QTabBar::currentChanged, this, &ArchiveWindow::ShowShelf);
    connect(mOpen, &QPushButton::clicked, this, &ArchiveWindow::OpenChosen);
    connect(mMerge, &QPushButton::clicked, this, &ArchiveWindow::MergeChosen);
    connect(mMove, &QPushButton::clicked, this, &ArchiveWindow::MoveChosen);
    connect(check, &QPushButton::clicked, this, &ArchiveWindow::RunCheck);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The removed maps have no open button, and OpenChosen looks in mArchive only, so a double
    // click on the second tab does nothing.
    connect(mList, &QTreeView::doubleClicked, this, [this] {
        if (mShelf == 0)
            OpenChosen();
    });
    // The row is -1 when the list loses its current item, as when it is cleared, and the button
    // goes grey with it.
    connect(mProblems, &QListWidget::currentRowChanged, this,
            [this](int row) { mMoveProblem->setEnabled(row >= 0); });
    // Problems concern the archive only, so this move goes from mArchive to mRemoved whichever tab
    // is shown. On failure the problem list stays as it was.
    connect(mMoveProblem, &QPushButton::clicked, this, [this] {
        QListWidgetItem *item = mProblems->currentItem();
        if (!item)
            return;
        QString movedAs;
        const Outcome moved = MoveArchiveEntry(mArchive, mRemoved, item->data(Qt::UserRole).toString(), &movedAs);
        if (!moved.ok()) {
            mPrompts.Information(moved.Error);
            return;
        }
        // One move can settle more than one line, for example when the moved file is also named as
        // another's duplicate, so the whole check is run again. This deletes the list's items, and
        // item must not be used after it. The shelf is relisted next, because either folder may be
        // the one on view.
        RunCheck();
        ShowShelf(mShelf);
    });

    // Comes last, since it uses the model, the list, the status label and the three buttons
    // created above.
    ShowShelf(0);
}

// Relists the folder even when the tab stays the same, which is how the move commands refresh the
// view.
void ArchiveWindow::ShowShelf(int shelf)
{
    mShelf = shelf;
    // Changing the tab emits currentChanged, which enters ShowShelf again with the same index.
    // That inner call finds the tab already current, so it goes no deeper.
    if (mShelves->currentIndex() != shelf)
        mShelves->setCurrentIndex(shelf);
    // Resetting the model also drops the current row, so Chosen() is empty afterwards.
    mModel->SetFolder(shelf == 0 ? mArchive : mRemoved);
    mMove->setText(shelf == 0 ? QStringLiteral("&Убрать из архива") : QStringLiteral("&Вернуть в архив"));
    mOpen->setVisible(shelf == 0);
    mMerge->setVisible(shelf == 0);
    // ShowShelf runs many times on the same selection model. Without UniqueConnection each run
    // would add one more call of UpdateButtons per row change.
    connect(mList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ArchiveWindow::UpdateButtons,
            Qt::UniqueConnection);
    if (shelf == 0)
        mStatus->setText(mModel->rowCount() == 0 ? QStringLiteral("В архиве нет ни одной карты.")
                                                 : QStringLiteral("Карт в архиве: %1.").arg(mModel->rowCount()));
    else
        mStatus->setText(QStringLiteral("Убранные из архива карты лежат в папке «%1». Распознавание их не видит.")
                             .arg(QDir::toNativeSeparators(mRemoved)));
    // Needed as a direct call: the selection model is reset without emitting currentRowChanged, so
    // the buttons would otherwise stay enabled with no row chosen.
    UpdateButtons();
}

QString ArchiveWindow::Chosen() const
{
    const QModelIndex current = mList->currentIndex();
    return current.isValid() ? mModel->NameAt(current.row()) : QString();
}

void ArchiveWindow::UpdateButtons()
{
    const bool chosen = !Chosen().isEmpty();
    mOpen->setEnabled(chosen);
    mMerge->setEnabled(chosen);
    mMove->setEnabled(chosen);
}

// Closes the window only when the map was opened. Otherwise the list stays up for another choice.
void ArchiveWindow::OpenChosen()
{
    const QString name = Chosen();
    if (!name.isEmpty() && OpenArchivedMap(mState, mView, mPrompts, mArchive, name, mSettings))
        accept();
}

// Follows the same rule as OpenChosen: accepted on success, left open when the merge returns
// false.
void ArchiveWindow::MergeChosen()
{
    const QString name = Chosen();
    if (!name.isEmpty() && MergeArchivedMap(mState, mView, mPrompts, mArchive, name, mSettings))
        accept();
}

// The shelf decides the direction, with source and target folders swapped on the second tab. A
// failed move shows its error and leaves list and status untouched.
void ArchiveWindow::MoveChosen()
{
    const QString name = Chosen();
    if (name.isEmpty())
        return;
    QString movedAs;
    const Outcome moved = mShelf == 0 ? MoveArchiveEntry(mArchive, mRemoved, name, &movedAs)
                                      : MoveArchiveEntry(mRemoved, mArchive, name, &movedAs);
    if (!moved.ok()) {
        mPrompts.Information(moved.Error);
        return;
    }
    ShowShelf(mShelf);
    // Must follow ShowShelf, which writes its own status text and would overwrite this one. The
    // name shown is the one the move reported in movedAs, not the one that was chosen.
    mStatus->setText(mShelf == 0
                         ? QStringLiteral("«%1» убрана из архива; вернуть её можно на вкладке «Убранные».").arg(movedAs)
                         : QStringLiteral("«%1» снова в архиве.").arg(movedAs));
}

// Checks the archive even while the removed maps are shown. Each run replaces the results of the
// previous one.
void ArchiveWindow::RunCheck()
{
    const ArchiveCheck check = CheckArchive(mArchive);
    mProblems->clear();
    for (const ArchiveProblem &problem : check.Problems) {
        auto *item = new QListWidgetItem(ProblemText(problem), mProblems);
        // The row's text is a whole sentence, so the bare file name is kept beside it for the move
        // button to use.
        item->setData(Qt::UserRole, problem.File);
    }
    mCheckSummary->setText(check.Problems.isEmpty()
                               ? QStringLiteral("Проверка: карт %1, замечаний нет.").arg(check.Maps)
                               : QStringLiteral("Проверка: карт %1, замечаний %2. Из-за нечитаемых записей и "
                                                "папок распознавание останавливается; лишнее можно убрать из архива.")
                                     .arg(check.Maps)
                                     .arg(check.Problems.size()));
    mCheckSummary->show();
    mProblems->setVisible(!check.Problems.isEmpty());
    mMoveProblem->setVisible(!check.Problems.isEmpty());
    // The refilled list has no current row yet; choosing one enables the button through
    // currentRowChanged.
    mMoveProblem->setEnabled(false);
}

void ArchiveWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnWindow(this, parentWidget());
}
