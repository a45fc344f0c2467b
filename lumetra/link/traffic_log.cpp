#include "link/traffic_log.h"

#include <QDateTime>

#include <utility>

namespace lumetra {

TrafficLog::TrafficLog(qint64 byteBudget, QObject *parent)
    : QObject(parent)
    , m_budget(byteBudget)
{}

void TrafficLog::record(TrafficEntry entry)
{
    // A socket's read can hand over its bytes in a piece of its own read buffer, many times
    // larger than they are (a 1 KiB arrival in a 16 KiB block). Kept as it is, such an entry
    // would hold the whole block while the budget counts only its bytes: the log would hold
    // over ten times its budget. A compact copy costs what the bytes cost.
    if (entry.bytes.capacity() > entry.bytes.size() + entry.bytes.size() / 4 + 64)
        entry.bytes = QByteArray(entry.bytes.constData(), entry.bytes.size());
    ++m_recorded[std::size_t(entry.kind)];
    m_used += cost(entry);
    m_entries.push_back(std::move(entry));
    dropBeyondBudget();
    emit changed();
}

void TrafficLog::recordNow(TrafficEntry entry)
{
    entry.timeMs = QDateTime::currentMSecsSinceEpoch();
    record(std::move(entry));
}

void TrafficLog::recordNow(TrafficEntry::Kind kind, const QByteArray &bytes)
{
    recordNow({.kind = kind, .bytes = bytes});
}

void TrafficLog::setByteBudget(qint64 bytes)
{
    m_budget = bytes;
    const qint64 droppedBefore = m_dropped;
    dropBeyondBudget();
    if (m_dropped != droppedBefore)
        emit changed();
}

void TrafficLog::dropBeyondBudget()
{
    while (m_used > m_budget && m_entries.size() > 1) {
        m_used -= cost(m_entries.front());
        m_entries.pop_front();
        ++m_dropped;
    }
}

} // namespace lumetra
