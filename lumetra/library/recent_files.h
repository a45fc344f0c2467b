#pragma once

// 最近打开: the library files last opened or saved, most recent first, kept in a small file of
// their own beside the settings file: UTF-8 text (paths are the system's, which GBK cannot
// always hold), one absolute path per line, each ended by LF. The file is outside input (it can
// be edited, cut short or replaced by anything), so its reader takes only what it can use and
// never more than a few kilobytes of it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumetra {

class RecentFiles
{
public:
    static constexpr int capacity = 8;
    // What is read of the file at most, and the longest line taken as a path (the longest path
    // Linux accepts); longer lines are skipped.
    static constexpr qsizetype longestFileRead = 64 * 1024;
    static constexpr qsizetype longestPathBytes = 4096;

    // The paths of the file's text: lines ended by LF or CR LF (the last one may lack its end),
    // each taken when it is valid UTF-8, an absolute path, at most longestPathBytes long and
    // free of control characters; the same path again is skipped, and at most capacity are
    // kept.
    static RecentFiles fromText(const QByteArray &text);
    QByteArray toText() const;

    // Most recent first.
    const QStringList &paths() const { return m_paths; }

    // The file was opened or saved: it comes first, once. A path that is not absolute (or holds
    // a control character) is not noted. True when the list changed.
    bool note(const QString &path);
    // True when the path was in the list.
    bool remove(const QString &path);

    bool operator==(const RecentFiles &) const = default;

private:
    static QString usablePath(const QString &path);

    QStringList m_paths;
};

// The list in the file at filePath, read as fromText() reads it: a missing or unreadable file
// gives an empty list; of a file larger than longestFileRead only the whole lines of its start
// are read.
RecentFiles readRecentFiles(const QString &filePath);

// Replaces the file's content whole (QSaveFile); true when written.
bool writeRecentFiles(const QString &filePath, const RecentFiles &files);

// A path for a menu: the home folder as ~, and a path longer than maxCharacters cut in the
// middle, keeping its start and the whole file name.
QString shortenedPath(const QString &path, const QString &homePath, int maxCharacters);

} // namespace lumetra
