/*
 * Checks the traffic log's filter and its find. TrafficFilter maps each entry kind to a category,
 * shows or hides whole categories, sums shown entries from per-kind counts and yields the note
 * naming what is hidden. TrafficFind matches a typed text against an entry's shown fields, its
 * time and its bytes read as hex text; a reference in test support (hexTextHolds) judges the byte
 * search over many fixed and random texts and runs. The time search is run under several TZ
 * settings across a change of the local offset, with the variable restored afterwards.
 */
#include "support/hex_text_reference.h"

#include "link/traffic_filter.h"
#include "link/traffic_log.h"
#include "link/traffic_text.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

using namespace lumetra;
using Kind = TrafficEntry::Kind;
using Category = TrafficCategory;

// These declarations let the types be used as QTest data columns.
Q_DECLARE_METATYPE(lumetra::TrafficEntry)
Q_DECLARE_METATYPE(lumetra::TrafficFilter)
Q_DECLARE_METATYPE(lumetra::TrafficEntry::Kind)
Q_DECLARE_METATYPE(lumetra::TrafficCategory)

namespace {

// Only kind and bytes are set; host, port, time and reply stay at their defaults.
TrafficEntry run(Kind kind, const QByteArray &bytes)
{
    return {.kind = kind, .bytes = bytes};
}

// Starts from a default filter, which shows every category, and hides each listed one.
TrafficFilter hiding(std::initializer_list<Category> hidden)
{
    TrafficFilter filter;
    for (Category category : hidden)
        filter.setShown(category, false);
    return filter;
}

} // namespace

class TestTrafficFilter : public QObject
{
    Q_OBJECT

private slots:
    void category_data();
    void category();
    void shows_data();
    void shows();
    void note_data();
    void note();
    void shownCount();
    void find_data();
    void find();
    void bytesFoundAsTheHexTextReads();
    void timesFoundAsTheWindowShowsThem_data();
    void timesFoundAsTheWindowShowsThem();
};

void TestTrafficFilter::category_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Category>("category");
    QTest::newRow("sent") << Kind::Sent << Category::Sent;
    // An entry that could not be sent still counts with the sends.
    QTest::newRow("not sent, no connection") << Kind::NotSent << Category::Sent;
    QTest::newRow("received") << Kind::Received << Category::Received;
    QTest::newRow("connect attempt") << Kind::ConnectStarted << Category::Connection;
    QTest::newRow("connected") << Kind::Connected << Category::Connection;
    QTest::newRow("connect failed") << Kind::ConnectFailed << Category::Connection;
    QTest::newRow("disconnected") << Kind::Disconnected << Category::Connection;
    QTest::newRow("offline after pings") << Kind::WentOffline << Category::Connection;
    QTest::newRow("closed by the host") << Kind::ClosedByHost << Category::Connection;
    QTest::newRow("ping") << Kind::Ping << Category::Ping;
}

void TestTrafficFilter::category()
{
    QFETCH(Kind, kind);
    QFETCH(Category, category);
    QCOMPARE(trafficCategory(kind), category);
}

