#pragma once

#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

// Chooses a folder: the folders of the file system as a tree that opens at
// `start` (or at the home folder when `start` is empty or gone), and a field
// with the chosen folder's path, which can also be typed. Every text is the
// program's own, in Russian; only folder names are shown, no dates or sizes.
class FolderDialog : public QDialog
{
    Q_OBJECT
public:
    FolderDialog(const QString &title, const QString &start, QWidget *parent = nullptr);

    // The folder chosen (as the field shows it, without a trailing separator).
    QString Folder() const;
    QTreeView *Tree() const { return mTree; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show(const QString &path);
    void Select(const QString &path);
    void KeepCurrentInView();

    QFileSystemModel *mModel = nullptr;
    QTreeView *mTree = nullptr;
    QLineEdit *mPath = nullptr;
    QPushButton *mChoose = nullptr;
    QString mTarget; // the folder to bring into view once it has been read
    // Until the player clicks, scrolls or types in the tree, the current
    // folder is kept in view while the model reads, sorts and the dialog
    // takes its size: each of them moves the rows after the tree scrolled.
    bool mFollow = true;
};
