#pragma once

// What the window 通讯记录 shows and finds: the filter by kind of entry (sends, the host's data,
// connection events, pings), and the find field's rule for which entries hold a text.

#include "link/traffic_log.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <vector>

namespace lumetra {

// The kinds of entry the filter shows or hides together.
enum class TrafficCategory : quint8 {
    Sent,       // runs of bytes the tool sent, or tried to send without a connection
    Received,   // the host's data
    Connection, // connect attempts, their outcome, disconnects, the host closing the link
    Ping,
};
inline constexpr int trafficCategoryCount = 4;

TrafficCategory trafficCategory(TrafficEntry::Kind kind);

// The category's name as the window's check boxes and the filter note say it.
QString trafficCategoryName(TrafficCategory category);

// Which categories are shown; by default every one.
class TrafficFilter
{
public:
    // Sends and the host's data, without connection events and pings.
    static TrafficFilter sentAndReceivedOnly();

    bool shows(TrafficCategory category) const { return !(m_hidden & bit(category)); }
    bool shows(TrafficEntry::Kind kind) const { return shows(trafficCategory(kind)); }
    bool showsEverything() const { return m_hidden == 0; }
    void setShown(TrafficCategory category, bool shown);

    // Of the entries the log recorded (dropped ones included), how many the filter shows.
    qint64 shownCount(const TrafficLog::KindCounts &recorded) const;

    friend bool operator==(const TrafficFilter &, const TrafficFilter &) = default;

private:
    static quint8 bit(TrafficCategory category) { return quint8(1u << quint8(category)); }

    quint8 m_hidden = 0;
};

// Which filter applied, for the top of a saved file: "筛选：仅发送与接收", or "筛选：不显示"
// followed by the hidden categories. Empty when everything is shown.
QString trafficFilterNote(const TrafficFilter &filter);

// The find field's rule: whether an entry holds a text. An entry holds it when one of its texts
// as the window shows them (the time, the direction, the meaning, the length note of a long
// run) or its host contains the text, letters in either case; or when its bytes as spaced hex,
// every byte of the run and not only the shown ones, contain it; or when the text is hex digits
// (spaces left out) that spell a run of the bytes from the start of a byte: "e012" finds the
// bytes E0 12, "E01" finds E0 1x, "0E" does not find E0 E1.
//
// The bytes are searched as bytes, without making their hex text: a find through a full log of
// 1 KiB arrivals reads each byte a few times.
class TrafficFind
{
public:
    explicit TrafficFind(const QString &text);

    bool isEmpty() const { return m_text.isEmpty(); }
    // Not for several threads at once: it keeps the time text of the last minute it read.
    bool matches(const TrafficEntry &entry) const;
    // The part of the rule that reads the bytes.
    bool matchesBytes(const QByteArray &bytes) const;

private:
    // A run of bytes, each compared under a mask: 0xFF a whole byte, 0xF0 or 0x0F one digit,
    // 0 any byte (one that must be there, as the byte after a space).
    struct BytePattern
    {
        QByteArray values;
        QByteArray masks;
        // The longest run of whole bytes, searched for first.
        qsizetype anchorStart = 0;
        qsizetype anchorSize = 0;
        bool foundIn(const QByteArray &bytes) const;
    };
    void addPattern(BytePattern pattern);
    void addSpacedHexPatterns();
    void addDigitsPattern();

    // A row's time as the window shows it (trafficTime()). The local time zone's offset is a
    // whole number of minutes and changes only at the start of a minute, so the "HH:mm:" of a
    // minute serves every entry in it: a find reads the rows in order, and asking the time zone
    // for each of them would cost most of a find through a full log.
    QString timeText(qint64 timeMs) const;

    QString m_text;
    std::vector<BytePattern> m_patterns;
    // Only digits, ':' and '.' can be in a time: other texts never make one.
    bool m_mayBeTime = false;
    mutable qint64 m_minuteStartMs = std::numeric_limits<qint64>::min();
    mutable QString m_minuteText;
};

} // namespace lumetra