void TestTrafficFilter::shows_data()
{
    QTest::addColumn<TrafficFilter>("filter");
    QTest::addColumn<QList<Kind>>("shown");

    const QList<Kind> all = {
        Kind::Sent,         Kind::NotSent,       Kind::Received,     Kind::ConnectStarted,
        Kind::Connected,    Kind::ConnectFailed, Kind::Disconnected, Kind::WentOffline,
        Kind::ClosedByHost, Kind::Ping};
    const QList<Kind> connection = {Kind::ConnectStarted, Kind::Connected,   Kind::ConnectFailed,
                                    Kind::Disconnected,   Kind::WentOffline, Kind::ClosedByHost};
    QTest::newRow("everything") << TrafficFilter() << all;
    QTest::newRow("sends and arrivals only")
        << TrafficFilter::sentAndReceivedOnly()
        << QList<Kind>{Kind::Sent, Kind::NotSent, Kind::Received};
    QTest::newRow("pings hidden") << hiding({Category::Ping})
                                  << QList<Kind>{Kind::Sent, Kind::NotSent, Kind::Received} +
                                         connection;
    QTest::newRow("connection events hidden")
        << hiding({Category::Connection})
        << QList<Kind>{Kind::Sent, Kind::NotSent, Kind::Received, Kind::Ping};
    QTest::newRow("the host's data hidden")
        << hiding({Category::Received})
        << QList<Kind>{Kind::Sent, Kind::NotSent} + connection + QList<Kind>{Kind::Ping};
    QTest::newRow("sends only") << hiding(
                                       {Category::Received, Category::Connection, Category::Ping})
                                << QList<Kind>{Kind::Sent, Kind::NotSent};

    TrafficFilter shownAgain = hiding({Category::Ping, Category::Received});
    shownAgain.setShown(Category::Ping, true);
    // Showing a category that is already shown changes nothing.
    shownAgain.setShown(Category::Connection, true); // already shown: stays so
    QTest::newRow("pings hidden and shown again")
        << shownAgain << QList<Kind>{Kind::Sent, Kind::NotSent} + connection + QList{Kind::Ping};
}

void TestTrafficFilter::shows()
{
    QFETCH(TrafficFilter, filter);
    QFETCH(QList<Kind>, shown);
    // Every kind index is checked through both overloads of shows(): by kind and by its category.
    for (int kind = 0; kind < TrafficLog::kindCount; ++kind) {
        QCOMPARE(filter.shows(Kind(kind)), shown.contains(Kind(kind)));
        QCOMPARE(filter.shows(trafficCategory(Kind(kind))), shown.contains(Kind(kind)));
    }
    // The filter shows everything exactly when every kind is shown.
    QCOMPARE(filter.showsEverything(), shown.size() == TrafficLog::kindCount);
}

void TestTrafficFilter::note_data()
{
    QTest::addColumn<TrafficFilter>("filter");
    QTest::addColumn<QString>("note");
    // A filter that shows everything has no note at all.
    QTest::newRow("everything: no note") << TrafficFilter() << QString();
    QTest::newRow("sends and arrivals only")
        << TrafficFilter::sentAndReceivedOnly() << QStringLiteral("筛选：仅发送与接收");
    // Hiding pings and connection events one by one gives the same note as the ready-made filter,
    // so the note follows the set of shown categories and not how it was reached.
    QTest::newRow("connection events and pings hidden one by one")
        << hiding({Category::Ping, Category::Connection}) << QStringLiteral("筛选：仅发送与接收");
    QTest::newRow("pings hidden") << hiding({Category::Ping})
                                  << QStringLiteral("筛选：不显示 Ping");
    QTest::newRow("connection events hidden")
        << hiding({Category::Connection}) << QStringLiteral("筛选：不显示连接事件");
    QTest::newRow("the host's data hidden")
        << hiding({Category::Received}) << QStringLiteral("筛选：不显示接收");
    // Ping is hidden first here, but the note names the received data first, so the note lists
    // categories in its own fixed order.
    QTest::newRow("the host's data and pings hidden")
        << hiding({Category::Ping, Category::Received}) << QStringLiteral("筛选：不显示接收、Ping");
    QTest::newRow("sends only") << hiding(
                                       {Category::Received, Category::Connection, Category::Ping})
                                << QStringLiteral("筛选：不显示接收、连接事件、Ping");
    QTest::newRow("sends hidden") << hiding({Category::Sent}) << QStringLiteral("筛选：不显示发送");
}

void TestTrafficFilter::note()
{
    QFETCH(TrafficFilter, filter);
    QFETCH(QString, note);
    QCOMPARE(trafficFilterNote(filter), note);
}

