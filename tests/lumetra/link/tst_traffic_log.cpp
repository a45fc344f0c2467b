/*
 * Checks the text helpers that describe traffic entries and how TrafficLog keeps its byte budget.
 * The data-driven pairs (meaning, hex, fileTargetPath) feed rows to a slot that compares one
 * helper's result. The budget tests record entries and then read droppedCount, the serial range,
 * size, usedBytes and the changed signal. Serials run from firstSerial up to endSerial, which is
 * exclusive; each drop moves firstSerial up by one, and at() takes a serial, not a row. The
 * file-text tests build entries at fixed local times and compare the encoded bytes exactly, with
 * CRLF line ends.
 */
#include "link/traffic_log.h"
#include "link/traffic_text.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace lumetra;
using Kind = TrafficEntry::Kind;

namespace {

// Each int is narrowed through char(), so a row can write a byte as a hex literal such as 0xE0
// even where char is signed.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// QDateTime built from a date and a time uses local time, so the formatted times checked below do
// not depend on the machine's time zone.
qint64 localMs(int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

// Only time, kind and bytes are set; host, port and replyMs keep their defaults, and the time is 0
// when a test ignores it.
TrafficEntry run(Kind kind, const QByteArray &bytes, qint64 timeMs = 0)
{
    return {.timeMs = timeMs, .kind = kind, .bytes = bytes};
}

} // namespace

// Needed so QTest::addColumn<TrafficEntry> and QFETCH can carry an entry through a QVariant.
Q_DECLARE_METATYPE(lumetra::TrafficEntry)

class TestTrafficLog : public QObject
{
    Q_OBJECT

private slots:
    void meaning_data();
    void meaning();
    void hex_data();
    void hex();
    void everyByteValueInHex();
    void time();
    void budgetDropsTheOldest();
    void newestEntryStaysWhenItAloneExceedsTheBudget();
    void lowerBudgetDropsAtOnce();
    void countsEveryKindRecorded();
    void entriesHoldNoMoreThanTheirBytes();
    void fileText();
    void fileTextAfterDropping();
    void fileTextThroughAFilter();
    void fileTargetPath_data();
    void fileTargetPath();
};

// Direction depends on the kind alone: Sent and NotSent share one text, Received has its own, and
// connection and ping kinds share the event text. An empty meaning is expected when sent bytes
// match no command.
void TestTrafficLog::meaning_data()
{
    QTest::addColumn<TrafficEntry>("entry");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("meaning");

    const QString sent = QStringLiteral("发送");
    const QString received = QStringLiteral("接收");
    const QString event = QStringLiteral("事件");

    QTest::newRow("learning start")
        << run(Kind::Sent, bytesOf({0xE0})) << sent << QStringLiteral("进入学习");
    QTest::newRow("learning stop")
        << run(Kind::Sent, bytesOf({0xE2})) << sent << QStringLiteral("停止学习");
    // Only the first byte chooses the frame; the count covers the bytes after it, so E3 0A 1B 2C
    // reports 3 bytes and a lone EA reports 0.
    QTest::newRow("IR1 frame with data") << run(Kind::Sent, bytesOf({0xE3, 0x0A, 0x1B, 0x2C}))
                                         << sent << QStringLiteral("IR1 帧，数据 3 字节");
    QTest::newRow("IR8 frame without data")
        << run(Kind::Sent, bytesOf({0xEA})) << sent << QStringLiteral("IR8 帧，数据 0 字节");
    QTest::newRow("IR3 frame whose data begins with E0")
        << run(Kind::Sent, bytesOf({0xE5, 0xE0, 0x00})) << sent
        << QStringLiteral("IR3 帧，数据 2 字节");
    // E0 means a learn command only when it is the whole run; one trailing byte leaves no meaning
    // at all.
    QTest::newRow("E0 followed by more is no learn command")
        << run(Kind::Sent, bytesOf({0xE0, 0x01})) << sent << QString();
    QTest::newRow("E1 is no command") << run(Kind::Sent, bytesOf({0xE1})) << sent << QString();
    QTest::newRow("EB is past the channels")
        << run(Kind::Sent, bytesOf({0xEB, 0x01})) << sent << QString();
    // NotSent adds the not-sent note to a known meaning; with no known meaning the note stands
    // alone.
    QTest::newRow("learning start without a connection")
        << run(Kind::NotSent, bytesOf({0xE0})) << sent
        << QStringLiteral("进入学习，未发出（未连接）");
    QTest::newRow("unknown bytes without a connection")
        << run(Kind::NotSent, bytesOf({0x12})) << sent << QStringLiteral("未发出（未连接）");

    // Only a single zero byte counts as the acknowledgement; any other received run, even E0, is
    // reported as data.
    QTest::newRow("the acknowledgement")
        << run(Kind::Received, bytesOf({0x00})) << received << QStringLiteral("应答");
    QTest::newRow("two zero bytes are data")
        << run(Kind::Received, bytesOf({0x00, 0x00})) << received << QStringLiteral("学习数据");
    QTest::newRow("another single byte is data")
        << run(Kind::Received, bytesOf({0x5A})) << received << QStringLiteral("学习数据");
    QTest::newRow("received E0 is not a command")
        << run(Kind::Received, bytesOf({0xE0})) << received << QStringLiteral("学习数据");

    const QString host = QStringLiteral("192.168.1.100");
    // Host and port are joined with a colon, and port 0 is printed as it is rather than left out.
    QTest::newRow("connect attempt")
        << TrafficEntry{.kind = Kind::ConnectStarted, .host = host, .port = 8081} << event
        << QStringLiteral("正在连接 192.168.1.100:8081");
    QTest::newRow("connected") << TrafficEntry{.kind = Kind::Connected, .host = host, .port = 8081}
                               << event << QStringLiteral("连接成功 192.168.1.100:8081");
    QTest::newRow("connect failed on port 0")
        << TrafficEntry{.kind = Kind::ConnectFailed, .host = host, .port = 0} << event
        << QStringLiteral("连接失败 192.168.1.100:0");
    QTest::newRow("disconnected") << TrafficEntry{.kind = Kind::Disconnected} << event
                                  << QStringLiteral("断开连接");
    QTest::newRow("offline after pings") << TrafficEntry{.kind = Kind::WentOffline} << event
                                         << QStringLiteral("Ping 累计 3 次无应答，断开连接");
    QTest::newRow("closed by the host")
        << TrafficEntry{.kind = Kind::ClosedByHost} << event << QStringLiteral("主机关闭了连接");
    // replyMs of -1 means no reply, while 0 is still a reply of 0 ms.
    QTest::newRow("ping reply in 0 ms")
        << TrafficEntry{.kind = Kind::Ping, .host = host, .replyMs = 0} << event
        << QStringLiteral("Ping 192.168.1.100 应答 0 ms");
    QTest::newRow("ping reply in 12 ms")
        << TrafficEntry{.kind = Kind::Ping, .host = host, .replyMs = 12} << event
        << QStringLiteral("Ping 192.168.1.100 应答 12 ms");
    QTest::newRow("ping without reply")
        << TrafficEntry{.kind = Kind::Ping, .host = host, .replyMs = -1} << event
        << QStringLiteral("Ping 192.168.1.100 无应答");
    // The port and the reply time are fields of their own: each text reads only its own.
    QTest::newRow("connected with a reply time beside the port")
        << TrafficEntry{.kind = Kind::Connected, .host = host, .port = 8081, .replyMs = -1} << event
        << QStringLiteral("连接成功 192.168.1.100:8081");
    QTest::newRow("ping with a port beside the reply time")
        << TrafficEntry{.kind = Kind::Ping, .host = host, .port = 8081, .replyMs = 12} << event
        << QStringLiteral("Ping 192.168.1.100 应答 12 ms");
    QTest::newRow("no reply beside a port")
        << TrafficEntry{.kind = Kind::Ping, .host = host, .port = 8081, .replyMs = -1} << event
        << QStringLiteral("Ping 192.168.1.100 无应答");
}

// Both helpers read the same entry; trafficDirection is given only the kind.
void TestTrafficLog::meaning()
{
    QFETCH(TrafficEntry, entry);
    QFETCH(QString, direction);
    QFETCH(QString, meaning);
    QCOMPARE(trafficDirection(entry.kind), direction);
    QCOMPARE(trafficMeaning(entry), meaning);
}

// shown is the largest number of bytes written out; past it the text adds an ellipsis note with
// the total count.
void TestTrafficLog::hex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("hex");

