#pragma once

// Recovery files: the library a termination signal found unsaved, written in the .ir format into
// a folder of the user's data, where the next start finds it and offers it once. A file offered
// is moved into a subfolder, never deleted: it stays the user's to open later.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace lumetra {

// "recovery-2026-12-13-153012.ir": ASCII, so that the name reads the same whatever the locale
// and the file system, and the names of one folder sort by the time they were written.
QString recoveryFileName(const QDateTime &time);

// Writes the bytes into a new file of the folder (made when missing) named by the time; a file of
// that name already there is kept and the new one gets a number. The path written, or an empty
// text when nothing could be written.
QString writeRecoveryFile(const QString &folder, const QDateTime &time, const QByteArray &bytes);

// The newest recovery file in the folder that has not been offered yet, or an empty text.
QString waitingRecoveryFile(const QString &folder);

// Moves an offered file into the folder's subfolder "offered", so that it is not offered again.
// The path it has afterwards: its old one if it could not be moved.
QString setRecoveryFileAside(const QString &path);

// The offer made at start, naming the file by its path.
QString recoveryOfferText(const QString &path);

} // namespace lumetra
