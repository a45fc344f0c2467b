#include "window/profile_file.h"

#include "gbk/gbk_text.h"
#include "library/whole_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace lumetra {

namespace {

const QByteArray newLine = "\r\n";

// One line of the file: [begin, end) is its text, [end, next) its line break.
struct Line
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// Walks the content's lines in one pass, one at a time: a settings file may have grown to many
// megabytes of lines, so no line is copied and none is kept.
class LineWalker
{
public:
    explicit LineWalker(QByteArrayView content)
        : m_content(content)
    {}

    // The next line; false after the last. A line ends at LF, a CR before the LF belongs to the
    // line break, and the last line needs no break.
    bool next(Line &line)
    {
        const qsizetype size = m_content.size();
        if (m_pos >= size)
            return false;
        const char *data = m_content.data();
        const char *lf = findLineFeed(data + m_pos, data + size);
        line.begin = m_pos;
        if (!lf) {
            line.end = line.next = size;
        } else {
            line.end = lf - data;
            line.next = line.end + 1;
            if (line.end > line.begin && data[line.end - 1] == '\r')
                --line.end;
        }
        m_pos = line.next;
        return true;
    }

    QByteArrayView text(const Line &line) const
    {
        return m_content.sliced(line.begin, line.end - line.begin);
    }

private:
    // Most lines are short, and on a file of empty lines memchr's set-up would cost more than
    // the search: the first bytes are looked at in a plain loop.
    static const char *findLineFeed(const char *from, const char *to)
    {
        constexpr qsizetype shortLine = 16;
        const char *const plainEnd = std::min(to, from + shortLine);
        for (const char *p = from; p < plainEnd; ++p) {
            if (*p == '\n')
                return p;
        }
        if (plainEnd == to)
            return nullptr;
        return static_cast<const char *>(std::memchr(plainEnd, '\n', to - plainEnd));
    }

    QByteArrayView m_content;
    qsizetype m_pos = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Size of the character at pos: two bytes for a lead byte with a byte after it.
qsizetype characterSize(QByteArrayView text, qsizetype pos)
{
    return (gbk::isLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
}

char foldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Compares by GBK characters so that the second byte of a two-byte character, which may look
// like an ASCII letter, is never folded.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype pos = 0; pos < a.size();) {
        if (characterSize(a, pos) == 1) {
            if (foldAscii(a[pos]) != foldAscii(b[pos]))
                return false;
            ++pos;
        } else {
            if (a[pos] != b[pos] || a[pos + 1] != b[pos + 1])
                return false;
            pos += 2;
        }
    }
    return true;
}

// The section name of a "[name]" line; the line starts at its first byte that is not blank.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    if (!line.startsWith('['))
        return std::nullopt;
    // ']' can be the second byte of a two-byte character, so the line is scanned by characters.
    qsizetype close = 1;
    while (close < line.size() && line[close] != ']')
        close += characterSize(line, close);
    if (close >= line.size())
        return std::nullopt;
    return trimBlanks(line.sliced(1, close - 1));
}

struct KeyLine
{
    QByteArrayView key;
    // Untrimmed: only the value of the key looked for is trimmed.
    QByteArrayView rawValue;
};

std::optional<KeyLine> keyLine(QByteArrayView text)
{
    // '=' is never the second byte of a GBK character, so a plain byte search finds it.
    const auto *found = static_cast<const char *>(std::memchr(text.data(), '=', text.size()));
    if (!found)
        return std::nullopt;
    const qsizetype equals = found - text.data();
    const QByteArrayView key = trimBlanks(text.first(equals));
    if (key.startsWith(';'))
        return std::nullopt;
    return KeyLine{key, text.sliced(equals + 1)};
}

// Where a key stands in the content, found in one pass over its lines.
struct KeyPlace
{
    // The header of the first section of that name: only that section is searched.
    std::optional<Line> header;
    // The key's first line in the section, and its value.
    std::optional<Line> line;
    QByteArrayView value;
    // The section's last line that is not blank (its header when there is none): a new key
    // goes after it.
    Line lastNonBlank;
};

