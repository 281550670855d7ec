/*
 * Shows counts of the labyrinth in a form of captions and value labels and keeps them current
 * while the window is open. The document's RoomsChanged signal marks the changed rooms in
 * mTracker, then Refresh() asks the tracker for the figures and rewrites the labels. A replaced
 * map, a showing and a hiding each invalidate the tracker. Edits are passed over while the window
 * is hidden, which works because showEvent() invalidates before it refreshes.
 */
#include "statisticsdialog.h"

#include "dialogstyle.h"
#include "model/mapdocument.h"
#include "model/roomqueries.h"
#include "placement.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// "name N" for each kind, in the order of the room dialog's choices.
QString Kinds(const QStringList &names, const qint64 *counts)
{
    // No length is passed, so `counts` must hold at least as many numbers as there are names.
    // Names "a" and "b" with counts 2 and 0 give "a 2, b 0".
    QStringList parts;
    for (int i = 0; i < names.size(); ++i)
        parts << QStringLiteral("%1\u00A0%2").arg(names[i]).arg(counts[i]); // a name and its number stay on one line
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The document's state is held by reference and must outlive the dialog. The layout has to exist
// before the first AddRow(), and all labels before Refresh().
StatisticsDialog::StatisticsDialog(const MapDocument &document, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mState(document.State())
{
    // Closed, it follows nothing: it counts afresh when shown again.
    connect(&document, &MapDocument::RoomsChanged, this, [this](const QVector<int> &rooms) {
        if (!isVisible())
            return;
        // The whole batch is marked first, so one Refresh() serves it.
        for (int room : rooms)
            mTracker.Touch(room);
        Refresh();
    });
    connect(&document, &MapDocument::MapReplaced, this, [this] {
        // Done even while hidden: what was counted on the old map says nothing about the new one.
        mTracker.Invalidate();
        if (isVisible())
            Refresh();
    });
    setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowTitle(QStringLiteral("Статистика лабиринта"));
    setFont(DialogFont());
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignLeft);
    mRooms = AddRow("StatRooms", QStringLiteral("Комнаты:"));
    mExits = AddRow("StatExits", QStringLiteral("Выходы:"));
    mFountains = AddRow("StatFountains", QStringLiteral("Фонтаны:"));
    mGolems = AddRow("StatGolems", QStringLiteral("Големы:"));
    mTreasure = AddRow("StatTreasure", QStringLiteral("Сокровища:"));
    mMarks = AddRow("StatMarks", QStringLiteral("Пометки:"));
    mCorridors = AddRow("StatCorridors", QStringLiteral("Коридоры:"));
    mCost = AddRow("StatCost", QStringLiteral("Стоимость ингридиентов:"));
    mReachable = AddRow("StatReachable", QStringLiteral("Достижимо от первой комнаты:"));
    Refresh();
}

QLabel *StatisticsDialog::AddRow(const char *name, const QString &caption)
{
    auto *value = new QLabel(this);
    value->setObjectName(QLatin1String(name));
    value->setWordWrap(true);
    value->setMinimumWidth(300);
    // The cast holds because the constructor installs a QFormLayout before it adds rows.
    static_cast<QFormLayout *>(layout())->addRow(caption, value);
    return value;
}

void StatisticsDialog::Refresh()
{
    MapStatistics s;
    // Without a map the labels show a default MapStatistics, and the tracker is invalidated so
    // that old counts do not carry over to the next map.
    if (mState.CurrentMap)
        s = mTracker.Update(*mState.CurrentMap);
    else
        mTracker.Invalidate();
    mRooms->setText(QStringLiteral("%1 (исследовано %2, не исследовано %3)")
                        .arg(s.Rooms).arg(s.Explored).arg(s.Unexplored));
    mExits->setText(QString::number(s.Exits));
    // Names pair with counts by position, so their order must follow the array's; the same goes
    // for golems and treasure below.
    mFountains->setText(Kinds({QStringLiteral("релаксация"), QStringLiteral("выздоровление"),
                               QStringLiteral("удача"), QStringLiteral("возбуждение"),
                               QStringLiteral("внимание")},
                              s.Fountains.data()));
    mGolems->setText(Kinds({QStringLiteral("слабые"), QStringLiteral("сильные"), QStringLiteral("большие группы")},
                           s.Golems.data()));
    mTreasure->setText(Kinds({QStringLiteral("ценные"), QStringLiteral("не очень ценные")}, s.Treasure.data()));
    // The marks have pictures, not names: each count follows its picture.
    QString marks;
    // Pictures are numbered from 1 and the array from 0: k = 0 pairs mark1.png with Marks[0].
    for (int k = 0; k < 4; ++k)
        marks += QStringLiteral("<img src=\":/artwork/mark%1.png\" width=\"16\" height=\"16\"> %2&nbsp;&nbsp; ")
                     .arg(k + 1)
                     .arg(s.Marks[size_t(k)]);
    mMarks->setText(marks.trimmed());
    mCorridors->setText(QString::number(s.Corridors));
    mCost->setText(QString::number(s.IngredientsCost));
    mReachable->setText(QString::number(s.ReachableFromFirst));
}

void StatisticsDialog::showEvent(QShowEvent *event)
{
    // Edits made while hidden were never marked in the tracker, so an update of marked rooms alone
    // would miss them.
    mTracker.Invalidate();
    Refresh();
    QDialog::showEvent(event);
    // Centred on the map the first time; opened again, it is where the
    // player left it.
    if (!mPlaced)
        CentreOnWindow(this, parentWidget());
    mPlaced = true;
}

// The labels keep their last figures until the next Refresh().
void StatisticsDialog::hideEvent(QHideEvent *event)
{
    // Closed, it is told of no edit: it counts afresh when opened again.
    mTracker.Invalidate();
    QDialog::hideEvent(event);
}
