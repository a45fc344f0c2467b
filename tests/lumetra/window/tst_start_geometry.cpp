/*
 * Tests the pure functions that place the window at start. startExtent picks one dimension from a
 * stored value, a fallback, a minimum and the screen size, and startClientSize applies that to
 * width and height, each with its own limits. startFramePosition centres the window frame in the
 * available area of the screen.
 */
#include "window/start_geometry.h"

#include <QTest>

#include <climits>

using namespace lumetra;

class TestStartGeometry : public QObject
{
    Q_OBJECT

private slots:
    void startExtent_data();
    void startExtent();
    void bothExtentsTakeTheirOwnLimits();
    void framePosition_data();
    void framePosition();
};

// The window's width at start with the fallback 476, the smallest usable width 416 and a
// screen 1280 wide unless a row says otherwise.
void TestStartGeometry::startExtent_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");

    QTest::newRow("0 takes the fallback") << 0 << 1280 << 476;
    QTest::newRow("a value in range is kept") << 800 << 1280 << 800;
    QTest::newRow("the smallest is kept") << 416 << 1280 << 416;
    QTest::newRow("the screen's size is kept") << 1280 << 1280 << 1280;
    QTest::newRow("too small is raised") << 1 << 1280 << 416;
    QTest::newRow("negative is raised") << -5 << 1280 << 416;
    QTest::newRow("most negative is raised") << INT_MIN << 1280 << 416;
    QTest::newRow("one past the screen is lowered") << 1281 << 1280 << 1280;
    QTest::newRow("largest integer is lowered") << INT_MAX << 1280 << 1280;
    QTest::newRow("fallback held to a small screen") << 0 << 400 << 400;
    QTest::newRow("screen below the smallest wins") << 1 << 400 << 400;
}

void TestStartGeometry::startExtent()
{
    QFETCH(int, stored);
    QFETCH(int, maximum);
    QFETCH(int, expected);

    QCOMPARE(lumetra::startExtent(stored, 476, 416, maximum), expected);
}

// Width and height are limited on their own: (-5, 99999) becomes (416, 1040), the width raised to
// the minimum and the height lowered to the screen. A 0 takes the fallback only in its own
// dimension.
void TestStartGeometry::bothExtentsTakeTheirOwnLimits()
{
    const QSize fallback(476, 543);
    const QSize minimum(416, 110);
    const QSize screen(1920, 1040);
    QCOMPARE(startClientSize(QSize(0, 0), fallback, minimum, screen), QSize(476, 543));
    QCOMPARE(startClientSize(QSize(-5, 99999), fallback, minimum, screen), QSize(416, 1040));
    QCOMPARE(startClientSize(QSize(99999, 1), fallback, minimum, screen), QSize(1920, 110));
    QCOMPARE(startClientSize(QSize(0, 700), fallback, minimum, screen), QSize(476, 700));
}

void TestStartGeometry::framePosition_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    // Worked out: x is 0 + (1920 - 480) / 2 = 720, and y is 0 + (1040 - 560) / 2 = 240.
    QTest::newRow("centred") << QSize(480, 560) << QRect(0, 0, 1920, 1040) << QPoint(720, 240);
    // The area's offset is added: 64 + (1856 - 480) / 2 = 752, and 32 + (1048 - 560) / 2 = 276.
    QTest::newRow("centred on an area beside a panel")
        << QSize(480, 560) << QRect(64, 32, 1856, 1048) << QPoint(752, 276);
    // Negative coordinates work too: -1280 + (1280 - 480) / 2 = -880.
    QTest::newRow("screen left of the primary")
        << QSize(480, 560) << QRect(-1280, 0, 1280, 1024) << QPoint(-880, 232);
    QTest::newRow("as large as the area")
        << QSize(800, 600) << QRect(0, 0, 800, 600) << QPoint(0, 0);
    // A frame larger than the area is placed at the area's top-left.
    QTest::newRow("larger than the area keeps its top-left on it")
        << QSize(900, 700) << QRect(10, 20, 800, 600) << QPoint(10, 20);
    // Only the width that is too large goes to the area's edge; the height is still centred: (600
    // - 200) / 2 = 200.
    QTest::newRow("wider only") << QSize(900, 200) << QRect(0, 0, 800, 600) << QPoint(0, 200);
}

void TestStartGeometry::framePosition()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);

    QCOMPARE(startFramePosition(frame, available), expected);
    // Containment is checked only for frames that fit, since a larger frame cannot lie inside the
    // area.
    if (frame.width() <= available.width() && frame.height() <= available.height())
        QVERIFY(available.contains(QRect(expected, frame)));
}

QTEST_APPLESS_MAIN(TestStartGeometry)
#include "tst_start_geometry.moc"
