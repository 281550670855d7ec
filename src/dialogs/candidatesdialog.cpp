/*
 * Lists the candidate maps with comparable pictures and puts the advice on the next room above
 * them. The constructor works in two passes: the first reads every file and joins the map bounds,
 * the second draws each picture with those common bounds and marks equal files. The deciding room
 * feeds both the advice text and the ring in the pictures. A choice leaves the dialog through
 * mChosen, which is set just before accept() and stays empty on any other way out.
 */
#include "candidatesdialog.h"

#include "dialogstyle.h"
#include "mapthumbnail.h"
#include "mapfiles/archive.h"
#include "mapfiles/maprecord.h"
#include "placement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by direction number: 1 is north and the rest follow clockwise to 8, north-west. Entry 0
// only fills the place before them.
const char *const DirectionNames[] = {"", "С", "СВ", "В", "ЮВ", "Ю", "ЮЗ", "З", "СЗ"};

// "карта", "карты" or "карт" after `n`.
QString Maps(int n)
{
    // The last two digits decide as well as the last one: 21 gives "21 карта" but 11 gives "11
    // карт", and 23 gives "23 карты" but 13 gives "13 карт".
    const int last = n % 10, lastTwo = n % 100;
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("%1 карта").arg(n);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 карты").arg(n);
    return QStringLiteral("%1 карт").arg(n);
}

// The same plural rule as Maps: "101 комната", "104 комнаты", "111 комнат".
QString Rooms(int n)
{
    const int last = n % 10, lastTwo = n % 100;
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("%1 комната").arg(n);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 комнаты").arg(n);
    return QStringLiteral("%1 комнат").arg(n);
}

} // namespace

QString CandidatesDialog::DateOfName(const QString &name)
{
    return ArchiveEntryTitle(name);
}

QString CandidatesDialog::AdviceText(const AppState &state, const RecognitionExplanation &explanation)
{
    const DecidingRoom &decider = explanation.Decider;
    // A negative room means there is no deciding room. A missing map or a number beyond its rooms
    // gets the same answer, so the index below stays in range.
    if (decider.Room < 0 || !state.CurrentMap || decider.Room >= state.CurrentMap->RoomCount())
        return QStringLiteral("Ни одна комната рядом с исследованными не отличит эти карты друг от друга.");
    const RoomBody &from = state.CurrentMap->Rooms[size_t(decider.Room)];
    const QString room = from.Number.isEmpty() ? QStringLiteral("выделенной комнаты")
                                               : QStringLiteral("комнаты %1").arg(from.Number);
    // The sizes are joined with commas and the last with "и". Four candidates split into 2, 1 and
    // 1 read "разделит 4 карты на 2, 1 и 1". The split must hold at least one size, as takeLast
    // needs an item.
    QStringList parts;
    for (int size : decider.Split)
        parts << QString::number(size);
    const QString last = parts.takeLast();
    const QString split = parts.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
    return QStringLiteral("Исследуйте комнату к %1 от %2: она разделит %3 на %4.")
        .arg(QString::fromUtf8(DirectionNames[decider.Direction]), room, Maps(int(explanation.Candidates.size())),
             split);
}

