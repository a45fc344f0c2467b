#pragma once

// The texts of the traffic log: what an entry means, and an entry as the log window shows it
// and as the saved file holds it. Made only when an entry is shown or saved, never while the
// link records.

#include "link/traffic_filter.h"
#include "link/traffic_log.h"

#include <QByteArray>
#include <QString>

namespace lumetra {

// How many bytes of a run the window shows; the saved file has every byte.
inline constexpr qsizetype shownTrafficBytes = 64;

// Local time with milliseconds: "14:03:07.125".
QString trafficTime(qint64 timeMs);
// The same after the date, for the saved file: "2024-05-01 14:03:07.125".
QString trafficDateTime(qint64 timeMs);

// "发送" or "接收" for a run of bytes, "事件" for everything that happened to the link.
QString trafficDirection(TrafficEntry::Kind kind);

// What an entry means to the tool: the learn commands, a channel frame with its data length,
// the acknowledgement, a connect attempt with its address and port, a ping's result. Empty for
// a run of bytes the tool gives no meaning.
QString trafficMeaning(const TrafficEntry &entry);

// Upper-case hex pairs joined by single spaces. A run longer than shownBytes shows its first
// shownBytes bytes, then a space and the length note.
QString trafficHex(const QByteArray &bytes, qsizetype shownBytes);

// What follows the shown part of a run that is cut short: "…（共 n 字节）".
QString trafficLengthNote(qsizetype size);

// The log window's first line once entries have been dropped.
QString droppedTrafficNote(qint64 count);

// The log window's note while its rows are paused: "已暂停，新增 n 条".
QString pausedTrafficNote(qint64 countSincePause);

// The log as a GBK text file: one line per kept entry the filter shows (date and time,
// direction, meaning and every byte in spaced hex, separated by tabs, ended by CR LF), after the
// filter note when the filter hides anything and the dropped-entries note when the oldest are
// gone.
QByteArray trafficFileText(const TrafficLog &log, const TrafficFilter &filter = {});

// The file a save writes: the chosen name, with ".txt" added when it has no suffix.
QString trafficFileTargetPath(const QString &chosen);

} // namespace lumetra
