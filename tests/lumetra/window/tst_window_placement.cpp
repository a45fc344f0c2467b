/*
 * Checks lumetra::placeBeside against a table of cases. Each case gives a main window frame, the
 * size to place, the screens' available areas and a rectangle to keep clear, along with the exact
 * rectangle expected. The rows try the right side first, then the left, then below, and also cover
 * clamping onto a screen, several screens, no screen and the keep-clear rectangle. placement()
 * runs each row. When any screen is given, it also checks that the result lies wholly within one
 * screen.
 */
#include "window/window_placement.h"

#include <QTest>

using lumetra::placeBeside;

namespace {

using Screens = QList<QRect>;

// A desktop of 1920 × 1080 with a 40-pixel panel at the bottom, and a smaller screen to its
// right.
const QRect desktop(0, 0, 1920, 1040);
// Only 984 rows tall, so a window 1000 rows high cannot fit on it, as the "next screen too low"
// row relies on.
const QRect secondScreen(1920, 0, 1280, 984);
// The comparison window's frame.
const QSize window(560, 460);

// Every main frame built here is 562 rows high. With the default width of 724, a frame at left 100
// ends at column 824, which is where the "room on the right" row expects the window.
QRect mainAt(int left, int top, int width = 724)
{
    return QRect(left, top, width, 562);
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QRect>("expected");

    const Screens one{desktop};
    const Screens two{desktop, secondScreen};

    QTest::newRow("room on the right")
        << mainAt(100, 100) << window << one << QRect() << QRect(QPoint(824, 100), window);
    QTest::newRow("just room on the right")
        << mainAt(636, 100) << window << one << QRect() << QRect(QPoint(1360, 100), window);
    // 637 + 724 = 1361, and 1361 + 560 = 1921 passes the 1920 edge by one column, so the window
    // goes left to 637 − 560 = 77.
    QTest::newRow("a pixel short on the right: left of it")
        << mainAt(637, 100) << window << one << QRect() << QRect(QPoint(77, 100), window);
    QTest::newRow("room only on the left")
        << mainAt(1300, 100) << window << one << QRect() << QRect(QPoint(740, 100), window);
    QTest::newRow("just room on the left of a wide main window")
        << mainAt(560, 100, 1300) << window << one << QRect() << QRect(QPoint(0, 100), window);
    // Left covers a column of the main window, right 499 columns, below 82 rows, above 360.
    QTest::newRow("a pixel short on both sides: left covers the least")
        << mainAt(559, 100, 1300) << window << one << QRect() << QRect(QPoint(0, 100), window);
    // The main frame spans columns 200–1700, leaving only 200 and 220 columns beside it. Below
    // starts at row 662, and 662 + 460 = 1122 exceeds 1040, so the top becomes 1040 − 460 = 580.
    QTest::newRow("no room on either side: below, moved up onto the screen")
        << mainAt(200, 100, 1500) << window << one << QRect() << QRect(QPoint(200, 580), window);
    QTest::newRow("larger than the screen: the whole screen")
        << mainAt(100, 100) << QSize(2500, 1500) << one << QRect() << desktop;
    QTest::newRow("as wide as the screen: below the main window")
        << mainAt(100, 0) << QSize(1920, 300) << one << QRect() << QRect(0, 562, 1920, 300);
    // The main frame spans −300 to 424, and the window still sits against its right edge at 424.
    QTest::newRow("main window partly off the left edge")
        << mainAt(-300, 100) << window << one << QRect() << QRect(QPoint(424, 100), window);
    QTest::newRow("main window partly off the right edge")
        << mainAt(1500, 100) << window << one << QRect() << QRect(QPoint(940, 100), window);
    QTest::newRow("main window low on the screen: moved up to its bottom")
        << mainAt(100, 700) << window << one << QRect() << QRect(QPoint(824, 580), window);
    QTest::newRow("main window under a top panel: moved down below it")
        << mainAt(100, 0) << window << Screens{QRect(0, 32, 1920, 1048)} << QRect()
        << QRect(QPoint(824, 32), window);
    QTest::newRow("two screens: right of it on the next screen")
        << mainAt(1196, 100) << window << two << QRect() << QRect(QPoint(1920, 100), window);
    // On the right, the window would span columns 1724–2284, across both screens, so it goes left
    // to 1000 − 560 = 440.
    QTest::newRow("two screens: no screen holds it whole on the right")
        << mainAt(1000, 100) << window << two << QRect() << QRect(QPoint(440, 100), window);
    QTest::newRow("two screens: main window on the second, off its right edge")
        << mainAt(2500, 100) << window << two << QRect() << QRect(QPoint(1940, 100), window);
    // The window goes left to 1196 − 560 = 636. A top of 100 would end at row 1100, past 1040, so
    // it rises to 40.
    QTest::newRow("two screens: the next screen too low for it")
        << mainAt(1196, 100) << QSize(560, 1000) << two << QRect() << QRect(636, 40, 560, 1000);
    // The expected rectangle is the first screen's bottom-right corner: 1920 − 560 = 1360 and 1040
    // − 460 = 580.
    QTest::newRow("main window on no screen: onto the first")
        << mainAt(5000, 5000) << window << one << QRect() << QRect(QPoint(1360, 580), window);
    // The main window in the middle of a 1600 × 900 desktop, its list on its right: both sides
    // short by 128 columns, and the one clear of the list is taken.
    const Screens small{QRect(0, 0, 1600, 900)};
    const QRect centred(437, 149, 726, 587);
    const QSize dialog(562, 485);
    // The right placement is pulled back to 1600 − 562 = 1038 so that it ends at the screen edge.
    QTest::newRow("no room on either side, nothing to keep clear: right of it")
        << centred << dialog << small << QRect() << QRect(QPoint(1038, 149), dialog);
    // At 1038 the window would overlap the list spanning columns 822–1150. At 0 it ends at column
    // 562, clear of the list.
    QTest::newRow("no room on either side: the side clear of the list")
        << centred << dialog << small << QRect(822, 265, 328, 400) << QRect(QPoint(0, 149), dialog);
    // The list lies inside the main frame's columns 100–824, so the right side at 824 already
    // misses it.
    QTest::newRow("a side with room covers nothing, the list included")
        << mainAt(100, 100) << window << one << QRect(484, 196, 328, 400)
        << QRect(QPoint(824, 100), window);
    // With no screens there is nothing to clamp to, and the window sits at the main frame's right
    // edge.
    QTest::newRow("no screens known: right of it")
        << mainAt(100, 100) << window << Screens{} << QRect() << QRect(QPoint(824, 100), window);
}

void TestWindowPlacement::placement()
{
    QFETCH(QRect, mainFrame);
    QFETCH(QSize, size);
    QFETCH(Screens, screens);
    QFETCH(QRect, keepClear);
    QFETCH(QRect, expected);

    const QRect placed = placeBeside(mainFrame, size, screens, keepClear);
    QCOMPARE(placed, expected);
    // Skipped for an empty list, where std::any_of would be false for every placement.
    if (!screens.isEmpty()) {
        QVERIFY(std::any_of(screens.cbegin(), screens.cend(),
                            [&placed](const QRect &screen) { return screen.contains(placed); }));
    }
}

// Builds main() without creating an application object, since placeBeside receives the screen
// rectangles directly.
QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
