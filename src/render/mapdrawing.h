#pragma once

#include "mappictures.h"
#include "mapsketch.h"
#include "maprenderer.h"
#include "roomlook.h"
#include "model/tmap.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class QTextLayout;

// A map drawn in full, straight from the model: corridor pictures at the
// back, then each room's picture, its icons and its number in front, with
// the pictures of the data folder and the labels' fonts, as the map area
// shows them at 100 %. Below DetailScale it draws the plain picture of
// MapRenderer instead.
//
// What it keeps is an index of the present rooms and of the shown corridor
// pictures by square cells (a few bytes each), so that drawing one tile
// looks only at what lies in it. The map and the pictures must outlive it.
// The map may change between paints when the drawing is told what changed:
// UpdateRooms for rooms changed or appended (and the corridor pictures
// appended with them), Move when every room moved at once.
//
// Places are the map's own coordinates, taken in 64 bits and drawn as
// doubles: rooms may lie anywhere in 32 bits.
class MapDrawing
{
public:
    static constexpr qreal DetailScale = RoomLook::DetailScale;

    // Deleted rooms and the corridor pictures of a deleted room are left
    // out. `windowFont` is the font
    // of short and very long numbers (the others take it at 8 and 7
    // points), `text` the colour of the numbers.
    MapDrawing(const TMap &map, MapPictures &pictures, const QFont &windowFont,
               const QColor &text);
    ~MapDrawing();

    int RoomCount() const { return int(mRooms.size()); }
    // The smallest rectangle holding every present room's square, in map
    // coordinates; empty for a map of no present rooms.
    QRectF Bounds() const { return mBounds; }

    // Paints into the device rectangle `target` of the painter the part of
    // the map whose top-left corner is the map point `topLeft`, at `scale`
    // device pixels per map pixel. Paints no background.
    // `overRooms`, when set, is called at full detail after the room
    // pictures and before the icons, with the painter set so that a map
    // point p is drawn at p + shift.
    using Layer = std::function<void(QPainter &painter, QPointF shift)>;
    void Paint(QPainter &painter, const QRect &target, QPointF topLeft, qreal scale,
               const Layer &overRooms = Layer());

    // The rooms `rooms` (indices) changed or were appended to the map:
    // their place, presence or looks. Corridor pictures appended to the
    // map since the last update are taken in too.
    void UpdateRooms(const QVector<int> &rooms);
    // Every room moved by (dx, dy): costs the same on any map.
    void Move(qint64 dx, qint64 dy);

    // Reads every picture the map shows, so that a file that cannot be read
    // is reported before anything is drawn.
    void ReadPictures();

    // The font of a number of `length` characters.
    const QFont &LabelFont(int length) const { return mFonts.For(length); }
    // The text a room's label shows.
    static QString LabelText(const RoomBody &room) { return RoomLook::LabelText(room); }

    // The selection frame as it is painted with the map: its room, its
    // picture's corner (map coordinates) and picture, and whether it lies
    // behind everything (after a click) or in front of the room pictures
    // and behind the icons (once the map is redrawn).
    struct FrameMark
    {
        bool shown = false;
        int room = -1;
        QPointF corner;
        QImage picture;
        bool behindAll = true;
    };
    // What a point of the map meets: the room of what is painted topmost
    // there among the room pictures, icons, numbers and the frame, and
    // which of them it is. Corridor pictures take no clicks.
    enum class Part { Nothing, Picture, Icon, Label, Frame };
    struct Hit
    {
        int room = -1;
        Part part = Part::Nothing;
        int icon = -1; // the icon's place in the room's painting order
        bool operator==(const Hit &o) const { return room == o.room && part == o.part && icon == o.icon; }
        bool operator!=(const Hit &o) const { return !(*this == o); }
    };
    // A picture covers the pixels of its box (the frame and a room picture
    // with a transparent colour only those it paints), a number the box of
    // its laid-out text. Stacking as painted: numbers in front, the later
    // room's first; then icons, the later room's and the later painted
    // first; the frame when over the rooms; the room pictures, the first
    // room's first; the frame when behind everything.
    Hit HitAt(QPointF point, const FrameMark &frame);

    // Where an icon of a room stands, in map coordinates: what each of the
    // room's five fields shows, in the order they are painted.
    struct IconPicture
    {
        const char *file;
        const QPixmap *pixmap;
        qint64 left;
        qint64 top;
    };
    // Calls visit(const IconPicture &) for each icon the room shows whose
    // picture can be read.
    void ForEachIcon(int room, const std::function<void(const IconPicture &)> &visit);

