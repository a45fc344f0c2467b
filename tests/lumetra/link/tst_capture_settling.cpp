/*
 * Checks CaptureSettling, which tracks when a stream of arrivals has gone quiet for a settling
 * time. Each data row feeds arrival times in order to a fresh object and then looks once. The rows
 * show that the due time is the last arrival plus the settling time, and that the object has
 * settled once the look time reaches it. With no arrivals it has no due time and never settles,
 * and a separate case checks that reset returns it to that empty state.
 */
#include "link/capture_settling.h"

#include <QTest>

using lumetra::CaptureSettling;

class TestCaptureSettling : public QObject
{
    Q_OBJECT

private slots:
    void settling_data();
    void settling();
    void emptyingForgetsTheData();
};

void TestCaptureSettling::settling_data()
{
    QTest::addColumn<qint64>("settleMs");
    QTest::addColumn<QList<qint64>>("arrivalsMs");
    QTest::addColumn<qint64>("lookMs");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<qint64>("dueMs");

    // Most rows are written relative to the default settling time, so they hold for whatever value
    // it has.
    constexpr qint64 settle = CaptureSettling::defaultSettleMs;
    using Times = QList<qint64>;

    QTest::newRow("one piece, 1 ms before the settling time")
        << settle << Times{0} << settle - 1 << false << settle;
    QTest::newRow("one piece, exactly at the settling time")
        << settle << Times{0} << settle << true << settle;
    QTest::newRow("one piece, 1 ms after the settling time")
        << settle << Times{0} << settle + 1 << true << settle;
    QTest::newRow("pieces within the time push the end on, 1 ms before it")
        << settle << Times{0, 200, 400} << 400 + settle - 1 << false << 400 + settle;
    QTest::newRow("pieces within the time push the end on, at it")
        << settle << Times{0, 200, 400} << 400 + settle << true << 400 + settle;
    QTest::newRow("a piece 1 ms before the time keeps it open")
        << settle << Times{0, settle - 1} << settle << false << 2 * settle - 1;
    // The second arrival lands on the first due time, 1000 + settle, and a look at that same
    // moment expects not settled. The arrival counts before the look and moves the due time to
    // 1000 + 2 * settle.
    QTest::newRow("a piece exactly at the time opens it again")
        << settle << Times{1000, 1000 + settle} << 1000 + settle << false << 1000 + 2 * settle;
    QTest::newRow("a piece after the time opens it again")
        << settle << Times{0, settle + 1} << 2 * settle << false << 2 * settle + 1;
    QTest::newRow("nothing arrived: never settled")
        << settle << Times{} << qint64(100000) << false << qint64(-1);
    // With 50 ms, the last arrival at 40 puts the due time at 90, so 89 is one short.
    QTest::newRow("a shorter settling time, 1 ms before")
        << qint64(50) << Times{10, 40} << qint64(89) << false << qint64(90);
    QTest::newRow("a shorter settling time, at it")
        << qint64(50) << Times{10, 40} << qint64(90) << true << qint64(90);
}

void TestCaptureSettling::settling()
{
    QFETCH(qint64, settleMs);
    QFETCH(QList<qint64>, arrivalsMs);
    QFETCH(qint64, lookMs);
    QFETCH(bool, settled);
    QFETCH(qint64, dueMs);

    CaptureSettling settling(settleMs);
    for (const qint64 at : arrivalsMs)
        settling.arrive(at);
    QCOMPARE(settling.hasSettled(lookMs), settled);
    QCOMPARE(settling.dueAt().value_or(-1), dueMs);
    QCOMPARE(settling.hasData(), !arrivalsMs.isEmpty());
}

void TestCaptureSettling::emptyingForgetsTheData()
{
    CaptureSettling settling;
    settling.arrive(0);
    settling.reset();
    QVERIFY(!settling.hasData());
    QVERIFY(!settling.hasSettled(10 * CaptureSettling::defaultSettleMs));
    QVERIFY(!settling.dueAt());
    settling.arrive(5000);
    QVERIFY(!settling.hasSettled(5000 + CaptureSettling::defaultSettleMs - 1));
    QVERIFY(settling.hasSettled(5000 + CaptureSettling::defaultSettleMs));
}

QTEST_APPLESS_MAIN(TestCaptureSettling)
#include "tst_capture_settling.moc"
