#include "link/traffic_log.h"
#include "link/traffic_model.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace lumetra;
using Kind = TrafficEntry::Kind;

namespace {

constexpr qint64 entryOf100 = 100 + TrafficLog::entryOverhead;

void recordRuns(TrafficLog &log, int count, int firstValue = 0)
{
    for (int i = 0; i < count; ++i)
        log.record({.kind = Kind::Received, .bytes = QByteArray(100, char(firstValue + i))});
}

QString cell(const TrafficModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

// A model following a log, checked by the model tester throughout.
struct FollowedLog
{
    explicit FollowedLog(qint64 budget = TrafficLog::defaultByteBudget)
        : log(budget)
        , model(log)
        , tester(&model)
    {
        model.setFollowing(true);
    }

    // Shows the entries, written as describe() writes rows, then pauses.
    void pauseAfter(const char *entries);

    TrafficLog log;
    TrafficModel model;
    QAbstractItemModelTester tester;
};

void record(TrafficLog &log, Kind kind, int value)
{
    log.record({.kind = kind, .bytes = QByteArray(100, char(value))});
}

// Records entries written as describe() writes rows: "P1 S2 R3".
void record(TrafficLog &log, const char *entries)
{
    for (const QByteArray &entry : QByteArray(entries).split(' ')) {
        const Kind kind = entry[0] == 'S'   ? Kind::Sent
                          : entry[0] == 'R' ? Kind::Received
                          : entry[0] == 'P' ? Kind::Ping
                                            : Kind::Connected;
        record(log, kind, entry.mid(1).toInt());
    }
}

// The rows as kinds and first bytes, "R3 P4 S5": S sent, R received, P ping, C connected.
QString describe(const TrafficModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const TrafficEntry *entry = model.entryAt(row);
        if (!entry) {
            rows << QStringLiteral("?");
            continue;
        }
        const char letter = entry->kind == Kind::Sent       ? 'S'
                            : entry->kind == Kind::Received ? 'R'
                            : entry->kind == Kind::Ping     ? 'P'
                                                            : 'C';
        rows << QLatin1Char(letter) + QString::number(int(uchar(entry->bytes.front())));
        // What the view reads agrees with the entry.
        if (model.data(model.index(row, TrafficModel::BytesColumn)).toString() !=
            QString::fromLatin1(entry->bytes.left(64).toHex(' ').toUpper()) +
                (entry->bytes.size() > 64
                     ? QStringLiteral(" …（共 %1 字节）").arg(entry->bytes.size())
                     : QString()))
            rows.last() += QLatin1Char('!');
    }
    return rows.join(QLatin1Char(' '));
}

void FollowedLog::pauseAfter(const char *entries)
{
    record(log, entries);
    model.update();
    model.setPaused(true);
}

// The first byte of a row's run, read back from its hex.
int firstByte(const TrafficModel &model, int row)
{
    return cell(model, row, TrafficModel::BytesColumn).left(2).toInt(nullptr, 16);
}

} // namespace

class TestTrafficModel : public QObject
{
    Q_OBJECT

private slots:
    void columns();
    void newEntriesArriveAsOneInsertionPerUpdate();
    void droppedEntriesLeaveFromTheTop();
    void everythingDroppedBetweenFrames();
    void pausedModelDoesNotFollow();
    void filterShowsOnlyItsKinds();
    void droppedEntriesWithAFilter();
    void pauseHoldsTheRowsAndCounts();
    void entriesDroppedWhilePausedStayInView();
    void filterWhilePausedKeepsTheMoment();
    void closingEndsThePause();
};

