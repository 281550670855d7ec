/*
 * Shows the conflicts of a merge plan as a table and collects one decision for each. The
 * constructor makes a row per conflict, in the plan's order, with a combo box whose item data is
 * the MergeKeep value; Choices() reads the boxes back in that order, so entry i answers conflict
 * i. The plan is held by reference: it must outlive the dialog, and its conflicts must stay as
 * they are while the dialog is in use. Moving to a row emits roomChosen, which the first showing
 * also causes for row 0.
 */
#include "mergedialog.h"

#include "placement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of the table, in the order of the header labels; ColumnCount must stay last. Mine
// and Theirs here are columns, not the MergeKeep choices of the same names.
enum Column { Place, Number, What, Mine, Theirs, Keep, ColumnCount };

// Uses the value as an index into the names. A value outside the list is shown as its number, so
// an odd value in a file stays visible.
QString Named(int value, const QStringList &names)
{
    return value >= 0 && value < names.size() ? names[value] : QString::number(value);
}

// Empty text gives a bare word without quotes, which tells it apart from a text that happens to be
// that word.
QString Quoted(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("пусто");
    QString shown = text;
    // Carriage returns separate the lines of a text; joining them with commas keeps the cell on
    // one line, so "a\rb" reads «a, b».
    shown.replace(QLatin1Char('\r'), QStringLiteral(", "));
    return QStringLiteral("«%1»").arg(shown);
}

} // namespace

QString MergeDialog::FieldTitle(const QString &field)
{
    static const QHash<QString, QString> titles = {
        {"Unexplored", "Не исследована"}, {"Golems", "Големы"},     {"Fountain", "Фонтан"},
        {"Treasure", "Сокровище"},        {"HasExit", "Выход"},     {"Mark", "Метка"},
        {"Corridors", "Коридоры"},        {"Number", "Номер"},      {"Ingredients", "Ингредиенты"},
        {"IngredientsCost", "Стоимость"}, {"Comment", "Комментарий"},
    };
    // A field without a title is shown under its own name.
    return titles.value(field, field);
}

// Picks the value by the field's name. A name that matches no branch ends at the last line and
// shows the comment, so a new field needs its own branch here as well as a title in FieldTitle.
QString MergeDialog::FieldValue(const QString &field, const TMapFileRecord &r)
{
    const QString none = QStringLiteral("нет");
    if (field == QLatin1String("Unexplored"))
        return r.Unexplored ? QStringLiteral("да") : none;
    if (field == QLatin1String("HasExit"))
        return r.HasExit ? QStringLiteral("есть") : none;
    if (field == QLatin1String("Golems"))
        return Named(r.Golems, {none, "Слабые", "Сильные", "Большая группа"});
    if (field == QLatin1String("Fountain"))
        return Named(r.Fountain, {none, "Релаксация", "Выздоровление", "Удача", "Возбуждение", "Внимание"});
    if (field == QLatin1String("Treasure"))
        return Named(r.Treasure, {none, "Ценные", "Не очень ценные"});
    if (field == QLatin1String("Mark"))
        return r.Mark == 0 ? none : QString::number(r.Mark);
    if (field == QLatin1String("IngredientsCost"))
        return QString::number(r.IngredientsCost);
    if (field == QLatin1String("Corridors")) {
        static const char *const names[] = {"С", "СВ", "В", "ЮВ", "Ю", "ЮЗ", "З", "СЗ"};
        QStringList ways;
        // Bit d stands for names[d], clockwise from north: a mask of 5 has bits 0 and 2 and reads
        // "С, В".
        for (int d = 0; d < 8; ++d)
            if (r.Corridors & (1 << d))
                ways.append(QString::fromUtf8(names[d]));
        // Bits beyond the eight directions have no name, so the whole mask is added: 257 reads "С,
        // (маска 257)". The unsigned cast makes a negative mask count as large too.
        if (quint32(r.Corridors) > 255)
            ways.append(QStringLiteral("(маска %1)").arg(r.Corridors));
        return ways.isEmpty() ? none : ways.join(QStringLiteral(", "));
    }
    if (field == QLatin1String("Number"))
        return Quoted(r.Number);
    if (field == QLatin1String("Ingredients"))
        return Quoted(r.Ingredients);
    return Quoted(r.Comment);
}