    // Exactly 64 bytes gives 64 pairs and 63 spaces with no note: the boundary case.
    QByteArray long64(64, char(0xAB));
    QString long64Hex = QStringLiteral("AB");
    for (int i = 1; i < 64; ++i)
        long64Hex += QStringLiteral(" AB");

    QTest::newRow("no bytes") << QByteArray() << 64 << QString();
    QTest::newRow("one byte") << bytesOf({0x00}) << 64 << QStringLiteral("00");
    QTest::newRow("upper case, single spaces")
        << bytesOf({0xE3, 0x0A, 0x1B}) << 64 << QStringLiteral("E3 0A 1B");
    QTest::newRow("exactly the shown length is whole") << long64 << 64 << long64Hex;
    QTest::newRow("one byte more is shortened")
        << long64 + bytesOf({0xCD}) << 64 << long64Hex + QStringLiteral(" …（共 65 字节）");
    // The text stays bounded by shown however large the run, while the note still gives the full
    // 65536.
    QTest::newRow("a 64 KiB arrival") << long64 + QByteArray(65536 - 64, '\x01') << 64
                                      << long64Hex + QStringLiteral(" …（共 65536 字节）");
    QTest::newRow("shown length 2")
        << bytesOf({0x01, 0x02, 0x03}) << 2 << QStringLiteral("01 02 …（共 3 字节）");
}