KeyPlace findKey(QByteArrayView content, QByteArrayView section, QByteArrayView key)
{
    KeyPlace place;
    LineWalker lines(content);
    Line line;
    while (lines.next(line)) {
        const QByteArrayView text = lines.text(line);
        qsizetype start = 0;
        while (start < text.size() && isBlank(text[start]))
            ++start;
        if (start == text.size()) // blank: no header, no key, and no place for a new key
            continue;
        if (const auto name = sectionName(text.sliced(start))) {
            if (place.header)
                break;
            if (sameName(*name, section))
                place.header = place.lastNonBlank = line;
            continue;
        }
        if (!place.header)
            continue;
        if (const auto entry = keyLine(text); entry && sameName(entry->key, key)) {
            place.line = line;
            place.value = trimBlanks(entry->rawValue);
            break;
        }
        place.lastNonBlank = line;
    }
    return place;
}

QByteArray cutToLimit(QByteArrayView value)
{
    qsizetype size = 0;
    while (size < value.size()) {
        const qsizetype next = size + characterSize(value, size);
        if (next > maxProfileValueSize)
            break;
        size = next;
    }
    return value.first(size).toByteArray();
}

// A value is one line: a line break in it would end the entry and plant its rest in the file
// as lines of their own, sections included.
QByteArrayView firstLine(const QByteArray &value)
{
    const auto end =
        std::find_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; });
    return QByteArrayView(value.begin(), end);
}

// The content with the bytes [from, to) replaced by the pieces, built in one buffer.
QByteArray spliced(QByteArrayView content, qsizetype from, qsizetype to,
                   std::initializer_list<QByteArrayView> pieces)
{
    qsizetype size = content.size() - (to - from);
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray result;
    result.reserve(size);
    result.append(content.first(from));
    for (const QByteArrayView piece : pieces)
        result.append(piece);
    result.append(content.sliced(to));
    return result;
}

} // namespace

QByteArray profileValue(const QByteArray &content, const QByteArray &section, const QByteArray &key)
{
    const KeyPlace place = findKey(content, trimBlanks(section), trimBlanks(key));
    return place.line ? cutToLimit(place.value) : QByteArray();
}

QByteArray withProfileValue(const QByteArray &content, const QByteArray &section,
                            const QByteArray &key, const QByteArray &value)
{
    const QByteArrayView wantedSection = trimBlanks(section);
    const QByteArrayView wantedKey = trimBlanks(key);
    const QByteArrayView newValue = firstLine(value);
    const KeyPlace place = findKey(content, wantedSection, wantedKey);

    if (place.line)
        return spliced(content, place.line->begin, place.line->end, {wantedKey, "=", newValue});
    if (!place.header) {
        const QByteArrayView breakBefore =
            (!content.isEmpty() && !content.endsWith('\n')) ? QByteArrayView(newLine) : "";
        return spliced(
            content, content.size(), content.size(),
            {breakBefore, "[", wantedSection, "]", newLine, wantedKey, "=", newValue, newLine});
    }
    const Line &after = place.lastNonBlank;
    if (after.next == after.end) // the last line of a file without a final line break
        return spliced(content, after.next, after.next, {newLine, wantedKey, "=", newValue});
    return spliced(content, after.next, after.next, {wantedKey, "=", newValue, newLine});
}

QByteArray readProfileString(const QString &filePath, const QByteArray &section,
                             const QByteArray &key)
{
    return profileValue(readWholeFile(filePath), section, key);
}

bool writeProfileString(const QString &filePath, const QByteArray &section, const QByteArray &key,
                        const QByteArray &value)
{
    QByteArray content;
    QFile existing(filePath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        content = existing.readAll();
        existing.close();
    }
    return writeWholeFile(filePath, withProfileValue(content, section, key, value));
}

} // namespace lumetra
