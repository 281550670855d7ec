// Every dialog, shown with a room filled in at the program's font: each
// control lies inside its dialog and inside the control that holds it,
// and each text (labels, buttons, check boxes, group titles) fits in its
// control, with room for a check box's mark. (tools/screenshots writes the
// pictures of the dialogs that docs/ shows.)

#include "dialogs/aboutdialog.h"
#include "dialogs/cataloguedialog.h"
#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "settings/settingsmodel.h"
#include "ingredients/catalogue.h"
#include "model/appstate.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "scriptedprompts.h"
#include "settings/settings.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

QString NameOf(const QWidget *w)
{
    return QStringLiteral("%1 «%2»").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// The width a button's text takes, its shortcut mark left out.
int TextWidth(const QWidget *w, QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// What does not fit in `dialog`, one line each; empty when all fits.
QStringList Misfits(QWidget *dialog)
{
    QStringList found;
    const QRect whole = dialog->rect();
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(dialog) || w->isWindow())
            continue;
        // What a list or a text field scrolls is its own business.
        bool scrolled = false;
        for (QWidget *p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
            scrolled |= qobject_cast<QAbstractScrollArea *>(p) != nullptr;
        if (scrolled)
            continue;
        const QRect inDialog(w->mapTo(dialog, QPoint(0, 0)), w->size());
        if (!whole.contains(inDialog))
            found << QStringLiteral("%1 at %2,%3 %4×%5 leaves the dialog (%6×%7)")
                         .arg(NameOf(w)).arg(inDialog.x()).arg(inDialog.y()).arg(inDialog.width())
                         .arg(inDialog.height()).arg(whole.width()).arg(whole.height());
        else if (w->parentWidget() != dialog) {
            // Inside the holder's frame at the sides; at the top a control
            // may stand beside a group's title.
            const QRect inner = w->parentWidget()->contentsRect();
            const QRect g = w->geometry();
            if (!w->parentWidget()->rect().contains(g) || g.left() < inner.left() || g.right() > inner.right())
                found << QStringLiteral("%1 at %2,%3 %4×%5 reaches the frame of %6 (inside: %7 to %8)")
                             .arg(NameOf(w)).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                             .arg(NameOf(w->parentWidget())).arg(inner.left()).arg(inner.right());
        }

        QStyle *style = w->style();
        int needed = 0;
        QString text;
        if (auto *box = qobject_cast<QCheckBox *>(w)) {
            text = box->text();
            needed = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + TextWidth(w, text);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            text = radio->text();
            needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) + TextWidth(w, text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            if (!text.isEmpty())
                needed = TextWidth(w, text) + (button->icon().isNull() ? 0 : button->iconSize().width() + 4) + 4;
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            text = group->title();
            if (!text.isEmpty())
                needed = TextWidth(w, text) + 8;
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
            if (!text.isEmpty() && label->pixmap().isNull()) {
                if (label->wordWrap()) {
                    const int height = label->heightForWidth(label->width());
                    if (height > label->height())
                        found << QStringLiteral("%1: «%2» needs %3 pixels of height, has %4")
                                     .arg(NameOf(w), text).arg(height).arg(label->height());
                } else {
                    needed = label->sizeHint().width();
                    if (label->sizeHint().height() > label->height())
                        found << QStringLiteral("%1: «%2» needs %3 pixels of height, has %4")
                                     .arg(NameOf(w), text).arg(label->sizeHint().height()).arg(label->height());
                }
            }
        }
        if (needed > w->width())
            found << QStringLiteral("%1: «%2» needs %3 pixels, has %4").arg(NameOf(w), text).arg(needed).arg(w->width());
        else if (needed > 0 && !qobject_cast<QLabel *>(w) && w->fontMetrics().height() > w->height())
            found << QStringLiteral("%1: «%2» is taller than its control").arg(NameOf(w), text);
    }
    return found;
}

} // namespace

// Passes when `list` (of what does not fit) is empty, and prints it when not.
#define VERIFY_NOTHING_IN(list)                                                                              \
    do {                                                                                                     \
        const QStringList found = (list);                                                                    \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));                               \
    } while (false)

class TestDialogFit : public QObject
{
    Q_OBJECT

    AppState state;
    NullMapView view;
    Settings settings;
    Catalogue catalogue;
    ScriptedPrompts prompts;

