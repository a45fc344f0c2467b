// Feeds arbitrary bytes to the reading of 批量学习's list of key names (text pasted or typed into
// the window's names box) and compares it with a reading written from scratch: cut the text at
// every LF, take one CR off the end of each line, then take spaces (ASCII 20, or the GBK
// full-width A1 A1 where it is one character, scanning by GBK characters from the line's start)
// off both ends, and leave out the lines that are then empty. The names must also come back
// unchanged when written one a line with CR LF, as the names box gives them.

#include "link/key_name_list.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The characters of a GBK text as their start positions: a byte of 80 or above with a byte after
// it starts a two-byte character.
QList<qsizetype> characterStarts(const QByteArray &line)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < line.size();) {
        starts.append(i);
        i += (static_cast<unsigned char>(line[i]) >= 0x80 && i + 1 < line.size()) ? 2 : 1;
    }
    return starts;
}

QByteArray modelTrim(const QByteArray &line)
{
    const QList<qsizetype> starts = characterStarts(line);
    const auto isSpace = [&](qsizetype index) {
        const qsizetype at = starts[index];
        const qsizetype size = (index + 1 < starts.size() ? starts[index + 1] : line.size()) - at;
        return (size == 1 && line[at] == ' ') || (size == 2 && line.mid(at, 2) == "\xA1\xA1");
    };
    qsizetype first = 0;
    qsizetype last = starts.size() - 1;
    while (first <= last && isSpace(first))
        ++first;
    while (last >= first && isSpace(last))
        --last;
    if (first > last)
        return QByteArray();
    const qsizetype end = last + 1 < starts.size() ? starts[last + 1] : line.size();
    return line.mid(starts[first], end - starts[first]);
}

QList<QByteArray> modelNames(const QByteArray &text)
{
    QList<QByteArray> names;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n')
            continue;
        QByteArray line = text.mid(lineStart, i - lineStart);
        if (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        if (const QByteArray name = modelTrim(line); !name.isEmpty())
            names.append(name);
        lineStart = i + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> names = lumetra::keyNamesFromText(text);
    if (names != modelNames(text))
        std::abort();
    QByteArray written;
    for (const QByteArray &name : names) {
        if (name.isEmpty() || name.contains('\n'))
            std::abort();
        written += name + "\r\n";
    }
    if (lumetra::keyNamesFromText(written) != names)
        std::abort();
    return 0;
}
