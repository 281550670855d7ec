/*
 * Offers a folder tree and an editable path field, where the field's text is the actual result.
 * Moving through the tree fills the field, but typing in the field does not move the tree. Because
 * the file system model loads folders in the background, the start folder is selected again as
 * loads finish, and the current row is scrolled back into view until the user touches the tree.
 * The constructor connects the signals first and then calls Show with an existing start folder.
 */
#include "folderdialog.h"

#include "dialogstyle.h"
#include "placement.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

FolderDialog::FolderDialog(const QString &title, const QString &start, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags())
{
    setObjectName(QStringLiteral("FolderDialog"));
    setWindowTitle(title);
    setFont(DialogFont());
    resize(460, 420);
    auto *column = new QVBoxLayout(this);

    mModel = new QFileSystemModel(this);
    mModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Sets the model reading from the root, so the tree can reach folders outside the starting
    // one.
    mModel->setRootPath(QDir::rootPath());
    mTree = new QTreeView(this);
    mTree->setObjectName(QStringLiteral("FolderTree"));
    mTree->setModel(mModel);
    mTree->setHeaderHidden(true);
    // The name only: the other columns would show sizes, kinds and dates
    // in the system's words.
    for (int c = 1; c < mModel->columnCount(); ++c)
        mTree->hideColumn(c);
    mTree->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(mTree, 1);

    auto *pathRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Папка:"), this);
    mPath = new QLineEdit(this);
    mPath->setObjectName(QStringLiteral("FolderPath"));
    label->setBuddy(mPath);
    pathRow->addWidget(label);
    pathRow->addWidget(mPath, 1);
    column->addLayout(pathRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    mChoose = new QPushButton(QStringLiteral("&Выбрать"), this);
    mChoose->setObjectName(QStringLiteral("ChooseFolder"));
    mChoose->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelFolder"));
    buttons->addWidget(mChoose);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    // Goes to the override, which checks the folder before the dialog may close.
    connect(mChoose, &QPushButton::clicked, this, &FolderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs for selections made by Select as well as for the user's own, so the field follows both.
    connect(mTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid())
            mPath->setText(QDir::toNativeSeparators(mModel->filePath(index)));
    });
    // Rows read or sorted later move the current folder out of view.
    connect(mModel, &QAbstractItemModel::layoutChanged, this, &FolderDialog::KeepCurrentInView);
    connect(mModel, &QAbstractItemModel::rowsInserted, this, &FolderDialog::KeepCurrentInView);
    // Three filters are needed because the events arrive at different widgets: keys at the tree,
    // clicks and wheel turns over the rows at its viewport, and drags at the scroll bar.
    mTree->installEventFilter(this);
    mTree->viewport()->installEventFilter(this);
    mTree->verticalScrollBar()->installEventFilter(this);
    // Connected before Show fills the field, so the button's state already matches the first path.
    connect(mPath, &QLineEdit::textChanged, this,
            [this](const QString &text) { mChoose->setEnabled(QFileInfo(text).isDir()); });

    // Climbs to the nearest folder that exists: with only /maps present, /maps/old/gone becomes
    // /maps/old and then /maps. An empty start skips the loop and ends at the home folder.
    QString shown = QDir::cleanPath(start);
    while (!shown.isEmpty() && !QFileInfo(shown).isDir() && shown != QDir::rootPath())
        shown = QFileInfo(shown).path();
    Show(shown.isEmpty() || !QFileInfo(shown).isDir() ? QDir::homePath() : shown);
}

void FolderDialog::Show(const QString &path)
{
    mPath->setText(QDir::toNativeSeparators(path));
    // The model reads folders in the background: the tree is brought to
    // the folder again as each folder on the way to it has been read.
    mTarget = path;
    // The row for the target appears once its parent has been read, so the parent's load is the
    // last one to wait for. For /a/b/c, the loads of / and /a only select again, while the load of
    // /a/b also clears mTarget. After that, folders the user expands no longer pull the selection
    // back.
    const QString parent = QFileInfo(path).path();
    connect(mModel, &QFileSystemModel::directoryLoaded, this, [this, parent](const QString &loaded) {
        if (mTarget.isEmpty())
            return;
        Select(mTarget);
        if (QDir::cleanPath(loaded) == QDir::cleanPath(parent))
            mTarget.clear();
    });
    Select(path);
}

// A path the model cannot find leaves the selection and the scroll position as they were.
void FolderDialog::Select(const QString &path)
{
    const QModelIndex index = mModel->index(path);
    if (!index.isValid())
        return;
    mTree->setCurrentIndex(index);
    mTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// mFollow is tested twice, now and when the timer fires, since the user may click or scroll in
// between.
void FolderDialog::KeepCurrentInView()
{
    if (!mFollow)
        return;
    // After the view has laid out the rows that just came.
    QTimer::singleShot(0, this, [this] {
        if (mFollow && mTree->currentIndex().isValid())
            mTree->scrollTo(mTree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

// Only watches: the event is passed on to the base class, so the tree still handles it as usual.
bool FolderDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        mFollow = false; // the player takes over
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Cleans up typed text: surrounding blanks go, separators become forward slashes, and
// "/maps/a/../b/ " comes out as "/maps/b".
QString FolderDialog::Folder() const
{
    return QDir::cleanPath(QDir::fromNativeSeparators(mPath->text().trimmed()));
}

// With no such folder the dialog simply stays open. This also covers a folder that vanished after
// the button was enabled.
void FolderDialog::accept()
{
    // Only a folder that is there can be chosen.
    if (!QFileInfo(Folder()).isDir())
        return;
    QDialog::accept();
}

void FolderDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnWindow(this, parentWidget());
    mTree->setFocus(Qt::OtherFocusReason);
    // The tree has its size only now.
    KeepCurrentInView();
}
