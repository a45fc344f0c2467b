/*
 * Builds the text of log entries on demand: each entry's time, direction, meaning and hex, plus
 * the notes for dropped, paused and shortened runs. trafficMeaning picks a meaning by entry kind:
 * sends go through sentMeaning, arrivals through receivedMeaning, and connect events add host and
 * port. trafficFileText walks the kept serials in order, keeps those the filter shows, and appends
 * each as a GBK line ended by CR LF. That walk comes after the filter note and dropped-entries
 * note, when they apply. Nothing is cached, so each call reads the log as it is then.
 */
#include "link/traffic_text.h"

#include "gbk/gbk_text.h"
#include "link/host_protocol.h"

#include <QDateTime>
#include <QFileInfo>

namespace lumetra {

namespace {

// What the tool means by a run it sends: every send of the tool is one learn command or one
// channel frame.
QString sentMeaning(const QByteArray &bytes)
{
    // An empty run has no first byte to inspect, so it gets no meaning.
    if (bytes.isEmpty())
        return {};
    const auto first = static_cast<quint8>(bytes.front());
    // A learn command counts only as a run of exactly one byte; a longer run starting with that
    // byte falls through to the channel test.
    if (bytes.size() == 1 && first == protocol::learnStart)
        return QStringLiteral("进入学习");
    if (bytes.size() == 1 && first == protocol::learnStop)
        return QStringLiteral("停止学习");
    // A zero channel reads as false and skips to the empty result. The data length leaves out the
    // code byte, so a 5-byte frame reads as 4 bytes of data.
    if (const int channel = protocol::channelOfCode(first))
        return QStringLiteral("IR%1 帧，数据 %2 字节").arg(channel).arg(bytes.size() - 1);
    return {};
}

// The host answers a channel frame with the single byte 00 in an arrival of its own; every
// other run is learned data (or a piece of it).
QString receivedMeaning(const QByteArray &bytes)
{
    if (protocol::isAcknowledgement(bytes))
        return QStringLiteral("应答");
    return QStringLiteral("学习数据");
}

QString endpoint(const TrafficEntry &entry)
{
    return entry.host + QLatin1Char(':') + QString::number(entry.port);
}

QByteArray fileLine(const TrafficEntry &entry)
{
    const QString line = trafficDateTime(entry.timeMs) + QLatin1Char('\t') +
                         trafficDirection(entry.kind) + QLatin1Char('\t') + trafficMeaning(entry) +
                         QLatin1Char('\t') + trafficHex(entry.bytes, entry.bytes.size());
    return gbk::fromUnicode(line) + "\r\n";
}

} // namespace

QString trafficTime(qint64 timeMs)
{
    // fromMSecsSinceEpoch gives local time, so the same entry can read differently on machines in
    // other time zones.
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString trafficDateTime(qint64 timeMs)
{
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString trafficDirection(TrafficEntry::Kind kind)
{
    switch (kind) {
    case TrafficEntry::Kind::Sent:
    // A run that could not be sent still shows the send direction, as Sent does.
    case TrafficEntry::Kind::NotSent:
        return QStringLiteral("发送");
    case TrafficEntry::Kind::Received:
        return QStringLiteral("接收");
    default:
        return QStringLiteral("事件");
    }
}

QString trafficMeaning(const TrafficEntry &entry)
{
    using Kind = TrafficEntry::Kind;
    switch (entry.kind) {
    case Kind::Sent:
        return sentMeaning(entry.bytes);
    case Kind::NotSent: {
        // The not-sent note is appended to the send's meaning, or stands alone when the run has
        // none.
        const QString meaning = sentMeaning(entry.bytes);
        return meaning.isEmpty() ? QStringLiteral("未发出（未连接）")
                                 : meaning + QStringLiteral("，未发出（未连接）");
    }
    case Kind::Received:
        return receivedMeaning(entry.bytes);
    case Kind::ConnectStarted:
        return QStringLiteral("正在连接 ") + endpoint(entry);
    case Kind::Connected:
        return QStringLiteral("连接成功 ") + endpoint(entry);
    case Kind::ConnectFailed:
        return QStringLiteral("连接失败 ") + endpoint(entry);
    case Kind::Disconnected:
        return QStringLiteral("断开连接");
    case Kind::WentOffline:
        return QStringLiteral("Ping 累计 3 次无应答，断开连接");
    case Kind::ClosedByHost:
        return QStringLiteral("主机关闭了连接");
    case Kind::Ping:
        // A negative replyMs marks a ping that got no answer.
        if (entry.replyMs < 0)
            return QStringLiteral("Ping %1 无应答").arg(entry.host);
        return QStringLiteral("Ping %1 应答 %2 ms").arg(entry.host, QString::number(entry.replyMs));
    }
    // Reached only for a kind value the switch has no case for.
    return {};
}

QString trafficHex(const QByteArray &bytes, qsizetype shownBytes)
{
    // With shownBytes 64, a 100-byte run gives 64 hex pairs, a space and the note naming 100
    // bytes; 64 bytes or fewer get no note.
    if (bytes.size() <= shownBytes)
        return QString::fromLatin1(bytes.toHex(' ').toUpper());
    return QString::fromLatin1(bytes.left(shownBytes).toHex(' ').toUpper()) + QLatin1Char(' ') +
           trafficLengthNote(bytes.size());
}

QString trafficLengthNote(qsizetype size)
{
    return QStringLiteral("…（共 %1 字节）").arg(size);
}

QString droppedTrafficNote(qint64 count)
{
    return QStringLiteral("较早的 %1 条记录已丢弃").arg(count);
}

QString pausedTrafficNote(qint64 countSincePause)
{
    return QStringLiteral("已暂停，新增 %1 条").arg(countSincePause);
}

QByteArray trafficFileText(const TrafficLog &log, const TrafficFilter &filter)
{
    QByteArray text;
    // Three characters of hex per byte, and room for the rest of each line.
    text.reserve(qsizetype(3 * (log.usedBytes() + 64 * log.size())));
    if (!filter.showsEverything())
        text += gbk::fromUnicode(trafficFilterNote(filter)) + "\r\n";
    if (log.droppedCount() > 0)
        text += gbk::fromUnicode(droppedTrafficNote(log.droppedCount())) + "\r\n";
    // Serials below firstSerial are already dropped, so only kept entries are read, oldest first.
    for (qint64 serial = log.firstSerial(); serial < log.endSerial(); ++serial) {
        const TrafficEntry &entry = log.at(serial);
        if (filter.shows(entry.kind))
            text += fileLine(entry);
    }
    return text;
}

QString trafficFileTargetPath(const QString &chosen)
{
    // An empty choice stays empty and a name with any suffix is kept; "log" becomes "log.txt",
    // "log.csv" stays as it is.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + QStringLiteral(".txt");
}

} // namespace lumetra
