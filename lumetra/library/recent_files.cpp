/*
 * Keeps the list of recent library files. fromText filters the file's lines, note and remove
 * change the list in memory, toText and writeRecentFiles save it whole, and readRecentFiles limits
 * what is read before parsing. usablePath is the one rule for what counts as a path, used both
 * when reading and when noting, so one file always gives the same cleaned text and duplicates
 * compare equal. shortenedPath only formats a path for the menu.
 */
#include "library/recent_files.h"

#include "library/whole_file.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace lumetra {

namespace {

bool holdsControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

// Cleaned, so that one file named two ways (a/./b, a//b) is one entry; empty when unusable.
QString RecentFiles::usablePath(const QString &path)
{
    // A control character is refused because a path holding a newline would come back as two lines
    // once toText writes it.
    if (path.isEmpty() || holdsControlCharacter(path) || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

RecentFiles RecentFiles::fromText(const QByteArray &text)
{
    RecentFiles files;
    qsizetype start = 0;
    // Parsing stops once capacity paths are kept, so later lines are never decoded.
    while (start < text.size() && files.m_paths.size() < capacity) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line(text.constData() + start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // The size is checked on the raw bytes before decoding, the same UTF-8 limit that note
        // applies.
        if (line.isEmpty() || line.size() > longestPathBytes)
            continue;
        // A new decoder for each line, since its error flag stays set once raised and would
        // otherwise reject every later line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(line);
        if (decoder.hasError())
            continue;
        const QString path = usablePath(decoded);
        if (!path.isEmpty() && !files.m_paths.contains(path))
            files.m_paths.append(path);
    }
    return files;
}

QByteArray RecentFiles::toText() const
{
    QByteArray text;
    for (const QString &path : m_paths)
        text += path.toUtf8() + '\n';
    return text;
}

bool RecentFiles::note(const QString &path)
{
    const QString usable = usablePath(path);
    if (usable.isEmpty() || usable.toUtf8().size() > longestPathBytes)
        return false;
    // Already first: nothing changes, and the false return tells the caller not to rewrite the
    // file.
    if (!m_paths.isEmpty() && m_paths.constFirst() == usable)
        return false;
    // Removing before prepending moves an existing entry to the front instead of listing it twice;
    // the loop then drops the oldest past capacity.
    m_paths.removeAll(usable);
    m_paths.prepend(usable);
    while (m_paths.size() > capacity)
        m_paths.removeLast();
    return true;
}

bool RecentFiles::remove(const QString &path)
{
    // Only cleaned: a path as it was noted is already clean and is found again.
    return m_paths.removeAll(QDir::cleanPath(path)) > 0;
}

RecentFiles readRecentFiles(const QString &filePath)
{
    QFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.read(RecentFiles::longestFileRead + 1);
    // One byte past the limit tells a file of exactly longestFileRead bytes from a longer one; a
    // longer file with no LF in its start gives lastIndexOf -1, so the text is cut to nothing.
    if (text.size() > RecentFiles::longestFileRead) {
        // The last line read may be the start of a longer one: only whole lines count.
        text.truncate(text.lastIndexOf('\n', RecentFiles::longestFileRead - 1) + 1);
    }
    return RecentFiles::fromText(text);
}

bool writeRecentFiles(const QString &filePath, const RecentFiles &files)
{
    return writeWholeFile(filePath, files.toText());
}

QString shortenedPath(const QString &path, const QString &homePath, int maxCharacters)
{
    QString shown = QDir::fromNativeSeparators(path);
    const QString home = QDir::fromNativeSeparators(homePath);
    if (!home.isEmpty() && home != QStringLiteral("/") &&
        shown.startsWith(home + QLatin1Char('/'))) {
        // E.g. home /home/u and /home/u/ir/tv.ir give ~/ir/tv.ir; the added slash keeps /home/user
        // from matching /home/u.
        shown = QStringLiteral("~") + shown.mid(home.size());
    }
    if (shown.size() <= maxCharacters)
        return shown;
    const qsizetype lastSlash = shown.lastIndexOf(QLatin1Char('/'));
    const QString tail = shown.mid(lastSlash); // the file name, after its slash
    const QString ellipsis(QChar(0x2026));
    // E.g. 60 characters with the tail /tv.ir (6) and the ellipsis (1) leave 53 for the head; a
    // tail too long on its own returns the ellipsis and tail even past maxCharacters.
    const qsizetype headLength = maxCharacters - tail.size() - ellipsis.size();
    if (headLength < 1)
        return ellipsis + tail;
    return shown.left(headLength) + ellipsis + tail;
}

} // namespace lumetra