void TestTrafficLog::hex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shown);
    QFETCH(QString, hex);
    QCOMPARE(trafficHex(bytes, shown), hex);
}

// Expected pairs come from a digit table: for 0xAB, 0xAB >> 4 = 10 gives 'A' and 0xAB & 15 = 11
// gives 'B'. Values above 127 also check that negative chars are not sign-extended.
void TestTrafficLog::everyByteValueInHex()
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray all;
    QStringList pairs;
    for (int value = 0; value < 256; ++value) {
        all.append(char(value));
        pairs << QString(QLatin1Char(digits[value >> 4])) + QLatin1Char(digits[value & 15]);
    }
    // shown equals the size (256), so no note is appended.
    QCOMPARE(trafficHex(all, all.size()), pairs.join(QLatin1Char(' ')));
}

// Fields are zero-padded, so 5 ms is written as .005; trafficDateTime adds the date in front.
void TestTrafficLog::time()
{
    QCOMPARE(trafficTime(localMs(14, 3, 7, 125)), QStringLiteral("14:03:07.125"));
    QCOMPARE(trafficTime(localMs(0, 0, 0, 5)), QStringLiteral("00:00:00.005"));
    QCOMPARE(trafficDateTime(localMs(23, 59, 59, 999)), QStringLiteral("2024-05-01 23:59:59.999"));
}