void TestTrafficModel::columns()
{
    TrafficLog log;
    const qint64 at = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 42)).toMSecsSinceEpoch();
    QByteArray frame(1, char(0xE5));
    frame += QByteArray(99, char(0x26));
    log.record({.timeMs = at, .kind = Kind::Sent, .bytes = frame});
    log.record(
        {.timeMs = at, .kind = Kind::Connected, .host = QStringLiteral("127.0.0.1"), .port = 8081});
    TrafficModel model(log);
    QAbstractItemModelTester tester(&model);
    model.setFollowing(true);

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({QStringLiteral("时间"), QStringLiteral("方向"),
                                   QStringLiteral("含义"), QStringLiteral("数据")}));

    QCOMPARE(cell(model, 0, TrafficModel::TimeColumn), QStringLiteral("08:30:00.042"));
    QCOMPARE(cell(model, 0, TrafficModel::DirectionColumn), QStringLiteral("发送"));
    QCOMPARE(cell(model, 0, TrafficModel::MeaningColumn), QStringLiteral("IR3 帧，数据 99 字节"));
    const QString hex = cell(model, 0, TrafficModel::BytesColumn);
    QVERIFY(hex.startsWith(QStringLiteral("E5 26 26 ")));
    QVERIFY(hex.endsWith(QStringLiteral(" 26 …（共 100 字节）")));
    QCOMPARE(hex.size(), 64 * 3 - 1 + QStringLiteral(" …（共 100 字节）").size());
    QCOMPARE(model.data(model.index(0, TrafficModel::BytesColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("100 字节"));

    QCOMPARE(cell(model, 1, TrafficModel::DirectionColumn), QStringLiteral("事件"));
    QCOMPARE(cell(model, 1, TrafficModel::MeaningColumn),
             QStringLiteral("连接成功 127.0.0.1:8081"));
    QCOMPARE(cell(model, 1, TrafficModel::BytesColumn), QString());
}

void TestTrafficModel::newEntriesArriveAsOneInsertionPerUpdate()
{
    TrafficLog log;
    TrafficModel model(log);
    QAbstractItemModelTester tester(&model);
    model.setFollowing(true);
    QSignalSpy inserted(&model, &TrafficModel::rowsInserted);
    QSignalSpy updated(&model, &TrafficModel::updated);

    recordRuns(log, 50);
    // Nothing reaches the view while the arrivals keep the event loop busy.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(updated.wait());
    QCOMPARE(model.rowCount(), 50);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 0);
    QCOMPARE(inserted[0][2].toInt(), 49);
    QCOMPARE(firstByte(model, 49), 49);

    recordRuns(log, 3, 50);
    QVERIFY(updated.wait());
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[1][1].toInt(), 50);
    QCOMPARE(inserted[1][2].toInt(), 52);
}

void TestTrafficModel::droppedEntriesLeaveFromTheTop()
{
    TrafficLog log(10 * entryOf100);
    TrafficModel model(log);
    QAbstractItemModelTester tester(&model);
    model.setFollowing(true);
    recordRuns(log, 8);
    model.update();
    QCOMPARE(model.rowCount(), 8);

    QSignalSpy removed(&model, &TrafficModel::rowsRemoved);
    QSignalSpy inserted(&model, &TrafficModel::rowsInserted);
    recordRuns(log, 5, 8); // 13 recorded, 10 kept
    model.update();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0][1].toInt(), 0);
    QCOMPARE(removed[0][2].toInt(), 2);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.droppedCount(), 3);
    QCOMPARE(firstByte(model, 0), 3);
    QCOMPARE(firstByte(model, 9), 12);
}

void TestTrafficModel::everythingDroppedBetweenFrames()
{
    TrafficLog log(4 * entryOf100);
    TrafficModel model(log);
    QAbstractItemModelTester tester(&model);
    model.setFollowing(true);
    recordRuns(log, 4);
    model.update();

    QSignalSpy reset(&model, &TrafficModel::modelReset);
    recordRuns(log, 10, 4);
    model.update();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.droppedCount(), 10);
    QCOMPARE(firstByte(model, 0), 10);
}

void TestTrafficModel::pausedModelDoesNotFollow()
{
    TrafficLog log(10 * entryOf100);
    TrafficModel model(log);
    QAbstractItemModelTester tester(&model);
    model.setFollowing(true);
    recordRuns(log, 2);
    model.update();
    QCOMPARE(model.rowCount(), 2);

    model.setFollowing(false);
    QSignalSpy updated(&model, &TrafficModel::updated);
    recordRuns(log, 20, 2);
    QVERIFY(!updated.wait(3 * TrafficModel::updateIntervalMs));
    QCOMPARE(model.rowCount(), 2);

    // Shown again: the rows are the log's as it is now.
    model.setFollowing(true);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.droppedCount(), 12);
    QCOMPARE(firstByte(model, 0), 12);
}

