#pragma once

// The traffic log: every run of bytes the tool sent to the host or received from it, and what
// happened to the link (connect attempts, disconnects, pings), each with its time. The host
// link records into it whether or not anyone looks; texts are made only when an entry is shown
// or saved. The newest entries are kept within a byte budget and the oldest are dropped (and
// counted), so a host that floods the link cannot fill the memory.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <deque>

namespace lumetra {

struct TrafficEntry
{
    enum class Kind : quint8 {
        Sent,           // bytes written to the host
        NotSent,        // bytes of a send that found no connection: nothing went out
        Received,       // one data arrival from the host
        ConnectStarted, // host and port of the attempt
        Connected,      // host and port
        ConnectFailed,  // host and port
        Disconnected,   // the user disconnected
        WentOffline,    // the third failed ping disconnected
        ClosedByHost,
        Ping, // host and reply time; the last kind (TrafficLog::kindCount)
    };

    qint64 timeMs = 0; // milliseconds since the epoch
    Kind kind = Kind::Sent;
    QByteArray bytes{};
    QString host{};  // where a connect attempt went, what a ping asked
    int port = 0;    // the port of a connect attempt and its outcome
    int replyMs = 0; // the reply time of a ping in milliseconds, -1 for no reply
};

class TrafficLog : public QObject
{
    Q_OBJECT

public:
    static constexpr int kindCount = int(TrafficEntry::Kind::Ping) + 1;
    using KindCounts = std::array<qint64, kindCount>;

    static constexpr qint64 defaultByteBudget = 4 * 1024 * 1024;
    // What an entry costs beside its bytes: the entry itself and its allocations. Counting it
    // keeps a host that sends single bytes from piling up millions of entries.
    static constexpr qint64 entryOverhead = 96;

    explicit TrafficLog(qint64 byteBudget = defaultByteBudget, QObject *parent = nullptr);

    // Appends an entry and drops the oldest ones beyond the budget. The newest entry is always
    // kept, also when it alone is larger than the budget.
    void record(TrafficEntry entry);
    // Appends an entry stamped with the current time.
    void recordNow(TrafficEntry entry);
    void recordNow(TrafficEntry::Kind kind, const QByteArray &bytes = {});

    // Entries are numbered from 0 in the order they were recorded, over the whole run; the
    // kept ones are firstSerial() up to endSerial() - 1.
    qint64 firstSerial() const { return m_dropped; }
    qint64 endSerial() const { return m_dropped + qint64(m_entries.size()); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    // A kept entry, firstSerial() <= serial < endSerial().
    const TrafficEntry &at(qint64 serial) const
    {
        return m_entries[std::size_t(serial - m_dropped)];
    }

    // How many of the oldest entries have been dropped.
    qint64 droppedCount() const { return m_dropped; }
    // How many entries of each kind were recorded over the whole run, dropped ones included.
    const KindCounts &recordedCounts() const { return m_recorded; }

    // The kept entries' cost against the budget.
    qint64 usedBytes() const { return m_used; }
    qint64 byteBudget() const { return m_budget; }
    // Drops at once what no longer fits.
    void setByteBudget(qint64 bytes);

    static qint64 cost(const TrafficEntry &entry) { return entry.bytes.size() + entryOverhead; }

signals:
    // Entries were added or dropped.
    void changed();

private:
    void dropBeyondBudget();

    std::deque<TrafficEntry> m_entries;
    qint64 m_budget = defaultByteBudget;
    qint64 m_used = 0;
    qint64 m_dropped = 0;
    KindCounts m_recorded{};
};

} // namespace lumetra
