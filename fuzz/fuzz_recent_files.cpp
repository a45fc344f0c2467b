// Feeds arbitrary bytes to the reader of 最近打开's file, as a file edited, cut short or
// replaced by anything would give them. Besides crashes and sanitizer reports it checks what
// the menu relies on: at most eight paths, each absolute, cleaned, free of control characters,
// no longer than a line that is read, and each once; the list written and read again is the
// same list; and noting a path read from the input, or any of the list's, keeps all of that.

#include "library/recent_files.h"

#include <QDir>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using lumetra::RecentFiles;

void checkList(const RecentFiles &files)
{
    const QStringList &paths = files.paths();
    if (paths.size() > RecentFiles::capacity)
        std::abort();
    QSet<QString> seen;
    for (const QString &path : paths) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path ||
            path.toUtf8().size() > RecentFiles::longestPathBytes || seen.contains(path)) {
            std::abort();
        }
        for (const QChar c : path) {
            if (c.category() == QChar::Other_Control)
                std::abort();
        }
        seen.insert(path);
    }
    if (!(RecentFiles::fromText(files.toText()) == files))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    RecentFiles files = RecentFiles::fromText(input);
    checkList(files);

    // The input's first line as a path the file dialog might hand over, then the list's last
    // path, which moves to the front.
    files.note(QString::fromUtf8(input.left(input.indexOf('\n'))));
    checkList(files);
    if (!files.paths().isEmpty()) {
        const QString last = files.paths().constLast();
        files.note(last);
        if (files.paths().constFirst() != last)
            std::abort();
        checkList(files);
    }
    return 0;
}