void TestTrafficFilter::shownCount()
{
    TrafficLog::KindCounts recorded{};
    recorded[std::size_t(Kind::Sent)] = 3;
    recorded[std::size_t(Kind::NotSent)] = 1;
    recorded[std::size_t(Kind::Received)] = 1000;
    recorded[std::size_t(Kind::Connected)] = 2;
    recorded[std::size_t(Kind::ClosedByHost)] = 1;
    recorded[std::size_t(Kind::Ping)] = 38;
    // All counts: 3 + 1 + 1000 + 2 + 1 + 38 = 1045; sends and arrivals only: 3 + 1 + 1000 = 1004;
    // without the 1000 received: 45.
    QCOMPARE(TrafficFilter().shownCount(recorded), 1045);
    QCOMPARE(TrafficFilter::sentAndReceivedOnly().shownCount(recorded), 1004);
    QCOMPARE(hiding({Category::Received}).shownCount(recorded), 45);
    QCOMPARE(hiding({Category::Sent, Category::Received, Category::Connection, Category::Ping})
                 .shownCount(recorded),
             0);
}

void TestTrafficFilter::find_data()
{
    QTest::addColumn<TrafficEntry>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    const QString host = QStringLiteral("192.168.1.100");
    const TrafficEntry learnStart = run(Kind::Sent, QByteArray::fromHex("E0"));
    const TrafficEntry frame = run(Kind::Sent, QByteArray::fromHex("E5 12 34 AB"));
    const TrafficEntry twoBytes = run(Kind::Received, QByteArray::fromHex("E0 E1"));
    const TrafficEntry ping{.kind = Kind::Ping, .host = host, .replyMs = 12};
    const TrafficEntry connected{.kind = Kind::Connected, .host = host, .port = 8081};
    TrafficEntry timed = run(Kind::Received, QByteArray::fromHex("5A 5B"));
    // The time is built in local time, so the find must match "14:03" however the zone is set.
    timed.timeMs = QDateTime(QDate(2024, 5, 1), QTime(14, 3, 7, 125)).toMSecsSinceEpoch();

    // An empty text matches any entry.
    QTest::newRow("no text finds every entry") << learnStart << QString() << true;
    QTest::newRow("direction") << learnStart << QStringLiteral("发送") << true;
    QTest::newRow("another direction") << learnStart << QStringLiteral("接收") << false;
    QTest::newRow("meaning") << learnStart << QStringLiteral("学习") << true;
    QTest::newRow("channel of a frame") << frame << QStringLiteral("ir3") << true;
    QTest::newRow("ping in lower case") << ping << QStringLiteral("ping") << true;
    QTest::newRow("reply time") << ping << QStringLiteral("12 ms") << true;
    QTest::newRow("host") << connected << QStringLiteral("168.1") << true;
    QTest::newRow("port") << connected << QStringLiteral(":8081") << true;
    // The first entry has no host, so the digits of an address are found only in entries that
    // carry one.
    QTest::newRow("host of no entry") << learnStart << QStringLiteral("192") << false;

    QTest::newRow("time") << timed << QStringLiteral("14:03") << true;
    QTest::newRow("milliseconds") << timed << QStringLiteral("07.125") << true;
    QTest::newRow("another minute") << timed << QStringLiteral("14:04") << false;
    // The shown time has three digits of milliseconds, so a fourth digit finds nothing.
    QTest::newRow("time and more") << timed << QStringLiteral("14:03:07.1250") << false;

    QTest::newRow("a byte") << learnStart << QStringLiteral("E0") << true;
    QTest::newRow("a byte in lower case") << learnStart << QStringLiteral("e0") << true;
    QTest::newRow("spaced bytes") << frame << QStringLiteral("12 34 ab") << true;
    QTest::newRow("bytes without the spaces") << frame << QStringLiteral("1234AB") << true;
    // A full-width space counts as a space between bytes.
    QTest::newRow("bytes with a full-width space") << frame << QStringLiteral("12　34") << true;
    QTest::newRow("bytes out of order") << frame << QStringLiteral("34 12") << false;
    // "5 1" is read across the gap in "E5 12", as the hex text shows it.
    QTest::newRow("across a space as the hex reads") << frame << QStringLiteral("5 1") << true;
    // Without spaces, digits must start at a byte's first digit: "512" would begin inside E5, so
    // it is not found.
    QTest::newRow("digits from the middle of a byte") << frame << QStringLiteral("512") << false;
    // "E0E1" contains "0E" only when the space is left out, and the space cannot be left out in
    // the middle of a byte, so it is not found.
    QTest::newRow("0E is not in E0 E1") << twoBytes << QStringLiteral("0E") << false;
    QTest::newRow("0 E is") << twoBytes << QStringLiteral("0 E") << true;
    // An odd count of digits ends on the first digit of the next byte: "E51" reads E5 and the 1 of
    // 12, while 12 has no byte that begins with 3 for "E53".
    QTest::newRow("odd digits: the next byte's first") << frame << QStringLiteral("E51") << true;
    QTest::newRow("odd digits: not the next byte's first")
        << frame << QStringLiteral("E53") << false;
    QTest::newRow("one digit, second of a byte") << frame << QStringLiteral("B") << true;
    QTest::newRow("one digit in no byte") << frame << QStringLiteral("F") << false;
    // A space is found only between two bytes; a single byte has none.
    QTest::newRow("a space between two bytes") << twoBytes << QStringLiteral(" ") << true;
    QTest::newRow("no space after one byte") << learnStart << QStringLiteral(" ") << false;

    // The shown text of a run ends after 64 bytes; the rest is found all the same.
    QByteArray longRun(100, char(0x11));
    // Byte 90 lies past the first 64 bytes, which are the part of a run that is shown.
    longRun[90] = char(0xC7);
    const TrafficEntry hundred = run(Kind::Received, longRun);
    QTest::newRow("a byte past the shown ones") << hundred << QStringLiteral("11 C7 11") << true;
    QTest::newRow("length note of a long run") << hundred << QStringLiteral("共 100 字节") << true;
    const TrafficEntry sixtyFour = run(Kind::Received, QByteArray(64, char(0x11)));
    // The length note appears only for runs longer than 64 bytes: 64 has none, 65 has one.
    QTest::newRow("no length note at 64 bytes")
        << sixtyFour << QStringLiteral("共 64 字节") << false;
    const TrafficEntry sixtyFive = run(Kind::Received, QByteArray(65, char(0x11)));
    QTest::newRow("length note at 65 bytes") << sixtyFive << QStringLiteral("共 65 字节") << true;
}

