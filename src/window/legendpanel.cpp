/*
 * Lays out the legend at fixed pixel positions: one outer box, a box of fountains inside it and
 * the exit to its right. The constructor makes a picture and a caption for each row of a table;
 * after that only the outer box follows the panel's size.
 */
#include "legendpanel.h"

#include "render/programfont.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

LegendPanel::LegendPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);

    auto *legend = new QGroupBox(QStringLiteral("Легенда"), this);
    legend->setObjectName(QStringLiteral("GroupBox2"));
    legend->setGeometry(2, 2, 657, 67);
    // Kept for resizeEvent, which uses it unchecked, so it has to be set before the panel gets its
    // first resize.
    mBox = legend;
    auto *fountains = new QGroupBox(QStringLiteral("Фонтаны:"), legend);
    fountains->setObjectName(QStringLiteral("GroupBox1"));
    fountains->setGeometry(8, 16, 553, 49);

    // px, py place the picture and lx, ly the caption, both counted from `parent`, not from the
    // panel.
    struct Pair
    {
        QWidget *parent;
        int px, py;
        const char *picture;
        QString pictureHint;
        int lx, ly;
        QString caption;
        QString labelHint;
    };
    // The fountains' box ends at 8 + 553 = 561, so the exit at 566 stands beside it, directly in
    // the outer box. A new row needs free room at its coordinates, as nothing moves the others
    // aside.
    const Pair pairs[] = {
        {fountains, 8, 16, "legend_relax.png", QStringLiteral("Снимает измоты"), 40, 24,
         QStringLiteral(" - Релакс"), QStringLiteral("Снимает измоты")},
        {fountains, 102, 17, "legend_luck.png", QStringLiteral("Удача +2"), 126, 24,
         QStringLiteral(" - Удача"), QStringLiteral("Удача +2")},
        {fountains, 182, 17, "legend_vnim.png", QStringLiteral("Концентрация +4 восприятие -2"), 206, 24,
         QStringLiteral(" - Внимание"), QStringLiteral("конц. +4, воспр. -1")},
        {fountains, 283, 16, "legend_vost.png", QStringLiteral("Восстанавливает жизни"), 307, 24,
         QStringLiteral(" - Выздоровление"), QStringLiteral("Восстанавливает жизни")},
        {fountains, 421, 14, "legend_vozb.png", QStringLiteral("Концентрация +2"), 453, 24,
         QStringLiteral(" - Возбуждение"), QStringLiteral("Концентрация +4, Восп. +4, конц. -1, быстр. -1")},
        {legend, 566, 31, "legend_exit.png", QStringLiteral("Выход из лабиринта"), 598, 35,
         QStringLiteral(" - выход"), QStringLiteral("Выход из лабиринта")},
    };
    // Numbers the object names from 1 in table order, LegendImage1 with LegendLabel1, so a row put
    // in the middle renames those after it.
    int n = 1;
    for (const Pair &p : pairs) {
        auto *picture = new QLabel(p.parent);
        picture->setObjectName(QStringLiteral("LegendImage%1").arg(n));
        picture->setGeometry(p.px, p.py, 25, 25);
        // Fits the picture into 25 by 25 without distortion: one of 50 by 40 becomes 25 by 20.
        picture->setPixmap(QPixmap(QStringLiteral(":/artwork/%1").arg(QString::fromLatin1(p.picture)))
                               .scaled(25, 25, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture->setToolTip(p.pictureHint);
        auto *label = new QLabel(p.caption, p.parent);
        label->setObjectName(QStringLiteral("LegendLabel%1").arg(n));
        label->setFont(ProgramFont(13));
        label->move(p.lx, p.ly);
        // Must follow setFont, as the size is worked out from the caption in its font.
        label->adjustSize();
        label->setToolTip(p.labelHint);
        ++n;
    }
}

void LegendPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The legend's box runs the panel's whole width; what it shows stays
    // where it is.
    mBox->setGeometry(2, 2, width() - 4, height() - 4);
}
