/*
 * Presents the traffic log as a four-column table whose rows hold the serials of the entries the
 * filter shows, in ascending order. While following, the log's changed signal schedules an update
 * at most once per interval; update() removes the rows of dropped entries and filters only the
 * serials from m_scannedEnd on. A pause copies the kept entries so rows stay readable while the
 * log drops them, and entryOf() looks at those copies before the log. When following stops, the
 * rows stay as they are until it starts again, which rebuilds them.
 */
#include "link/traffic_model.h"

#include "link/traffic_text.h"

#include <algorithm>

namespace lumetra {

TrafficModel::TrafficModel(const TrafficLog &log, QObject *parent)
    : QAbstractTableModel(parent)
    , m_log(log)
{
    // One shot: scheduleUpdate() starts it only when it is not running, so a burst of records
    // shares one update.
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &TrafficModel::update);
    m_first = m_log.firstSerial();
    // No rows and nothing scanned until following starts and rebuilds from the log.
    m_scannedEnd = m_first;
}

int TrafficModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TrafficModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != ByteCountRole)
        return {};
    // Null for a row beyond the table or for an entry neither held nor kept; such cells are empty.
    const TrafficEntry *entry = entryAt(index.row());
    if (!entry)
        return {};
    if (role == ByteCountRole)
        return index.column() == BytesColumn ? QVariant(qint64(entry->bytes.size())) : QVariant();
    switch (index.column()) {
    case TimeColumn:
        return role == Qt::ToolTipRole ? trafficDateTime(entry->timeMs)
                                       : trafficTime(entry->timeMs);
    case DirectionColumn:
        return trafficDirection(entry->kind);
    case MeaningColumn:
        return trafficMeaning(*entry);
    case BytesColumn:
        // The tooltip says how long a shortened run is without being as long as the run.
        return role == Qt::ToolTipRole ? QStringLiteral("%1 字节").arg(entry->bytes.size())
                                       : trafficHex(entry->bytes, shownTrafficBytes);
    default:
        return {};
    }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return QStringLiteral("时间");
    case DirectionColumn:
        return QStringLiteral("方向");
    case MeaningColumn:
        return QStringLiteral("含义");
    case BytesColumn:
        return QStringLiteral("数据");
    default:
        return {};
    }
}

void TrafficModel::setFollowing(bool following)
{
    if (following == m_following)
        return;
    m_following = following;
    // Leaving follow first ends any pause and frees its copies; after that the rows no longer
    // change until following resumes.
    if (!following) {
        setPaused(false);
        disconnect(&m_log, &TrafficLog::changed, this, &TrafficModel::scheduleUpdate);
        m_updateTimer.stop();
        return;
    }
    connect(&m_log, &TrafficLog::changed, this, &TrafficModel::scheduleUpdate);
    // What was recorded meanwhile may have dropped every row shown: start afresh.
    rebuildRows(m_log.firstSerial(), m_log.endSerial());
    m_sinceUpdate.start();
    emit updated();
}

void TrafficModel::setFilter(const TrafficFilter &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // During a pause the filter reads only the held copies, so the rows keep matching what was
    // frozen.
    if (m_paused)
        rebuildRows(m_heldFirst, m_heldFirst + qint64(m_held.size()));
    else if (m_following)
        rebuildRows(m_log.firstSerial(), m_log.endSerial());
    else
        return; // the rows are rebuilt when the window is shown
    emit updated();
}

void TrafficModel::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    if (paused) {
        // Brought up to date first, so the frozen rows include everything recorded until the
        // pause.
        update();
        m_heldFirst = m_log.firstSerial();
        // Every kept entry is copied, not only the rows shown, so a filter changed during the
        // pause can still rebuild from them.
        for (qint64 serial = m_heldFirst; serial < m_log.endSerial(); ++serial)
            m_held.push_back(m_log.at(serial));
        m_recordedAtPause = m_log.recordedCounts();
        m_paused = true;
        emit updated();
        return;
    }
    m_paused = false;
    // The held entries stay until the rows of those the log dropped are gone.
    update();
    m_held.clear();
    m_held.shrink_to_fit();
}

