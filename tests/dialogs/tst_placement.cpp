/*
 * Checks CentredFramePosition, which gives the top-left corner of a window's frame from the
 * rectangle to centre over, the client size, the frame margins and the screen. Each data row is a
 * case worked out by hand, and a single test body compares the result with the row's point.
 */
#include "dialogs/placement.h"

#include <QtTest>

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    // The main window's frame under a window manager that draws a 20-pixel
    // caption and 1-pixel borders: 661 x 521 inside, 663 x 542 outside.
    void centredFramePosition_data()
    {
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect main(308, 231, 663, 542);
        const QMargins wm(1, 20, 1, 1);
        const QRect screen(0, 0, 1280, 1024);
        // The framed size is 353+1+1 by 400+20+1, or 355 x 421, so x is 308 + (663-355)/2 = 462
        // and y is 231 + 121/2, truncated to 291.
        QTest::newRow("frame centred on frame, caption counted")
            << main << QSize(353, 400) << wm << screen << QPoint(462, 291);
        QTest::newRow("no frame") << main << QSize(353, 400) << QMargins() << screen << QPoint(463, 302);
        QTest::newRow("odd difference truncated")
            << QRect(0, 0, 100, 101) << QSize(11, 10) << QMargins() << QRect() << QPoint(44, 45);
        QTest::newRow("larger than the window: it stands out on every side")
            << QRect(400, 300, 100, 100) << QSize(198, 179) << wm << screen << QPoint(350, 250);
        // Centring gives (1050, 850) for the 300 x 200 frame; the far edges allow at most 1280-300
        // = 980 and 1024-200 = 824.
        QTest::newRow("past the right and bottom edges: pushed back")
            << QRect(1000, 800, 400, 300) << QSize(298, 179) << wm << screen << QPoint(980, 824);
        QTest::newRow("past the left and top edges: pushed back")
            << QRect(-200, -100, 300, 200) << QSize(198, 129) << wm << screen << QPoint(0, 0);
        QTest::newRow("on a second screen")
            << QRect(1250, 10, 300, 200) << QSize(98, 79) << wm << QRect(1280, 0, 1024, 768)
            << QPoint(1350, 60);
        // The 1402 x 1121 frame cannot fit, so the left and top limits must win over the right and
        // bottom ones, which alone would give (-122, -97).
        QTest::newRow("larger than the screen: top-left corner on it")
            << main << QSize(1400, 1100) << wm << screen << QPoint(0, 0);
        QTest::newRow("no screen known: centred anyway")
            << QRect(-200, -100, 300, 200) << QSize(198, 129) << wm << QRect() << QPoint(-150, -75);
    }
    void centredFramePosition()
    {
        QFETCH(QRect, over);
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredFramePosition(over, client, frame, screen), expected);
    }
};

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
