/*
 * Checks how ArrivalStep sorts incoming bytes into learned data and acknowledgements by replaying
 * scripted events of arrivals, looks at the clock and emptyings of the receive box, then summing
 * the data and acknowledgements each step returns. A lone byte is held for runGapMs. If nothing
 * follows within that gap, a lone 00 counts as the acknowledgement and any other lone byte is
 * dropped. More bytes within the gap make it data. Emptying the box discards a waiting byte unless
 * its wait was already over.
 */
#include "link/arrival_step.h"
#include "link/host_protocol.h"

#include <QTest>

using lumetra::ArrivalStep;

namespace {

// One event of a script: an arrival of bytes at a time, a look at the clock ("settle") at a
// time, as the receive path's timer does, or the receive box emptied at a time.
struct Event
{
    qint64 atMs;
    QByteArray bytes; // empty: settle, or the box emptied
    // Marks a box-emptied event, which carries no bytes just like a settle; runs() tests this flag
    // before looking at the bytes.
    bool emptied = false;
};

// Lets the scripts write {5, {}, emptied} instead of a bare true.
constexpr bool emptied = true;

} // namespace

// QTest data columns need a registered metatype, so without this QList<Event> could not be a
// column.
Q_DECLARE_METATYPE(QList<Event>)

class TestArrivalStep : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void piecesOfOneByteAtAnyPaceWithinTheGap();
};

void TestArrivalStep::runs_data()
{
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("acknowledgements");

    const QByteArray zero = lumetra::protocol::message(lumetra::protocol::acknowledgement);
    // Rows are written relative to the gap, so they stay valid whatever value ArrivalStep gives
    // it.
    constexpr qint64 gap = ArrivalStep::runGapMs;

    QTest::newRow("two bytes are data at once")
        << QList<Event>{{0, "\x12\xAB"}} << QByteArray("\x12\xAB") << 0;
    QTest::newRow("a lone 00 is the acknowledgement")
        << QList<Event>{{0, zero}, {gap, {}}} << QByteArray() << 1;
    QTest::newRow("a lone 5A is dropped")
        << QList<Event>{{0, "\x5A"}, {gap, {}}} << QByteArray() << 0;
    QTest::newRow("nothing is decided before the gap has passed")
        << QList<Event>{{0, zero}, {gap - 1, {}}} << QByteArray() << 0;
    QTest::newRow("one byte right after data is data")
        << QList<Event>{{0, "\x01\x02"}, {5, "\x03"}} << QByteArray("\x01\x02\x03") << 0;
    QTest::newRow("one byte followed by more within the gap is data")
        << QList<Event>{{0, "\x01"}, {gap - 1, "\x02\x03"}} << QByteArray("\x01\x02\x03") << 0;
    // The second 00 comes 3 ms after the first, within the gap, so both are data; the settle at
    // gap + 10 then has no lone byte left to decide.
    QTest::newRow("00 followed by more is data, not an acknowledgement")
        << QList<Event>{{0, zero}, {3, zero}, {gap + 10, {}}} << QByteArray(2, '\0') << 0;
    QTest::newRow("alternating two and one byte pieces")
        << QList<Event>{{0, "\x01\x02"}, {5, "\x03"}, {10, "\x04\x05"}, {15, "\x06"}}
        << QByteArray("\x01\x02\x03\x04\x05\x06") << 0;
    QTest::newRow("one byte a full gap after data stands alone")
        << QList<Event>{{0, "\x01\x02"}, {gap, zero}, {2 * gap, {}}} << QByteArray("\x01\x02") << 1;
    // The two bytes arrive at gap + 50 with no settle before them. The 00 that has waited past the
    // gap is still decided alone first (one acknowledgement), and only 01 02 is data.
    QTest::newRow("a late look still decides the byte alone before the next arrival")
        << QList<Event>{{0, zero}, {gap + 50, "\x01\x02"}} << QByteArray("\x01\x02") << 1;
    QTest::newRow("two acknowledgements far apart")
        << QList<Event>{{0, zero}, {100, {}}, {1000, zero}, {1100, {}}} << QByteArray() << 2;

    QTest::newRow("box emptied: a waiting 5A goes, two bytes after it are data alone")
        << QList<Event>{{0, "\x5A"}, {5, {}, emptied}, {10, "\x01\x02"}, {gap + 30, {}}}
        << QByteArray("\x01\x02") << 0;
    QTest::newRow("box emptied: a waiting 00 is no acknowledgement")
        << QList<Event>{{0, zero}, {5, {}, emptied}, {gap + 30, {}}} << QByteArray() << 0;
    QTest::newRow("box emptied just before the wait is over")
        << QList<Event>{{0, zero}, {gap - 1, {}, emptied}, {gap, {}}} << QByteArray() << 0;
    QTest::newRow("box emptied once the wait was over: the acknowledgement stands")
        << QList<Event>{{0, zero}, {gap, {}, emptied}, {gap + 30, {}}} << QByteArray() << 1;
    QTest::newRow("box emptied with nothing waiting")
        << QList<Event>{{0, "\x01\x02"}, {5, {}, emptied}, {10, "\x03"}}
        << QByteArray("\x01\x02\x03") << 0;
    // The 5A is discarded at 5 ms, yet the 00 at 10 ms still lands within the gap of that earlier
    // arrival, so it is data rather than a lone acknowledgement.
    QTest::newRow("box emptied: a single byte close after the discarded one is still data")
        << QList<Event>{{0, "\x5A"}, {5, {}, emptied}, {10, zero}, {gap + 30, {}}}
        << QByteArray(1, '\0') << 0;

    // The gap's edge, wherever it is measured: an arrival or a look one millisecond before the
    // gap is over is still within the run, one exactly at its end or after is not.
    const struct
    {
        const char *name;
        qint64 offset;
        bool withinTheGap;
    } edges[] = {{"1 ms before the gap ends", -1, true},
                 {"exactly at the gap", 0, false},
                 {"1 ms after the gap", 1, false}};
    // For example, offset -1 puts the event at gap - 1, still inside the run, so the 00 and the
    // two bytes are all data. Offsets 0 and +1 leave the 00 standing alone as one acknowledgement.
    for (const auto &edge : edges) {
        const qint64 at = gap + edge.offset;
        const bool within = edge.withinTheGap;
        QTest::addRow("a lone 00, then two bytes %s", edge.name)
            << QList<Event>{{0, zero}, {at, "\x01\x02"}, {at + 2 * gap, {}}}
            << (within ? QByteArray("\x00\x01\x02", 3) : QByteArray("\x01\x02"))
            << (within ? 0 : 1);
        QTest::addRow("data, then 00 %s", edge.name)
            << QList<Event>{{0, "\x01\x02"}, {at, zero}, {at + 2 * gap, {}}}
            << (within ? QByteArray("\x01\x02\x00", 3) : QByteArray("\x01\x02"))
            << (within ? 0 : 1);
        QTest::addRow("a lone 00 looked at %s", edge.name)
            << QList<Event>{{0, zero}, {at, {}}} << QByteArray() << (within ? 0 : 1);
        QTest::addRow("a lone 00, box emptied %s", edge.name)
            << QList<Event>{{0, zero}, {at, {}, emptied}, {at + 2 * gap, {}}} << QByteArray()
            << (within ? 0 : 1);
    }
}

