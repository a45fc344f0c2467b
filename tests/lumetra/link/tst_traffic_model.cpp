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

QTEST_GUILESS_MAIN(TestTrafficModel)
#include "tst_traffic_model.moc"
