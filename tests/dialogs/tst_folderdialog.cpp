#include "dialogs/folderdialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

namespace {

// Whether the tree's current folder is `path` and its row lies wholly
// within what the tree shows.
bool ShowsCurrent(const FolderDialog &dialog, const QString &path)
{
    QTreeView *tree = dialog.Tree();
    const auto *model = static_cast<const QFileSystemModel *>(tree->model());
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid() || QDir::cleanPath(model->filePath(current)) != QDir::cleanPath(path))
        return false;
    const QRect row = tree->visualRect(current);
    return row.isValid() && tree->viewport()->rect().contains(row);
}

} // namespace

class FolderDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The chooser opens at a folder among hundreds of siblings that are
    // read and sorted after it opened: the folder is shown, and stays in
    // view while the rows come, until the player scrolls.
    void opensScrolledToTheCurrentFolder_andKeepsItThere()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (int i = 0; i < 400; ++i)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'))));
        const QString target = dir.filePath(QStringLiteral("f350"));

        FolderDialog dialog(QStringLiteral("Укажите папку архива карт"), target);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The model reads the siblings in the background and sorts them
        // after: once all 400 are in, whatever moved the rows has happened.
        const auto *model = static_cast<const QFileSystemModel *>(dialog.Tree()->model());
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(model->index(dir.path())), 400, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsCurrent(dialog, target), 10000);
        // The delayed sort comes after that; each time the rows move, the
        // folder comes back into view as soon as the tree has laid them out.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(50);
            QTRY_VERIFY2_WITH_TIMEOUT(ShowsCurrent(dialog, target),
                                      qPrintable(QStringLiteral("after %1 ms").arg(i * 50)), 500);
        }
        QCOMPARE(dialog.Folder(), QDir::cleanPath(target));

        // The player scrolls away: the tree stays where the player put it.
        QTreeView *tree = dialog.Tree();
        const QPoint middle = tree->viewport()->rect().center();
        QWheelEvent wheel(middle, tree->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 1200), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(tree->viewport(), &wheel);
        const int scrolled = tree->verticalScrollBar()->value();
        QVERIFY(!ShowsCurrent(dialog, target));
        QTest::qWait(200);
        QCOMPARE(tree->verticalScrollBar()->value(), scrolled);
    }
};

QTEST_MAIN(FolderDialogTest)
#include "tst_folderdialog.moc"