    // Shows the dialog, gives what does not fit in it, and hides it.
    QStringList MisfitsShown(QDialog &dialog)
    {
        dialog.show();
        QCoreApplication::processEvents();
        const QStringList found = Misfits(&dialog);
        dialog.hide();
        return found;
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(artwork);
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        state.PendingCorridors = DirectionBit(1) | DirectionBit(3) | DirectionBit(6);
        ApplyCorridors(state, view, 0);
        RoomBody &room = map.Rooms[0];   // growth has appended records by now
        room.Number = "12";
        room.Mark = 2;
        room.Fountain = 3;
        room.Treasure = 1;
        room.HasExit = true;
        room.Selected = true;
        room.Comment = "Фонтан удачи у северной стены.\r\nГолемы ушли на восток.";
        room.Ingredients = "хмель\rгагат\rхмель\rольха серая";
        map.Rooms[1].Number = "11";
        settings = DefaultSettings("/home/player/velmar/data/");
        settings.autonumeration = true;
        settings.autosave = true;
        settings.roomhelp = 3;
        catalogue.Entries = {{"хмель", "10"}, {"гагат", "25"}, {"аметист", "40"},
                             {"ольха серая", "15"}, {"можжевельник", "7"}};
    }

    // The check itself finds a text cut short and a control out of its
    // dialog.
    void misfits_findsCutTextAndStrayControls()
    {
        QDialog dialog;
        dialog.setFixedSize(400, 100);
        auto *box = new QCheckBox(QStringLiteral("Отметить комнату как неисследованную"), &dialog);
        box->setGeometry(10, 10, 120, 20);
        auto *button = new QPushButton(QStringLiteral("Готово"), &dialog);
        button->setGeometry(350, 70, 75, 25);
        const QStringList found = MisfitsShown(dialog);
        QCOMPARE(found.size(), 2);
        QVERIFY2(found[0].contains(QStringLiteral("Отметить")) && found[0].contains(QStringLiteral("needs")),
                 qPrintable(found.join('\n')));
        QVERIFY2(found[1].contains(QStringLiteral("leaves the dialog")), qPrintable(found.join('\n')));

        box->resize(TextWidth(box, box->text()) + 40, 20);
        QVERIFY(box->width() < 390);
        button->move(300, 70);
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
    }

    void room()
    {
        RoomInfoDialog dialog(state, settings);
        dialog.setNumberFieldEnabled(false);
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
    }
    void comment()
    {
        CommentDialog dialog(state);
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
    }
    void catalogueWindow()
    {
        CatalogueDialog dialog(catalogue, "/nonexistent/", prompts);
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
    }
    void ingredientView()
    {
        IngredientViewDialog dialog(state, view, catalogue);
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
        state.CurrentMap->Rooms[0].Selected = true;   // closing cleared it
    }
    void ingredientEntry()
    {
        IngredientViewDialog viewDialog(state, view, catalogue);
        IngredientEntryDialog dialog(state, catalogue, viewDialog);
        dialog.show();
        dialog.findChild<QPlainTextEdit *>("Memo1")->setPlainText(
            "В углу комнаты лежит Хмель, рядом гагат и ещё немного хмеля.");
        QCoreApplication::processEvents();
        VERIFY_NOTHING_IN(Misfits(&dialog));
        state.CurrentMap->Rooms[0].Selected = false;   // keep the room's list
        dialog.hide();
        state.CurrentMap->Rooms[0].Selected = true;
    }
    void settingsDialog()
    {
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        // With the archive folder row under the hint choices.
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
    }
    void about()
    {
        AboutDialog dialog;
        VERIFY_NOTHING_IN(MisfitsShown(dialog));
    }

    // A dialog asks the window manager for a title and a close button only
    // (the settings window for no button at all), never for minimising or
    // maximising: without the customising hint the system adds both.
    void titleButtons_noMinimiseOrMaximise()
    {
        SettingsModel model(settings);
        RoomInfoDialog room(state, settings);
        CommentDialog comment(state);
        SettingsDialog settingsWindow(model, prompts);
        AboutDialog about;
        for (QDialog *d : std::initializer_list<QDialog *>{&room, &comment, &settingsWindow, &about}) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const Qt::WindowFlags asked = d->windowHandle()->flags();
            QVERIFY2(asked.testFlag(Qt::CustomizeWindowHint), qPrintable(NameOf(d)));
            QVERIFY2(!asked.testFlag(Qt::WindowMinimizeButtonHint), qPrintable(NameOf(d)));
            QVERIFY2(!asked.testFlag(Qt::WindowMaximizeButtonHint), qPrintable(NameOf(d)));
            QCOMPARE(asked.testFlag(Qt::WindowCloseButtonHint), d != &settingsWindow);
            d->hide();
        }
    }
};

QTEST_MAIN(TestDialogFit)
#include "tst_dialogfit.moc"