CandidatesDialog::CandidatesDialog(const AppState &state, const QString &archiveFolder,
                                   const RecognitionExplanation &explanation, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags())
{
    setObjectName(QStringLiteral("CandidatesDialog"));
    setWindowTitle(QStringLiteral("Подходящие карты"));
    setFont(DialogFont());
    auto *layout = new QVBoxLayout(this);

    auto *advice = new QLabel(AdviceText(state, explanation), this);
    advice->setObjectName(QStringLiteral("Advice"));
    advice->setWordWrap(true);
    MakeNavy(advice);
    layout->addWidget(advice);

    mList = new QListWidget(this);
    mList->setObjectName(QStringLiteral("CandidateList"));
    // Pictures large enough to tell maps apart by one room.
    mList->setIconSize(PictureSize);
    mList->setMinimumSize(PictureSize.width() + 260, PictureSize.height() * 2 + 20);
    // The place the advice names, ringed in every picture: the map is
    // centred as the archive is, so its places are the pictures' places.
    std::optional<QPoint> mark;
    const DecidingRoom &decider = explanation.Decider;
    // The same condition as in AdviceText, so the ring appears exactly when the text names a room.
    // The ring goes on the neighbour to be explored, one step from the deciding room, not on that
    // room itself.
    if (decider.Room >= 0 && state.CurrentMap && decider.Room < state.CurrentMap->RoomCount()) {
        const RoomGrid::Position from = state.CurrentMap->PositionOf(decider.Room);
        mark = QPoint(WrapAdd(from.x, DirectionDx(decider.Direction)), WrapAdd(from.y, DirectionDy(decider.Direction)));
    }
    // Files with the same bytes are the same map archived twice.
    QHash<QByteArray, QString> firstWith;
    // Holds one entry per candidate, in the same order, with an empty array for a file that did
    // not open. The second loop relies on this to pair them by index.
    QVector<QByteArray> contents;
    // Every picture spans what all the candidates span, so that they
    // compare room for room.
    QRectF bounds;
    // Tells whether bounds holds anything yet. The first rectangle has to replace it, or the
    // initial point (0, 0) would stretch the span.
    bool any = false;
    // Rectangles of no size (a single room) count too.
    const auto unite = [&](const QRectF &r) {
        bounds = !any ? r
                      : QRectF(QPointF(std::min(bounds.left(), r.left()), std::min(bounds.top(), r.top())),
                               QPointF(std::max(bounds.right(), r.right()), std::max(bounds.bottom(), r.bottom())));
        any = true;
    };
    for (const CandidateMap &c : explanation.Candidates) {
        QFile file(ArchiveEntryPath(archiveFolder, c.Name));
        contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        // Less than one whole record gives no room to measure, so such a file does not affect the
        // common span.
        if (contents.back().size() >= MapRecordSize)
            unite(MapBounds(contents.back()));
    }
    // The room to explore may lie outside every candidate's bounds, and the ring would then fall
    // off the picture.
    if (mark)
        unite(QRectF(*mark, QSizeF(0, 0)));
    // A separate pass, because no picture can be drawn before the bounds of all candidates are
    // known.
    for (int k = 0; k < explanation.Candidates.size(); ++k) {
        const CandidateMap &c = explanation.Candidates[k];
        const QByteArray &bytes = contents[k];
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        QString text = DateOfName(c.Name) + QStringLiteral(" — ") + Rooms(c.Rooms);
        // Only the first file with a given digest is remembered. If A, B and C are equal, B and C
        // both refer to A.
        const auto same = firstWith.constFind(digest);
        if (same != firstWith.constEnd())
            text += QStringLiteral("\nто же, что %1").arg(DateOfName(*same));
        else
            firstWith.insert(digest, c.Name);
        auto *item = new QListWidgetItem(QIcon(MapThumbnail(bytes, bounds, PictureSize, mark)), text, mList);
        item->setData(Qt::UserRole, c.Name);
    }
    layout->addWidget(mList);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    mMerge = new QPushButton(QStringLiteral("&Подгрузить выбранную"), this);
    mMerge->setObjectName(QStringLiteral("MergeChosen"));
    mMerge->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseCandidates"));
    // Return closes the dialog without merging; a merge takes a click on its button or a double
    // click on a map.
    close->setDefault(true);
    buttons->addWidget(mMerge);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(mList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { mMerge->setEnabled(item != nullptr); });
    // Goes through the button, so a double click follows the same path as pressing it and does
    // nothing while it is disabled.
    connect(mList, &QListWidget::itemDoubleClicked, mMerge, &QPushButton::click);
    connect(mMerge, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = mList->currentItem()) {
            mChosen = item->data(Qt::UserRole).toString();
            accept();
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CandidatesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnWindow(this, parentWidget());
}
