#pragma once

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

#include "render/programfont.h"

// Small helpers the dialogs share: the dialog font, navy texts, labels that
// size themselves to their text, and single-choice groups.

// The dialogs' text: the program's typeface, 13 pixels high.
inline QFont DialogFont()
{
    return ProgramFont(13);
}

// A toggle button whose pressed state the player must see at a glance. The
// style's own pressed look is a shade of grey that is hard to tell from the
// raised one; pressed, the button gets an amber face in a navy frame. A
// raised button keeps the style's look.
inline void MarkPressedClearly(QWidget *button)
{
    button->setStyleSheet(QStringLiteral(
        "QToolButton:checked { background-color: #ffc940; border: 2px solid #000080; border-radius: 2px; }"));
}

// The title-bar buttons of a dialog with only the close icon.
inline Qt::WindowFlags CloseOnlyFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
         | Qt::WindowCloseButtonHint;
}

inline void MakeNavy(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    widget->setPalette(palette);
}

// A label at (x, y) as wide and high as its text.
inline QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A framed single-choice group: one radio button per item, spread evenly
// down the frame, button ids 0..n-1, the first one chosen. The group box
// carries `name`; the returned QButtonGroup is a child of it.
inline QButtonGroup *MakeRadioGroup(QWidget *parent, const char *name, const QString &title,
                                    const QStringList &items, const QRect &place)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    auto *group = new QButtonGroup(box);
    const int top = title.isEmpty() ? 6 : 20;
    const int step = (place.height() - top - 4) / int(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        button->setGeometry(8, top + i * step, place.width() - 14, qMax(step, 17));
        group->addButton(button, i);
    }
    group->button(0)->setChecked(true);
    return group;
}
