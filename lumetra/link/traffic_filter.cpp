/*
 * Maps entry kinds to the four filter categories, names them, and keeps the filter as a bit set of
 * hidden categories. The find is built once from its text: the constructor turns it into byte
 * patterns (three for the alignments of spaced hex, one for bare digits), drops duplicates, and
 * picks in each its longest run of whole bytes as an anchor. matches() then tries the cheap texts,
 * the patterns, the length note and the time, in that order. The "HH:mm:" of the time is kept from
 * the previous call, so entries read in time order rarely ask for it anew.
 */
#include "link/traffic_filter.h"

#include "gbk/gbk_text.h"
#include "link/traffic_text.h"

#include <QByteArrayView>

#include <utility>

namespace lumetra {

namespace {

// The value of an upper- or lower-case hex digit, or -1.
int hexDigit(QChar c)
{
    // Upper-casing lets a lower-case digit find its index, 0 to 15; a character outside ASCII is
    // turned away before the lookup.
    static constexpr QLatin1StringView digits("0123456789ABCDEF");
    return c.unicode() < 0x80 ? int(digits.indexOf(c.toUpper())) : -1;
}

bool mayBeInATime(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char(':') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

TrafficCategory trafficCategory(TrafficEntry::Kind kind)
{
    using Kind = TrafficEntry::Kind;
    switch (kind) {
    case Kind::Sent:
    case Kind::NotSent:
        return TrafficCategory::Sent;
    case Kind::Received:
        return TrafficCategory::Received;
    case Kind::ConnectStarted:
    case Kind::Connected:
    case Kind::ConnectFailed:
    case Kind::Disconnected:
    case Kind::WentOffline:
    case Kind::ClosedByHost:
        return TrafficCategory::Connection;
    case Kind::Ping:
        return TrafficCategory::Ping;
    }
    return TrafficCategory::Connection;
}

QString trafficCategoryName(TrafficCategory category)
{
    switch (category) {
    case TrafficCategory::Sent:
        return QStringLiteral("发送");
    case TrafficCategory::Received:
        return QStringLiteral("接收");
    case TrafficCategory::Connection:
        return QStringLiteral("连接事件");
    case TrafficCategory::Ping:
        return QStringLiteral("Ping");
    }
    return {};
}

TrafficFilter TrafficFilter::sentAndReceivedOnly()
{
    TrafficFilter filter;
    filter.setShown(TrafficCategory::Connection, false);
    filter.setShown(TrafficCategory::Ping, false);
    return filter;
}

void TrafficFilter::setShown(TrafficCategory category, bool shown)
{
    // A set bit hides its category, so the default 0 shows all four; setting the same state twice
    // changes nothing.
    m_hidden = shown ? quint8(m_hidden & ~bit(category)) : quint8(m_hidden | bit(category));
}

qint64 TrafficFilter::shownCount(const TrafficLog::KindCounts &recorded) const
{
    qint64 count = 0;
    // The counts are indexed by kind in enumeration order, so each index is turned back into its
    // kind to ask the filter.
    for (int kind = 0; kind < TrafficLog::kindCount; ++kind) {
        if (shows(TrafficEntry::Kind(kind)))
            count += recorded[std::size_t(kind)];
    }
    return count;
}

QString trafficFilterNote(const TrafficFilter &filter)
{
    if (filter.showsEverything())
        return {};
    // The preset has a fixed wording; any other mix lists the hidden names in category order.
    if (filter == TrafficFilter::sentAndReceivedOnly())
        return QStringLiteral("筛选：仅发送与接收");
    QStringList hidden;
    for (int category = 0; category < trafficCategoryCount; ++category) {
        if (!filter.shows(TrafficCategory(category)))
            hidden << trafficCategoryName(TrafficCategory(category));
    }
    const QString names = hidden.join(QStringLiteral("、"));
    // A Latin name stands apart from the Chinese before it: "不显示 Ping".
    const bool latinFirst = names.front().unicode() < 0x80;
    return QStringLiteral("筛选：不显示") + (latinFirst ? QStringLiteral(" ") : QString()) + names;
}

TrafficFind::TrafficFind(const QString &text)
    : m_text(text)
    , m_mayBeTime(mayBeInATime(text))
{
    if (m_text.isEmpty())
        return;
    addSpacedHexPatterns();
    addDigitsPattern();
}

bool TrafficFind::matches(const TrafficEntry &entry) const
{
    if (m_text.isEmpty())
        return true;
    const auto holds = [this](const QString &shown) {
        return shown.contains(m_text, Qt::CaseInsensitive);
    };
    // The cheap ones first: a find may read every entry of a full log.
    if (holds(trafficDirection(entry.kind)) || holds(trafficMeaning(entry)) || holds(entry.host) ||
        matchesBytes(entry.bytes)) {
        return true;
    }
    // Only a run longer than the shown bytes has a length note in the window, so shorter ones are
    // not asked.
    if (entry.bytes.size() > shownTrafficBytes && holds(trafficLengthNote(entry.bytes.size())))
        return true;
    // The time text is made last, and only for texts that could be part of one.
    return m_mayBeTime && holds(timeText(entry.timeMs));
}

QString TrafficFind::timeText(qint64 timeMs) const
{
    constexpr qint64 minuteMs = 60 * 1000;
    // Adding a minute before the second modulo keeps the remainder in 0 to 59999 for times before
    // the epoch too: -1 gives 59999.
    const qint64 intoMinute = (timeMs % minuteMs + minuteMs) % minuteMs;
    if (timeMs - intoMinute != m_minuteStartMs) {
        m_minuteStartMs = timeMs - intoMinute;
        m_minuteText = trafficTime(m_minuteStartMs).chopped(6); // "HH:mm:"
    }
    const auto digit = [](qint64 value) { return QChar(u'0' + int(value % 10)); };
    // intoMinute 56789 gives "56.789": the tens and units of the seconds, a point, then the three
    // digits of the milliseconds, appended to the minute's "HH:mm:".
    const QChar secondsText[] = {digit(intoMinute / 10000), digit(intoMinute / 1000),
                                 QLatin1Char('.'),          digit(intoMinute / 100),
                                 digit(intoMinute / 10),    digit(intoMinute)};
    QString text = m_minuteText;
    text.append(secondsText, 6);
    return text;
}

bool TrafficFind::matchesBytes(const QByteArray &bytes) const
{
    for (const BytePattern &pattern : m_patterns) {
        if (pattern.foundIn(bytes))
            return true;
    }
    return false;
}

// The spaced hex of n bytes is "HL HL … HL": in each cell of three characters a byte's high
// digit, its low digit, and a space when another byte follows. The text may start at any of the
// three places of a cell; each start that puts digits on digits and spaces on spaces is a
// pattern of bytes.
void TrafficFind::addSpacedHexPatterns()
{
    // The text "0 1" fails at phase 0, where the space would fall on a low digit; at phase 1 it
    // gives values 00 10 under masks 0F F0, a byte ending in 0 followed by one starting with 1.
    for (int phase = 0; phase < 3; ++phase) {
        BytePattern pattern;
        bool fits = true;
        const auto cell = [&pattern](qsizetype index) {
            while (pattern.values.size() <= index) {
                pattern.values.append('\0');
                pattern.masks.append('\0');
            }
        };
        for (qsizetype i = 0; i < m_text.size() && fits; ++i) {
            const qsizetype place = phase + i;
            const qsizetype index = place / 3;
            cell(index);
            if (place % 3 == 2) {
                // Only the space between two bytes: the next byte must be there.
                fits = m_text[i] == QLatin1Char(' ');
                // A trailing space, as in "12 ", still asks for a following byte, under mask 0.
                cell(index + 1);
                continue;
            }
            const int digit = hexDigit(m_text[i]);
            fits = digit >= 0;
            const int shift = place % 3 == 0 ? 4 : 0;
            // The high digit of a cell goes into the upper nibble and the low digit stays in the
            // lower one; the mask grows the same way.
            pattern.values[index] = char(uchar(pattern.values[index]) | (digit << shift));
            pattern.masks[index] = char(uchar(pattern.masks[index]) | (0x0F << shift));
        }
        if (fits)
            addPattern(std::move(pattern));
    }
}

// Hex digits without the spaces, from the start of a byte: "E012", "E0 1 2".
void TrafficFind::addDigitsPattern()
{
    BytePattern pattern;
    qsizetype digits = 0;
    for (const QChar c : std::as_const(m_text)) {
        if (gbk::isSpace(c))
            continue;
        const int digit = hexDigit(c);
        // Any other character means the text is not hex digits, and no digits pattern is added.
        if (digit < 0)
            return;
        // An even count starts a byte with its high digit and the next digit completes it: "E01"
        // gives E0 under FF, then 10 under F0.
        if (digits % 2 == 0) {
            pattern.values.append(char(digit << 4));
            pattern.masks.append(char(0xF0));
        } else {
            pattern.values.back() = char(uchar(pattern.values.back()) | digit);
            pattern.masks.back() = char(0xFF);
        }
        ++digits;
    }
    if (digits > 0)
        addPattern(std::move(pattern));
}

void TrafficFind::addPattern(BytePattern pattern)
{
    // A text such as "E0" gives the same pattern by phase 0 and by its digits; it is kept once so
    // the bytes are not searched twice.
    for (const BytePattern &known : m_patterns) {
        if (known.values == pattern.values && known.masks == pattern.masks)
            return;
    }
    // The longest run of 0xFF masks becomes the anchor, the first of equally long runs: masks 0F
    // FF FF F0 give start 1, size 2. No whole byte leaves the size 0.
    qsizetype run = 0;
    for (qsizetype i = 0; i < pattern.masks.size(); ++i) {
        run = pattern.masks[i] == char(0xFF) ? run + 1 : 0;
        if (run > pattern.anchorSize) {
            pattern.anchorSize = run;
            pattern.anchorStart = i + 1 - run;
        }
    }
    m_patterns.push_back(std::move(pattern));
}

bool TrafficFind::BytePattern::foundIn(const QByteArray &bytes) const
{
    const qsizetype size = values.size();
    const auto fitsAt = [&](qsizetype at) {
        for (qsizetype i = 0; i < size; ++i) {
            if ((uchar(bytes[at + i]) & uchar(masks[i])) != uchar(values[i]))
                return false;
        }
        return true;
    };
    if (anchorSize == 0) {
        for (qsizetype at = 0; at + size <= bytes.size(); ++at) {
            if (fitsAt(at))
                return true;
        }
        return false;
    }
    const QByteArrayView anchor(values.constData() + anchorStart, anchorSize);
    // The search starts at anchorStart because an anchor found earlier would put the pattern's
    // start before byte 0.
    for (qsizetype found = bytes.indexOf(anchor, anchorStart); found >= 0;
         found = bytes.indexOf(anchor, found + 1)) {
        const qsizetype at = found - anchorStart;
        if (at + size > bytes.size())
            return false; // every later place ends further on
        if (fitsAt(at))
            return true;
    }
    return false;
}

} // namespace lumetra
