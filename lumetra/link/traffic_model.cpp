#include "link/traffic_model.h"

#include "link/traffic_text.h"

#include <algorithm>

namespace lumetra {

TrafficModel::TrafficModel(const TrafficLog &log, QObject *parent)
    : QAbstractTableModel(parent)
    , m_log(log)
{
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &TrafficModel::update);
    m_first = m_log.firstSerial();
}

int TrafficModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TrafficModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != ByteCountRole)
        return {};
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
    if (!following) {
        disconnect(&m_log, &TrafficLog::changed, this, &TrafficModel::scheduleUpdate);
        m_updateTimer.stop();
        return;
    }
    connect(&m_log, &TrafficLog::changed, this, &TrafficModel::scheduleUpdate);
    // What was recorded meanwhile may have dropped every row shown: start afresh.
    beginResetModel();
    m_first = m_log.firstSerial();
    m_rows = int(m_log.size());
    endResetModel();
    m_sinceUpdate.start();
    emit updated();
}

void TrafficModel::update()
{
    m_updateTimer.stop();
    m_sinceUpdate.start();
    const qint64 first = m_log.firstSerial();
    const qint64 end = m_log.endSerial();
    if (m_rows == 0) {
        m_first = first;
    } else if (first >= m_first + m_rows) {
        // Every row shown has been dropped.
        beginResetModel();
        m_first = first;
        m_rows = int(end - first);
        endResetModel();
        emit updated();
        return;
    } else if (first > m_first) {
        beginRemoveRows({}, 0, int(first - m_first) - 1);
        m_rows -= int(first - m_first);
        m_first = first;
        endRemoveRows();
    }
    if (end > m_first + m_rows) {
        beginInsertRows({}, m_rows, int(end - m_first) - 1);
        m_rows = int(end - m_first);
        endInsertRows();
    }
    emit updated();
}

void TrafficModel::scheduleUpdate()
{
    if (m_updateTimer.isActive())
        return;
    const qint64 since = m_sinceUpdate.isValid() ? m_sinceUpdate.elapsed() : updateIntervalMs;
    m_updateTimer.start(int(std::max<qint64>(0, updateIntervalMs - since)));
}

const TrafficEntry *TrafficModel::entryAt(int row) const
{
    const qint64 serial = m_first + row;
    if (row < 0 || row >= m_rows || serial < m_log.firstSerial() || serial >= m_log.endSerial())
        return nullptr;
    return &m_log.at(serial);
}

} // namespace lumetra