    // A shown corridor picture: where its box's top-left corner is and
    // which direction pair (0..3) it pictures; -1 for no picture.
    struct Corridor
    {
        qint64 left;
        qint64 top;
        int pair;
    };
    // Calls visit(int room) for every present room, in index order.
    template <class Visit>
    void ForEachRoom(Visit visit) const
    {
        for (int i = 0; i < mMap.RoomCount(); ++i)
            if (RoomIsPresent(mMap, i))
                visit(i);
    }
    // Calls visit(const Corridor &) for every shown corridor picture, in the
    // order they are painted (the first made last, in front).
    void ForEachCorridor(const std::function<void(const Corridor &)> &visit) const;

    const TMap &Map() const { return mMap; }
    const QColor &TextColour() const { return mText; }
    MapPictures &Pictures() { return mPictures; }

private:
    // Twelve bytes, not sixteen: packed to four, as a map holds about eight
    // corridor pictures a room and the index one entry each.
#pragma pack(push, 4)
    struct Entry
    {
        quint64 cell; // row in the high half, column in the low half
        quint32 index; // a room's index; a corridor picture's Perexod entry
        // The index's order: by cell, then by index within a cell.
        bool operator<(const Entry &other) const
        {
            return cell != other.cell ? cell < other.cell : index < other.index;
        }
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 12, "an entry of the drawing's index takes twelve bytes");
    static constexpr quint64 NoCell = ~quint64(0);
    // Fills `entries` in the index's order from what `each` gives.
    template <class Each>
    static void PlaceByCell(std::vector<Entry> &entries, Each each);
    // The cell a shown corridor picture is indexed in: its first room's.
    quint64 CorridorCell(quint32 p) const { return mRoomCell[size_t(mMap.Perexod.RoomA[p])]; }
    // Calls visit(index) for the entries of the cells `area` touches, cell
    // row after cell row.
    template <class Visit>
    void ForEachNear(const std::vector<Entry> &entries, const QRectF &area, Visit visit) const;
    quint64 CellOf(qint64 x, qint64 y) const;
    Corridor CorridorOf(quint32 perexod) const;
    // Takes the room in or out of the index as the map now has it.
    void PlaceRoom(int room);
    void IncludeInBounds(RoomGrid::Position at);
    // The picture pair of Perexod entry p: -1 when not shown.
    qint8 CorridorPairOf(int p) const;
    // Every corridor picture indexed afresh, and the ones from `first` on.
    void IndexCorridors();
    void IndexCorridorsFrom(int first);
    void Build();
    // The number a room shows, laid out, and where its text lies relative
    // to the room's centre; null when the room shows no number.
    struct LaidOutNumber;
    const LaidOutNumber *NumberOf(const RoomBody &room) const;
    // Whether the number a room shows may reach into `area` (client
    // points), judged without laying it out: false only when it cannot.
    bool NumberMayMeet(int room, const QRectF &area) const;
    // Which of the three fonts of the numbers a room's number is painted
    // in (0: the window's, 1: 8 points, 2: 7 points).
    int NumberFontIndex(const RoomBody &room) const;
    void PaintDetail(QPainter &painter, const QRect &target, QPointF topLeft, qreal scale, const Layer &overRooms);
    void PaintPlain(QPainter &painter, const QRect &target, QPointF topLeft, qreal scale);

    const TMap &mMap;
    MapPictures &mPictures;
    RoomLook::LabelFonts mFonts;
    // Of each font of the numbers (by the length that picks it: 1, 3, 6):
    // the widest advance of a character and the line spacing.
    QSizeF mNumberCell[3];
    QColor mText;
    QRectF mBounds;
    bool mHasBounds = false;
    qint64 mLeft = 0; // the cells' grid starts here
    qint64 mTop = 0;
    std::vector<Entry> mRooms;         // by cell, then index
    std::vector<quint64> mRoomCell;    // by room: its cell, NoCell when not drawn
    std::vector<Entry> mCorridors;     // by cell, then entry
    std::vector<qint8> mCorridorPairs; // by Perexod entry, -1: not shown
    // Numbers laid out once for every paint and hit test that meets them,
    // by their text and font: the last thousand or so, a few views' worth.
    mutable std::unordered_map<QString, std::unique_ptr<LaidOutNumber>> mNumbers;
    // Made when a plain picture is first asked for.
    MapSketch mSketch;
    bool mSketchMade = false;
    QPoint mSketchOrigin;
    // The icons' pictures by code, read once for the drawing.
    QPixmap mIcons[16];
    bool mIconRead[16] = {};
    MapRenderer mPlain;
};