qint64 TrafficModel::countSincePause() const
{
    if (!m_paused)
        return 0;
    // The difference of per-kind totals under the current filter; the totals include dropped
    // entries, so drops during the pause do not lower it.
    return m_filter.shownCount(m_log.recordedCounts()) - m_filter.shownCount(m_recordedAtPause);
}

int TrafficModel::rowOf(qint64 serial) const
{
    // A binary search, which works because the rows are serials in ascending order.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), serial);
    return found != m_rows.end() && *found == serial ? int(found - m_rows.begin()) : -1;
}

void TrafficModel::update()
{
    m_updateTimer.stop();
    m_sinceUpdate.start();
    if (m_paused) {
        emit updated(); // only the count since the pause has changed
        return;
    }
    const qint64 first = m_log.firstSerial();
    const qint64 end = m_log.endSerial();
    // Rows below the log's first serial belong to dropped entries; the rows are sorted, so these
    // are all at the front.
    const auto kept = std::lower_bound(m_rows.begin(), m_rows.end(), first);
    const auto dropped = int(kept - m_rows.begin());
    if (dropped > 0 && kept == m_rows.end()) {
        // Every row shown has been dropped. Entries from the first kept one to m_scannedEnd
        // would be rows now, so only what came since needs looking at.
        rebuildRows(std::max(first, m_scannedEnd), end);
        m_first = first;
        emit updated();
        return;
    }
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_rows.erase(m_rows.begin(), kept);
        endRemoveRows();
    }
    m_first = first;

    std::vector<qint64> added;
    // Serials below m_scannedEnd were filtered before, so update reads each entry once.
    for (qint64 serial = std::max(first, m_scannedEnd); serial < end; ++serial) {
        if (m_filter.shows(m_log.at(serial).kind))
            added.push_back(serial);
    }
    m_scannedEnd = end;
    if (!added.empty()) {
        const int from = int(m_rows.size());
        beginInsertRows({}, from, from + int(added.size()) - 1);
        m_rows.insert(m_rows.end(), added.begin(), added.end());
        endInsertRows();
    }
    emit updated();
}

void TrafficModel::scheduleUpdate()
{
    if (m_updateTimer.isActive())
        return;
    // A model never updated counts as updated a whole interval ago, so its first update runs at
    // once. One updated a quarter of the interval ago waits the other three quarters.
    const qint64 since = m_sinceUpdate.isValid() ? m_sinceUpdate.elapsed() : updateIntervalMs;
    m_updateTimer.start(int(std::max<qint64>(0, updateIntervalMs - since)));
}

// The rows for the entries first to end - 1 that the filter shows, in one reset.
void TrafficModel::rebuildRows(qint64 first, qint64 end)
{
    beginResetModel();
    m_rows.clear();
    for (qint64 serial = first; serial < end; ++serial) {
        if (m_filter.shows(entryOf(serial)->kind))
            m_rows.push_back(serial);
    }
    // During a pause the rows come from the held copies, and the scan position stays with the log
    // for the update that ends the pause.
    if (!m_paused) {
        m_first = m_log.firstSerial();
        m_scannedEnd = end;
    }
    endResetModel();
}

const TrafficEntry *TrafficModel::entryAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    return entryOf(m_rows[std::size_t(row)]);
}

const TrafficEntry *TrafficModel::entryOf(qint64 serial) const
{
    // Held copies come first, so during a pause rows read the frozen entries even where the log
    // still has them.
    if (serial >= m_heldFirst && serial - m_heldFirst < qint64(m_held.size()))
        return &m_held[std::size_t(serial - m_heldFirst)];
    if (serial >= m_log.firstSerial() && serial < m_log.endSerial())
        return &m_log.at(serial);
    return nullptr;
}

} // namespace lumetra
