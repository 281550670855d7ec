/*
 * Grows two equal maps from one seed and drives them side by side: one through WalkStep and
 * WalkLook, the other through real mouse clicks in a RoomInfoDialog. ConfirmInDialog makes one
 * dialog visit, and the test calls it once for a look and twice for a step. The maps are compared
 * after each move, so a failure names the first step where they part.
 */
#include "dialogs/roominfodialog.h"
#include "model/appstate.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "model/walk.h"
#include "randommaps.h"
#include "settings/settings.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Walks compared with the room dialog itself: the same steps made by
// opening the dialog on a room, pressing a direction button and "Готово",
// and running the re-application, give the same map field by field.
class TestWalkByDialog : public QObject
{
    Q_OBJECT

    static void ConfirmInDialog(AppState &state, MapView &view, RoomInfoDialog &dialog, int room, int d)
    {
        // Indexed by direction 1 to 8; slot 0 is empty because d == 0 means confirming the room
        // without pressing a direction.
        static const char *const names[9] = {"",       "ButtonN", "ButtonNE", "ButtonE", "ButtonSE",
                                             "ButtonS", "ButtonSW", "ButtonW",  "ButtonNW"};
        SelectOnly(*state.CurrentMap, room);
        dialog.show();
        if (d != 0) {
            auto *button = dialog.findChild<QToolButton *>(QLatin1String(names[d]));
            // A direction that is already checked is left alone, as another click could switch it
            // off.
            if (!button->isChecked())
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button15"), Qt::LeftButton);
        ReapplySelectedRooms(state, view);
    }

private slots:
    void walk_onRandomMaps_matchesTheRoomDialog_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("numbering");
        // Twelve seeds; the even ones turn numbering on, so each setting gets six maps.
        for (quint32 seed = 101; seed <= 112; ++seed)
            QTest::addRow("seed %u", seed) << seed << (seed % 2 == 0);
    }
    void walk_onRandomMaps_matchesTheRoomDialog()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, numbering);
        AppState walked, byDialog;
        NullMapView walkedView, dialogView;
        GrowRandomMap(walked, walkedView, seed, 40);
        GrowRandomMap(byDialog, dialogView, seed, 40);
        Settings settings;
        settings.autonumeration = numbering;
        RoomInfoDialog dialog(byDialog, settings);

        QRandomGenerator random(seed);
        int room = WalkCurrentRoom(walked);
        for (int s = 0; s < 25; ++s) {
            // The upper bound is exclusive, which gives 1 to 8, the valid indexes of names.
            const int d = int(random.bounded(1, 9));
            const bool look = random.bounded(4) == 0;
            // Kept because WalkStep's result overwrites room, while the dialog must still start
            // from the old one.
            const int from = room;
            if (look)
                WalkLook(walked, walkedView, room, d, numbering);
            else
                room = WalkStep(walked, walkedView, room, d, numbering);

            ConfirmInDialog(byDialog, dialogView, dialog, from, d);
            if (!look) {
                const int end = byDialog.CurrentMap->Link(from, d);
                QCOMPARE(room, end);
                // A step also confirms the room it arrives in, with no direction pressed.
                ConfirmInDialog(byDialog, dialogView, dialog, end, 0);
            }
            const QString difference = FirstDifference(*walked.CurrentMap, *byDialog.CurrentMap);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(s).arg(difference)));
        }
    }
};

QTEST_MAIN(TestWalkByDialog)
#include "tst_walkbydialog.moc"