void TestArrivalStep::runs()
{
    QFETCH(QList<Event>, events);
    QFETCH(QByteArray, data);
    QFETCH(int, acknowledgements);

    ArrivalStep step;
    QByteArray appended;
    int acknowledged = 0;
    for (const Event &event : events) {
        // The emptied test must come first: an emptied event also has empty bytes and would
        // otherwise be run as a settle.
        const ArrivalStep::Outcome outcome = event.emptied ? step.discardWaiting(event.atMs)
                                             : event.bytes.isEmpty()
                                                 ? step.settle(event.atMs)
                                                 : step.arrive(event.bytes, event.atMs);
        appended += outcome.data;
        acknowledged += outcome.acknowledged ? 1 : 0;
    }
    QCOMPARE(appended, data);
    QCOMPARE(acknowledged, acknowledgements);
}

// A host that writes a 48-byte code one byte at a time: every byte is learned data, whatever
// the pace, as long as the pieces come within the gap of each other.
void TestArrivalStep::piecesOfOneByteAtAnyPaceWithinTheGap()
{
    QByteArray code;
    for (int i = 0; i < 48; ++i)
        code.append(char(i * 37 + 1));
    // Paces of 0, 5 and gap - 1 ms between single bytes; each must keep all 48 bytes as data.
    for (const qint64 pace : {qint64(0), qint64(5), ArrivalStep::runGapMs - 1}) {
        ArrivalStep step;
        QByteArray appended;
        qint64 now = 1000;
        for (const char byte : code) {
            appended += step.arrive(QByteArray(1, byte), now).data;
            now += pace;
        }
        // A final look a full gap after the last arrival decides any byte still waiting. After it,
        // nothing may be left due for a decision.
        appended += step.settle(now + ArrivalStep::runGapMs).data;
        QCOMPARE(appended, code);
        QVERIFY(!step.decisionDue());
    }
}

// ArrivalStep is driven with explicit times, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TestArrivalStep)
#include "tst_arrival_step.moc"
