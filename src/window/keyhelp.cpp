/*
 * Gathers the program's keys into a two-column table. Lines starts from the map area's fixed list,
 * walks the menu bar recursively, then adds the window's remaining actions; ShowKeys refills the
 * table from that on each call. The set of actions already met is what keeps a menu's shortcut
 * from being listed twice.
 */
#include "keyhelp.h"

#include <QAction>
#include <QHeaderView>
#include <QMainWindow>
#include <QSet>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// "A && &B" becomes "A & B": the doubled sign is parked as \x01 while the single ones are removed,
// then put back.
QString Plain(QString text)
{
    // "&Файл" shows as "Файл"; "&&" is one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString Keys(const QAction *action)
{
    QStringList keys;
    for (const QKeySequence &key : action->shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

// `path` grows with each level, giving names such as "Файл → Новая карта". Every action met goes
// into `listed`, with or without a shortcut, and a submenu's own action gets no line.
void AddShortcuts(const QList<QAction *> &actions, const QString &path, QList<KeyLine> &lines,
                  QSet<const QAction *> &listed)
{
    for (QAction *action : actions) {
        listed.insert(action);
        if (action->isSeparator())
            continue;
        const QString name = path.isEmpty() ? Plain(action->text()) : path + QStringLiteral(" → ") + Plain(action->text());
        if (QMenu *menu = action->menu()) {
            AddShortcuts(menu->actions(), name, lines, listed);
            continue;
        }
        if (!action->shortcuts().isEmpty())
            lines.append({Keys(action), name});
    }
}

} // namespace

KeyHelp::KeyHelp(QMainWindow *window) : QDialog(window), mWindow(window)
{
    setObjectName(QStringLiteral("KeyHelp"));
    setWindowTitle(QStringLiteral("Клавиши"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    mTable = new QTableWidget(0, 2, this);
    mTable->setObjectName(QStringLiteral("KeyTable"));
    mTable->setHorizontalHeaderLabels({QStringLiteral("Клавиши"), QStringLiteral("Что делают")});
    mTable->verticalHeader()->hide();
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->setSelectionMode(QAbstractItemView::NoSelection);
    mTable->setFocusPolicy(Qt::NoFocus);
    mTable->setWordWrap(true);
    mTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(mTable);
    resize(720, 600);
}

QList<KeyLine> KeyHelp::Lines(QMainWindow *window)
{
    QList<KeyLine> lines = MapAreaKeys();
    QSet<const QAction *> listed;
    AddShortcuts(window->menuBar()->actions(), QString(), lines, listed);
    // findChildren looks at all depths, so it meets menu actions again; `listed` filters them out.
    for (const QAction *action : window->findChildren<QAction *>())
        if (!listed.contains(action) && !action->shortcuts().isEmpty())
            lines.append({Keys(action), Plain(action->text())});
    return lines;
}

void KeyHelp::ShowKeys()
{
    const QList<KeyLine> lines = Lines(mWindow);
    // Sets the count first, since setItem ignores rows that don't exist; a shorter list also drops
    // the old rows at the end.
    mTable->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        // The table owns its items and deletes the one it replaces, so showing the keys again
        // leaks nothing.
        mTable->setItem(i, 0, new QTableWidgetItem(lines[i].keys));
        mTable->setItem(i, 1, new QTableWidgetItem(lines[i].what));
    }
    // Rows are fitted once the columns have their widths on screen.
    show();
    // Column widths come before row heights, because wrapped text gets its height from the width.
    mTable->resizeColumnToContents(0);
    mTable->resizeRowsToContents();
    raise();
    activateWindow();
}
