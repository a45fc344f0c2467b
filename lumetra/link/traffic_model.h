#pragma once

// The traffic log as a table for a view: one row per kept entry, with the columns time,
// direction, meaning and bytes. New entries reach the view as one insertion at the end (and
// one removal at the top for the entries the log dropped), at most ten times a second: a flood
// costs the view ten repaints a second however many arrivals it brings, while an entry after a
// quiet spell shows at once. While paused (its window is closed) the model does not follow the
// log at all.

#include "link/traffic_log.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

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

    // Following the log (the window is shown) or not. Resuming catches up with a reset.
    void setFollowing(bool following);
    bool isFollowing() const { return m_following; }

    // The log's dropped count as of the rows shown.
    qint64 droppedCount() const { return m_first; }

    // Brings the rows up to the log now, rather than at the next frame.
    void update();

signals:
    // The rows were brought up to the log.
    void updated();

private:
    void scheduleUpdate();
    const TrafficEntry *entryAt(int row) const;

    const TrafficLog &m_log;
    QTimer m_updateTimer;
    QElapsedTimer m_sinceUpdate;
    // The rows stand for the log's entries m_first to m_first + m_rows - 1.
    qint64 m_first = 0;
    int m_rows = 0;
    bool m_following = false;
};

} // namespace lumetra