// The filter takes out of the rows what it hides, from the log already recorded (once, as a
// reset) and from each update (only the entries added since the last).
void TestTrafficModel::filterShowsOnlyItsKinds()
{
    FollowedLog followed;
    TrafficLog &log = followed.log;
    TrafficModel &model = followed.model;
    record(log, "P1 S2 C3 R4");
    model.update();
    QCOMPARE(describe(model), QStringLiteral("P1 S2 C3 R4"));

    QSignalSpy reset(&model, &TrafficModel::modelReset);
    model.setFilter(TrafficFilter::sentAndReceivedOnly());
    QCOMPARE(reset.size(), 1);
    QCOMPARE(describe(model), QStringLiteral("S2 R4"));
    QCOMPARE(model.serialAt(1), 3);
    QCOMPARE(model.rowOf(3), 1);
    QCOMPARE(model.rowOf(2), -1); // hidden

    QSignalSpy inserted(&model, &TrafficModel::rowsInserted);
    record(log, "P5 R6 P7 S8");
    model.update();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0][1].toInt(), 2);
    QCOMPARE(inserted[0][2].toInt(), 3);
    QCOMPARE(describe(model), QStringLiteral("S2 R4 R6 S8"));

    // Only hidden entries: nothing to insert.
    record(log, "P9");
    model.update();
    QCOMPARE(inserted.size(), 1);

    // Everything shown again: the hidden entries are back in their places.
    model.setFilter(TrafficFilter());
    QCOMPARE(reset.size(), 2);
    QCOMPARE(describe(model), QStringLiteral("P1 S2 C3 R4 P5 R6 P7 S8 P9"));
    // The same filter again changes nothing.
    model.setFilter(TrafficFilter());
    QCOMPARE(reset.size(), 2);
}

void TestTrafficModel::droppedEntriesWithAFilter()
{
    FollowedLog followed(5 * entryOf100);
    TrafficLog &log = followed.log;
    TrafficModel &model = followed.model;
    TrafficFilter noPings;
    noPings.setShown(TrafficCategory::Ping, false);
    model.setFilter(noPings);
    record(log, "P1 R2 P3 R4 R5");
    model.update();
    QCOMPARE(describe(model), QStringLiteral("R2 R4 R5"));

    // Dropping the hidden P1 removes no row; dropping R2 and P3 removes one.
    QSignalSpy removed(&model, &TrafficModel::rowsRemoved);
    record(log, "P6");
    model.update();
    QCOMPARE(removed.size(), 0);
    QCOMPARE(model.droppedCount(), 1);
    record(log, "R7 R8");
    model.update();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0][1].toInt(), 0);
    QCOMPARE(removed[0][2].toInt(), 0);
    QCOMPARE(describe(model), QStringLiteral("R4 R5 R7 R8"));
    QCOMPARE(model.droppedCount(), 3);

    // Every row shown dropped between two updates: the rows start afresh, without the pings.
    QSignalSpy reset(&model, &TrafficModel::modelReset);
    for (int i = 0; i < 6; ++i)
        record(log, i % 2 ? Kind::Received : Kind::Ping, 10 + i);
    model.update();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(describe(model), QStringLiteral("R11 R13 R15"));
    QCOMPARE(model.droppedCount(), 9);
}

