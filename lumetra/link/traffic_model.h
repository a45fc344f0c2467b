#pragma once

// The traffic log as a table for a view: one row per kept entry the filter shows, with the
// columns time, direction, meaning and bytes. New entries reach the view as one insertion at the
// end (and one removal at the top for the entries the log dropped), at most ten times a second: a
// flood costs the view ten repaints a second however many arrivals it brings, while an entry
// after a quiet spell shows at once. Each update looks only at the entries recorded since the
// last one; a change of the filter looks at the whole log once.
//
// While the window is closed the model does not follow the log at all. While the reader has
// paused it, it follows only to count what arrives: the rows stay as they are, and so do the
// entries they show, also those the log drops meanwhile.

#include "link/traffic_filter.h"
#include "link/traffic_log.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>

namespace lumetra {

class TrafficModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, DirectionColumn, MeaningColumn, BytesColumn, ColumnCount };
    // The whole length of a row's run (qint64), beside the shown part of its hex.
    static constexpr int ByteCountRole = Qt::UserRole + 1;

    // The shortest time between two updates of the rows. Painting the visible rows takes a few
    // milliseconds, which at every frame of a flood would cost the window a good part of its
    // time; ten times a second is still faster than anyone reads.
    static constexpr int updateIntervalMs = 100;

    explicit TrafficModel(const TrafficLog &log, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Following the log (the window is shown) or not. Resuming catches up with a reset; stopping
    // ends a pause.
    void setFollowing(bool following);
    bool isFollowing() const { return m_following; }

    // Rows only for the entries the filter shows.
    void setFilter(const TrafficFilter &filter);
    const TrafficFilter &filter() const { return m_filter; }

    // Paused, the rows are those of the moment of pausing, brought up to the log first; resuming
    // takes in what came meanwhile, as an update does.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // How many entries the filter shows were recorded since the pause, those already dropped
    // again included.
    qint64 countSincePause() const;

    // The log's dropped count as of the rows shown.
    qint64 droppedCount() const { return m_first; }

    // The entry a row shows; null for no such row, and for one whose entry the log dropped
    // since the last update.
    const TrafficEntry *entryAt(int row) const;
    // The place in the log of the entry a row shows (0 <= row < rowCount()).
    qint64 serialAt(int row) const { return m_rows[std::size_t(row)]; }
    // The row that shows the entry of a serial, or -1.
    int rowOf(qint64 serial) const;

    // Brings the rows up to the log now, rather than at the next frame.
    void update();

signals:
    // The rows were brought up to the log (or, while paused, the count since the pause was).
    void updated();

private:
    void scheduleUpdate();
    void rebuildRows(qint64 first, qint64 end);
    const TrafficEntry *entryOf(qint64 serial) const;

    const TrafficLog &m_log;
    QTimer m_updateTimer;
    QElapsedTimer m_sinceUpdate;
    TrafficFilter m_filter;
    // The serials of the entries shown, ascending.
    std::deque<qint64> m_rows;
    // The log's first serial as of the rows, and the end of what the rows have looked at.
    qint64 m_first = 0;
    qint64 m_scannedEnd = 0;
    bool m_following = false;

    bool m_paused = false;
    // While paused, the log's entries as they were at the pause, from serial m_heldFirst on.
    std::deque<TrafficEntry> m_held;
    qint64 m_heldFirst = 0;
    TrafficLog::KindCounts m_recordedAtPause{};
};

} // namespace lumetra