// Each entry costs its byte count plus entryOverhead, so this budget holds exactly three 100-byte
// runs.
void TestTrafficLog::budgetDropsTheOldest()
{
    // Room for three entries of 100 bytes.
    const qint64 entryCost = 100 + TrafficLog::entryOverhead;
    TrafficLog log(3 * entryCost);
    QSignalSpy changes(&log, &TrafficLog::changed);
    for (int i = 0; i < 3; ++i)
        log.record(run(Kind::Received, QByteArray(100, char(i))));
    QCOMPARE(log.droppedCount(), 0);
    QCOMPARE(log.usedBytes(), 3 * entryCost);

    log.record(run(Kind::Received, QByteArray(100, char(3))));
    log.record(run(Kind::Sent, QByteArray(100, char(4))));
    // changed fires once per record, five times, including the records that dropped entries.
    QCOMPARE(changes.size(), 5);
    QCOMPARE(log.droppedCount(), 2);
    // Serials 0 and 1 were dropped; the kept serials are 2, 3 and 4, and each run's byte value
    // equals its serial.
    QCOMPARE(log.firstSerial(), 2);
    QCOMPARE(log.endSerial(), 5);
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.usedBytes(), 3 * entryCost);
    for (qint64 serial = 2; serial < 5; ++serial)
        QCOMPARE(log.at(serial).bytes, QByteArray(100, char(serial)));

    // A small entry makes room only for itself: the oldest large one goes.
    log.record(run(Kind::Ping, {}));
    QCOMPARE(log.droppedCount(), 3);
    QCOMPARE(log.at(log.firstSerial()).bytes, QByteArray(100, char(3)));
}

// The newest entry is kept even on its own over budget: the 5000-byte run pushes out the 1-byte
// one, and the next record pushes out the large run.
void TestTrafficLog::newestEntryStaysWhenItAloneExceedsTheBudget()
{
    TrafficLog log(1000);
    log.record(run(Kind::Sent, bytesOf({0xE0})));
    log.record(run(Kind::Received, QByteArray(5000, '\x11')));
    QCOMPARE(log.droppedCount(), 1);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(1).bytes.size(), 5000);

    log.record(run(Kind::Received, bytesOf({0x00})));
    QCOMPARE(log.droppedCount(), 2);
    QCOMPARE(log.at(2).bytes, bytesOf({0x00}));
}

// Counted per kind over the whole run: what a pause of the window reports as new.
void TestTrafficLog::countsEveryKindRecorded()
{
    // The budget fits two 1-byte entries, so seven records leave two, yet recordedCounts still
    // reports all seven by kind; drops never lower the counts.
    TrafficLog log(2 * (1 + TrafficLog::entryOverhead));
    for (int i = 0; i < 5; ++i)
        log.record(run(Kind::Received, bytesOf({i})));
    log.record(run(Kind::Ping, {}));
    log.recordNow({.kind = Kind::Connected, .host = QStringLiteral("h"), .port = 1});
    QCOMPARE(log.size(), 2);
    // Value-initialised to zero, so every kind not recorded must still read 0.
    TrafficLog::KindCounts expected{};
    expected[std::size_t(Kind::Received)] = 5;
    expected[std::size_t(Kind::Ping)] = 1;
    expected[std::size_t(Kind::Connected)] = 1;
    QVERIFY(log.recordedCounts() == expected);
}

// Lowering the budget drops at once, with a single changed signal: ten 1024-byte entries shrink to
// two, serials 8 and 9. Raising the budget drops nothing and emits nothing.
void TestTrafficLog::lowerBudgetDropsAtOnce()
{
    TrafficLog log;
    QCOMPARE(log.byteBudget(), 4 * 1024 * 1024);
    for (int i = 0; i < 10; ++i)
        log.record(run(Kind::Received, QByteArray(1024, char(i))));
    QSignalSpy changes(&log, &TrafficLog::changed);
    log.setByteBudget(2 * (1024 + TrafficLog::entryOverhead));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(log.droppedCount(), 8);
    QCOMPARE(log.at(8).bytes, QByteArray(1024, char(8)));
    log.setByteBudget(1024 * 1024);
    QCOMPARE(changes.size(), 1); // nothing more to drop, nothing changed
}