void TestTrafficModel::pauseHoldsTheRowsAndCounts()
{
    FollowedLog followed;
    TrafficLog &log = followed.log;
    TrafficModel &model = followed.model;
    record(log, "S1");
    model.update();
    record(log, "R2"); // not yet shown when the pause comes
    model.setPaused(true);
    QVERIFY(model.isPaused());
    QCOMPARE(describe(model), QStringLiteral("S1 R2"));
    QCOMPARE(model.countSincePause(), 0);

    QSignalSpy inserted(&model, &TrafficModel::rowsInserted);
    QSignalSpy removed(&model, &TrafficModel::rowsRemoved);
    QSignalSpy reset(&model, &TrafficModel::modelReset);
    QSignalSpy updated(&model, &TrafficModel::updated);
    record(log, "R3 P4 R5");
    // The count follows at the pace of the updates; the rows do not.
    QVERIFY(updated.wait());
    QCOMPARE(model.countSincePause(), 3);
    model.setFilter(TrafficFilter::sentAndReceivedOnly());
    QCOMPARE(model.countSincePause(), 2); // the ping is no longer counted
    QCOMPARE(describe(model), QStringLiteral("S1 R2"));
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(removed.size(), 0);
    reset.clear();

    // Resumed: what came meanwhile is added at the end, as an update adds it.
    model.setPaused(false);
    QVERIFY(!model.isPaused());
    QCOMPARE(model.countSincePause(), 0);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(describe(model), QStringLiteral("S1 R2 R3 R5"));
}

// The log keeps its budget while paused and drops its oldest entries; the rows in view keep
// showing them until the pause ends.
void TestTrafficModel::entriesDroppedWhilePausedStayInView()
{
    FollowedLog followed(4 * entryOf100);
    TrafficLog &log = followed.log;
    TrafficModel &model = followed.model;
    followed.pauseAfter("R1 R2 R3 R4");

    record(log, "R5 R6");
    model.update();
    QCOMPARE(log.droppedCount(), 2);
    QCOMPARE(describe(model), QStringLiteral("R1 R2 R3 R4"));
    QCOMPARE(model.droppedCount(), 0); // as of the rows shown
    QCOMPARE(model.countSincePause(), 2);

    // Resumed: the dropped ones leave from the top, the new ones come at the end.
    QSignalSpy removed(&model, &TrafficModel::rowsRemoved);
    QSignalSpy inserted(&model, &TrafficModel::rowsInserted);
    model.setPaused(false);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(describe(model), QStringLiteral("R3 R4 R5 R6"));
    QCOMPARE(model.droppedCount(), 2);

    // Every entry in view dropped while paused, many times over.
    model.setPaused(true);
    for (int i = 7; i <= 30; ++i)
        record(log, Kind::Received, i);
    model.update();
    QCOMPARE(describe(model), QStringLiteral("R3 R4 R5 R6"));
    QCOMPARE(model.countSincePause(), 24);
    QSignalSpy reset(&model, &TrafficModel::modelReset);
    model.setPaused(false);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(describe(model), QStringLiteral("R27 R28 R29 R30"));
    QCOMPARE(model.droppedCount(), 26);
}

// A filter changed while paused shows the paused moment through it, dropped entries included.
void TestTrafficModel::filterWhilePausedKeepsTheMoment()
{
    FollowedLog followed(4 * entryOf100);
    TrafficLog &log = followed.log;
    TrafficModel &model = followed.model;
    followed.pauseAfter("P1 R2 P3 S4");
    record(log, "P5 P6 P7 P8"); // drops every entry in view

    model.setFilter(TrafficFilter::sentAndReceivedOnly());
    QCOMPARE(describe(model), QStringLiteral("R2 S4"));
    QCOMPARE(model.countSincePause(), 0);
    model.setFilter(TrafficFilter());
    QCOMPARE(describe(model), QStringLiteral("P1 R2 P3 S4"));
    QCOMPARE(model.countSincePause(), 4);

    model.setFilter(TrafficFilter::sentAndReceivedOnly());
    model.setPaused(false);
    QCOMPARE(model.rowCount(), 0); // the log holds only pings now
    record(log, "R9");
    model.update();
    QCOMPARE(describe(model), QStringLiteral("R9"));
}

void TestTrafficModel::closingEndsThePause()
{
    FollowedLog followed(4 * entryOf100);
    TrafficLog &log = followed.log;
    TrafficModel &model = followed.model;
    followed.pauseAfter("R1");
    record(log, "R2 R3 R4 R5 R6");

    model.setFollowing(false);
    QVERIFY(!model.isPaused());
    model.setFollowing(true);
    QVERIFY(!model.isPaused());
    QCOMPARE(describe(model), QStringLiteral("R3 R4 R5 R6"));
}

QTEST_GUILESS_MAIN(TestTrafficModel)
#include "tst_traffic_model.moc"