void TestTrafficFilter::find()
{
    QFETCH(TrafficEntry, entry);
    QFETCH(QString, text);
    QFETCH(bool, found);
    QCOMPARE(TrafficFind(text).matches(entry), found);
}

// The bytes are searched as bytes; this is the rule on the hex text itself, for every text of
// one or two characters from hex digits and spaces, and for longer random ones.
void TestTrafficFilter::bytesFoundAsTheHexTextReads()
{
    // Hex digits in both cases, a space and a non-hex 'x': 20 characters, so 20 one-character and
    // 400 two-character texts.
    const QString alphabet = QStringLiteral("0123456789ABCDEFaf x");
    QStringList texts;
    for (QChar first : alphabet) {
        texts << QString(first);
        for (QChar second : alphabet)
            texts << QString(first) + second;
    }
    // A fixed seed makes the random texts and runs the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(23);
    for (int i = 0; i < 400; ++i) {
        QString text;
        const int size = 3 + int(random.bounded(6));
        for (int c = 0; c < size; ++c)
            text += QStringLiteral("01EF  ").at(random.bounded(6));
        texts << text;
    }
    QList<QByteArray> runs = {QByteArray(), QByteArray::fromHex("00"), QByteArray::fromHex("E0 E1"),
                              QByteArray::fromHex("01 0E F0 1F")};
    // Bytes whose digits are 0, 1, E and F, as the random texts'.
    const QByteArray values = QByteArray::fromHex("00 01 0E 10 E0 EF FE FF");
    for (int i = 0; i < 60; ++i) {
        QByteArray bytes;
        const int size = 1 + int(random.bounded(12));
        for (int b = 0; b < size; ++b)
            bytes.append(values[random.bounded(int(values.size()))]);
        runs << bytes;
    }
    int found = 0;
    for (const QString &text : std::as_const(texts)) {
        const TrafficFind find(text);
        for (const QByteArray &bytes : std::as_const(runs)) {
            // The reference decides each answer, and matchesBytes() must agree for every text and
            // every run: 820 texts against 64 runs.
            const bool expected = test::hexTextHolds(bytes, text);
            QVERIFY2(
                find.matchesBytes(bytes) == expected,
                qPrintable(QStringLiteral("\"%1\" in %2").arg(text, bytes.toHex(' ').toUpper())));
            found += expected;
        }
    }
    // Both answers came up often.
    QVERIFY(found > 1000);
    QVERIFY(found < texts.size() * runs.size() - 1000);
}