// A socket hands over an arrival as a piece of its read buffer; the budget counts the bytes, so
// an entry must not keep the rest of that buffer alive.
void TestTrafficLog::entriesHoldNoMoreThanTheirBytes()
{
    // Room for forty 1024-byte entries out of the hundred recorded.
    TrafficLog log(40 * (1024 + TrafficLog::entryOverhead));
    for (int i = 0; i < 100; ++i) {
        QByteArray piece(16 * 1024, char(i));
        piece.truncate(1024); // keeps the 16 KiB block
        QVERIFY(piece.capacity() >= 16 * 1024);
        log.record(run(Kind::Received, piece));
    }
    QCOMPARE(log.size(), 40);
    qint64 held = 0;
    for (qint64 serial = log.firstSerial(); serial < log.endSerial(); ++serial) {
        QCOMPARE(log.at(serial).bytes, QByteArray(1024, char(serial)));
        held += log.at(serial).bytes.capacity();
    }
    // If entries kept their 16 KiB blocks, forty of them would hold 655360 bytes, far over twice
    // usedBytes.
    QVERIFY2(
        held <= 2 * log.usedBytes(),
        qPrintable(
            QStringLiteral("%1 bytes held for a budget of %2").arg(held).arg(log.byteBudget())));
}

// Each entry becomes one tab-separated line of time, direction, meaning and hex, ending in CRLF.
// An event leaves the hex field empty, so its line ends in a tab.
void TestTrafficLog::fileText()
{
    TrafficLog log;
    log.record(run(Kind::Sent, bytesOf({0xE0}), localMs(9, 5, 1, 7)));
    QByteArray code(100, char(0x5C));
    log.record(run(Kind::Received, code, localMs(9, 5, 1, 330)));
    log.record(TrafficEntry{.timeMs = localMs(9, 5, 2, 0), .kind = Kind::ClosedByHost});

    // The file writes all 100 bytes, with no 64-byte cut and no note, unlike the hex shown in the
    // view.
    QByteArray codeHex = "5C";
    for (int i = 1; i < 100; ++i)
        codeHex += " 5C";
    // GBK: 发送 B7 A2 CB CD, 进入学习 BD F8 C8 EB D1 A7 CF B0, 接收 BD D3 CA D5,
    // 学习数据 D1 A7 CF B0 CA FD BE DD, 事件 CA C2 BC FE, 主机关闭了连接.
    const QByteArray expected =
        "2024-05-01 09:05:01.007\t\xB7\xA2\xCB\xCD\t\xBD\xF8\xC8\xEB\xD1\xA7\xCF\xB0\tE0\r\n"
        "2024-05-01 09:05:01.330\t\xBD\xD3\xCA\xD5\t\xD1\xA7\xCF\xB0\xCA\xFD\xBE\xDD\t" +
        codeHex +
        "\r\n"
        "2024-05-01 09:05:02.000\t\xCA\xC2\xBC\xFE\t\xD6\xF7\xBB\xFA\xB9\xD8\xB1\xD5\xC1\xCB"
        "\xC1\xAC\xBD\xD3\t\r\n";
    QCOMPARE(trafficFileText(log), expected);
}

void TestTrafficLog::fileTextAfterDropping()
{
    // Room for two 1-byte entries: five records drop three, leaving serials 3 and 4.
    TrafficLog log(2 * (1 + TrafficLog::entryOverhead));
    for (int i = 0; i < 5; ++i)
        log.record(run(Kind::Received, QByteArray(1, char(i)), localMs(10, 0, 0, i)));
    // 较早的 3 条记录已丢弃, then the two kept entries.
    const QByteArray text = trafficFileText(log);
    const QList<QByteArray> lines = text.split('\n');
    // Splitting on LF alone leaves each CR at a line's end and an empty piece after the final LF.
    QCOMPARE(lines.size(), 4); // three lines and what follows the last LF
    QCOMPARE(lines[0], QByteArray("\xBD\xCF\xD4\xE7\xB5\xC4 3 \xCC\xF5\xBC\xC7\xC2\xBC\xD2\xD1"
                                  "\xB6\xAA\xC6\xFA\r"));
    QVERIFY(lines[1].startsWith("2024-05-01 10:00:00.003\t"));
    QVERIFY(lines[1].endsWith("\t03\r"));
    QVERIFY(lines[2].endsWith("\t04\r"));
    QCOMPARE(lines[3], QByteArray());
}