MergeDialog::MergeDialog(const MapMergePlan &plan, const QString &theirName, QWidget *parent)
    : QDialog(parent), mPlan(plan)
{
    setObjectName(QStringLiteral("MergeDialog"));
    setWindowTitle(QStringLiteral("Объединение с картой"));
    auto *layout = new QVBoxLayout(this);
    auto *summary = new QLabel(
        QStringLiteral("Карта «%1»: добавится комнат — %2, совпадает — %3, расхождений — %4.\n"
                       "Для каждого расхождения выберите, что оставить. Выбранная строка "
                       "показывает комнату на карте.")
            .arg(theirName)
            .arg(plan.Added.size())
            .arg(plan.Same)
            .arg(plan.Conflicts.size()),
        this);
    summary->setWordWrap(true);
    layout->addWidget(summary);

    mTable = new QTableWidget(plan.Conflicts.size(), ColumnCount, this);
    mTable->setObjectName(QStringLiteral("MergeConflicts"));
    mTable->setHorizontalHeaderLabels({QStringLiteral("Место"), QStringLiteral("Номер"),
                                       QStringLiteral("Что различается"), QStringLiteral("У меня"),
                                       QStringLiteral("У друга"), QStringLiteral("Оставить")});
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    int keepWidth = 0;
    for (int row = 0; row < plan.Conflicts.size(); ++row) {
        const MergeConflict &c = plan.Conflicts[row];
        // A conflict holds indexes into the plan's two room lists, not the rooms themselves.
        const TMapFileRecord &mine = plan.Mine[c.Mine];
        const TMapFileRecord &theirs = plan.Theirs[c.Theirs];
        // The three lists grow together, so the same position in each cell speaks of the same
        // field.
        QStringList what, mineText, theirText;
        for (const QString &field : c.Fields) {
            what.append(FieldTitle(field));
            mineText.append(FieldValue(field, mine));
            theirText.append(FieldValue(field, theirs));
        }
        auto put = [&](int column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            // The tooltip carries the full text, since wide columns are cut to 260 pixels below.
            item->setToolTip(text);
            mTable->setItem(row, column, item);
        };
        put(Place, QStringLiteral("%1, %2").arg(c.X).arg(c.Y));
        // The place has one number cell; their number fills it only when mine is empty.
        put(Number, mine.Number.isEmpty() ? theirs.Number : mine.Number);
        put(What, what.join(QStringLiteral("; ")));
        put(Mine, mineText.join(QStringLiteral("; ")));
        put(Theirs, theirText.join(QStringLiteral("; ")));
        auto *keep = new QComboBox(mTable);
        keep->setObjectName(QStringLiteral("Keep%1").arg(row));
        // "Mine" must stay the first item: it is the choice a row starts with, and setAll() falls
        // back to index 0.
        keep->addItem(QStringLiteral("моё"), int(MergeKeep::Mine));
        keep->addItem(QStringLiteral("их"), int(MergeKeep::Theirs));
        // Keeping both makes sense only for corridors, so the third item exists just in rows where
        // they differ.
        if (c.Fields.contains(QLatin1String("Corridors")))
            keep->addItem(QStringLiteral("коридоры обоих"), int(MergeKeep::Both));
        mTable->setCellWidget(row, Keep, keep);
        keepWidth = qMax(keepWidth, keep->sizeHint().width());
    }
    mTable->resizeColumnsToContents();
    for (int column : {What, Mine, Theirs})
        mTable->setColumnWidth(column, qMin(mTable->columnWidth(column), 260));
    // The column is made at least as wide as the widest combo box.
    mTable->setColumnWidth(Keep, qMax(mTable->columnWidth(Keep), keepWidth));
    mTable->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for every column, so that no row needs scrolling sideways.
    int columns = 0;
    // The sum is taken after the widths are final; the scroll bar, the table's frame and a few
    // spare pixels are added to it.
    for (int column = 0; column < ColumnCount; ++column)
        columns += mTable->columnWidth(column);
    const int tableWidth = columns + mTable->verticalScrollBar()->sizeHint().width() + 2 * mTable->frameWidth() + 4;
    layout->addWidget(mTable, 1);
    // The row is negative when no cell is current, hence the check. The handler runs after the
    // constructor has returned, so it reads the member mPlan and not the parameter.
    connect(mTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < mPlan.Conflicts.size())
            emit roomChosen(mPlan.Conflicts[row].Mine);
    });

    auto *all = new QHBoxLayout;
    all->addWidget(new QLabel(QStringLiteral("Для всех:"), this));
    const struct { const char *name; const char *text; MergeKeep keep; } buttons[] = {
        {"KeepAllMine", "&Моё", MergeKeep::Mine},
        {"KeepAllTheirs", "&Их", MergeKeep::Theirs},
        {"KeepAllBoth", "&Коридоры обоих", MergeKeep::Both},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        // Without this a focused button would become the default one, and Return would set all
        // rows instead of merging.
        button->setAutoDefault(false);
        // The value is copied for the lambda because the button array ends with the constructor.
        const MergeKeep keep = b.keep;
        connect(button, &QPushButton::clicked, this, [this, keep] { setAll(keep); });
        all->addWidget(button);
    }
    all->addStretch(1);
    auto *merge = new QPushButton(QStringLiteral("&Объединить"), this);
    merge->setObjectName(QStringLiteral("MergeButton"));
    merge->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(merge, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    all->addWidget(merge);
    all->addWidget(cancel);
    layout->addLayout(all);
    const QMargins margins = layout->contentsMargins();
    // The height allows 30 pixels a row between limits: 3 conflicts ask for 240 and get 260, 5 get
    // 300, and from 14 on it stays at 560 and the table scrolls.
    resize(qBound(700, tableWidth + margins.left() + margins.right(), 1240),
           qBound(260, 150 + 30 * int(plan.Conflicts.size()), 560));
}

// Reads the combo boxes from top to bottom. The boxes live as long as the dialog, so this also
// works after it has been accepted.
QVector<MergeKeep> MergeDialog::Choices() const
{
    QVector<MergeKeep> choices;
    for (int row = 0; row < mTable->rowCount(); ++row) {
        auto *keep = qobject_cast<QComboBox *>(mTable->cellWidget(row, Keep));
        choices.append(MergeKeep(keep->currentData().toInt()));
    }
    return choices;
}

void MergeDialog::setAll(MergeKeep keep)
{
    for (int row = 0; row < mTable->rowCount(); ++row) {
        auto *box = qobject_cast<QComboBox *>(mTable->cellWidget(row, Keep));
        // findData gives -1 when the row does not offer this choice, as with Both where corridors
        // agree; such a row is set to Mine.
        const int index = box->findData(int(keep));
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
}

void MergeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnWindow(this, parentWidget());
    // Selecting the first row emits roomChosen. Doing it on showing leaves the creator time to
    // connect to the signal, and a row already current is kept when the dialog is shown again.
    if (mTable->rowCount() > 0 && mTable->currentRow() < 0)
        mTable->setCurrentCell(0, 0);
}