void TestTrafficFilter::timesFoundAsTheWindowShowsThem_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("change"); // a change of the zone's offset, in UTC
    QTest::addColumn<QString>("before");   // the last millisecond before it, shown
    QTest::addColumn<QString>("after");    // the change itself, shown
    // Builds a UTC moment in 2024, at which the row's zone changes its offset.
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute), QTimeZone::utc());
    };
    QTest::newRow("UTC") << QByteArray("UTC") << utc(3, 10, 5, 30) << QStringLiteral("05:29:59.999")
                         << QStringLiteral("05:30:00.000");
    QTest::newRow("half an hour off, summer time begins")
        << QByteArray("America/St_Johns") << utc(3, 10, 5, 30) << QStringLiteral("01:59:59.999")
        << QStringLiteral("03:00:00.000");
    QTest::newRow("half an hour off, summer time ends")
        << QByteArray("America/St_Johns") << utc(11, 3, 4, 30) << QStringLiteral("01:59:59.999")
        << QStringLiteral("01:00:00.000");
    QTest::newRow("three quarters of an hour off")
        << QByteArray("Asia/Kathmandu") << utc(5, 1, 0, 0) << QStringLiteral("05:44:59.999")
        << QStringLiteral("05:45:00.000");
}

// A find reads the rows' times in order and makes their text once a minute: around a change of
// the local offset, in zones a part of an hour off UTC, it finds what the window shows.
void TestTrafficFilter::timesFoundAsTheWindowShowsThem()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, change);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // The guard restores or removes TZ on every way out, a skip or a failed check included.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
    });
    const qint64 at = change.toMSecsSinceEpoch();
    // A zone the system lacks is not applied, so the change does not show as expected and the row
    // is skipped.
    if (trafficTime(at) != after)
        QSKIP("the system does not know the time zone");
    // The millisecond before the change must show the old offset.
    QCOMPARE(trafficTime(at - 1), before);

    int found = 0;
    // Second and millisecond fragments, and the hour and minute before and after the change, which
    // in these zones differ from the UTC ones.
    for (const QString &text : {QStringLiteral("00.5"), QStringLiteral("59:5"),
                                QStringLiteral(":00:0"), before.left(5), after.left(5)}) {
        const TrafficFind find(text);
        // Every 997 ms from three minutes before the change to three after, in order.
        for (qint64 time = at - 180000; time < at + 180000; time += 997) {
            // The entry carries only a time and a kind, and expected comes from trafficTime()
            // alone.
            const TrafficEntry entry{.timeMs = time, .kind = TrafficEntry::Kind::Disconnected};
            const bool expected = trafficTime(time).contains(text);
            QVERIFY2(find.matches(entry) == expected,
                     qPrintable(text + QStringLiteral(" in ") + trafficTime(time)));
            found += expected;
        }
    }
    // More than 100 matches overall, so the time comparison was exercised and did not pass on
    // misses alone.
    QVERIFY(found > 100);
}

// Neither filter nor find needs an application object, so none is created.
QTEST_APPLESS_MAIN(TestTrafficFilter)
#include "tst_traffic_filter.moc"