// The first line names the filter, before the dropped-entries note; only the lines of the
// entries it shows follow. Without a filter the text is the whole log, as above.
void TestTrafficLog::fileTextThroughAFilter()
{
    // Pings and ClosedByHost cost only the overhead, so the first four entries use 4 × overhead +
    // 2 bytes. The fifth makes 5 × overhead + 3, and dropping the first 1-byte entry alone brings
    // the total back under 4 × overhead + 4.
    TrafficLog log(4 * (1 + TrafficLog::entryOverhead));
    log.record(run(Kind::Received, bytesOf({0x01}), localMs(10, 0, 0, 1))); // dropped
    log.record(TrafficEntry{.timeMs = localMs(10, 0, 0, 2), .kind = Kind::Ping, .replyMs = 3});
    log.record(run(Kind::Sent, bytesOf({0xE0}), localMs(10, 0, 0, 3)));
    log.record(TrafficEntry{.timeMs = localMs(10, 0, 0, 4), .kind = Kind::ClosedByHost});
    log.record(run(Kind::Received, bytesOf({0x5A}), localMs(10, 0, 0, 5)));
    QCOMPARE(log.droppedCount(), 1);

    // Only the Sent entry at 3 ms and the Received entry at 5 ms pass the filter; the ping and the
    // close are left out, but the drop note stays.
    const QList<QByteArray> lines =
        trafficFileText(log, TrafficFilter::sentAndReceivedOnly()).split('\n');
    QCOMPARE(lines.size(), 5);
    // 筛选：仅发送与接收
    QCOMPARE(lines[0], QByteArray("\xC9\xB8\xD1\xA1\xA3\xBA\xBD\xF6\xB7\xA2\xCB\xCD\xD3\xEB"
                                  "\xBD\xD3\xCA\xD5\r"));
    // 较早的 1 条记录已丢弃
    QVERIFY(lines[1].startsWith("\xBD\xCF\xD4\xE7\xB5\xC4 1 "));
    QVERIFY(lines[2].startsWith("2024-05-01 10:00:00.003\t"));
    QVERIFY(lines[3].startsWith("2024-05-01 10:00:00.005\t"));
    QCOMPARE(lines[4], QByteArray());

    // A default filter shows everything, so the text is the same as with no filter, and the filter
    // line is left out.
    QCOMPARE(trafficFileText(log, TrafficFilter()), trafficFileText(log));
    QCOMPARE(trafficFileText(log).count("\r\n"), 5); // the note and four entries
}

// .txt is added only when the last path component has no suffix; a dot in a folder name does not
// count, and any other suffix is kept.
void TestTrafficLog::fileTargetPath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");
    QTest::newRow("with .txt") << QStringLiteral("/tmp/a.txt") << QStringLiteral("/tmp/a.txt");
    QTest::newRow("without a suffix")
        << QStringLiteral("/tmp/通讯记录") << QStringLiteral("/tmp/通讯记录.txt");
    QTest::newRow("another suffix is kept")
        << QStringLiteral("/tmp/host.log") << QStringLiteral("/tmp/host.log");
    QTest::newRow("dot in a folder name")
        << QStringLiteral("/tmp/v1.2/log") << QStringLiteral("/tmp/v1.2/log.txt");
}

void TestTrafficLog::fileTargetPath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QCOMPARE(trafficFileTargetPath(chosen), target);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTrafficLog)
#include "tst_traffic_log.moc"
