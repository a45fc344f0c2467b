#pragma once

// Files read and written whole, as the IR database and the settings file are. What goes wrong
// with a file, and why (the system's reason), goes to the developer log's lumetra.files
// category: the tool's own messages name the file at most.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

namespace lumetra {

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

// The whole content of a file; a missing or unreadable file, or an empty name, gives no bytes.
QByteArray readWholeFile(const QString &path);

// Replaces the file's content atomically: on failure the old file stays whole. Returns whether
// the new content was committed.
bool writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace lumetra
