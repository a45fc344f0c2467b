#include "gbk/gbk_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <bitset>

namespace gbk {

namespace {

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(const QByteArray &bytes)
{
    return std::none_of(bytes.cbegin(), bytes.cend(), isLeadByte);
}

} // namespace

// The one place where the code page is named: a Windows build may replace these two
// functions by the system's code page 936 conversion.
QByteArray fromUnicode(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLocal8Bit();
    return encoder.encode(text);
}

QString toUnicode(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    QString text = decoder.decode(bytes);
    // The decoder keeps a lead byte at the end waiting for its second byte, and neither a
    // stateless decoder nor an empty flush gives it back. A zero byte is never a second byte:
    // fed after the text, it makes the decoder write the incomplete character as U+FFFD.
    static constexpr char endOfText = '\0';
    text += decoder.decode(QByteArrayView(&endOfText, 1));
    text.chop(1);
    return text;
}

bool hasGbkForm(QChar c)
{
    if (c.unicode() < 0x80)
        return true;
    if (c.isSurrogate())
        return false;
    // Worked out once for the whole basic plane (some 10 ms), then a lookup per character.
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> result;
        QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
        QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
        if (!encoder.isValid() || !decoder.isValid())
            return result;
        for (char32_t code = 0x80; code < 0x10000; ++code) {
            const QChar character{char16_t(code)};
            if (character.isSurrogate())
                continue;
            const QByteArray encoded = encoder.encode(QStringView(&character, 1));
            // A character without a form comes out as '?'.
            if (encoded.isEmpty() || encoded == "?")
                continue;
            const QString back = decoder.decode(encoded);
            decoder.resetState();
            if (back.size() == 1 && back.front() == character)
                result.set(code);
        }
        return result;
    }();
    return table.test(c.unicode());
}

QString keepGbkCharacters(const QString &text)
{
    if (std::all_of(text.cbegin(), text.cend(), hasGbkForm))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (hasGbkForm(c))
            kept.append(c);
    }
    return kept;
}

TextAsRead::TextAsRead(QByteArray bytes)
    : m_bytes(std::move(bytes))
    , m_text(toUnicode(m_bytes))
{}

QByteArray TextAsRead::bytesFor(const QString &shown) const
{
    if (shown == m_text)
        return m_bytes;
    // Each character read stands for its own bytes, as many as its GBK form has (U+FFFD for one
    // byte, written as '?'); where that does not add up, only the whole text is known.
    if (fromUnicode(m_text).size() != m_bytes.size())
        return fromUnicode(shown);
    const UnchangedEnds same = unchangedEnds(m_text, shown);
    const qsizetype startBytes = fromUnicode(m_text.first(same.start)).size();
    const qsizetype endBytes = fromUnicode(m_text.last(same.end)).size();
    return m_bytes.first(startBytes) +
           fromUnicode(shown.sliced(same.start, shown.size() - same.start - same.end)) +
           m_bytes.last(endBytes);
}

UnchangedEnds unchangedEnds(QStringView before, QStringView after, qsizetype maxStart,
                            qsizetype maxEnd)
{
    UnchangedEnds same;
    const qsizetype shorter = std::min(before.size(), after.size());
    const qsizetype endLimit = std::min(shorter, maxEnd);
    while (same.end < endLimit &&
           before[before.size() - 1 - same.end] == after[after.size() - 1 - same.end])
        ++same.end;
    const qsizetype startLimit = std::min(shorter - same.end, maxStart);
    while (same.start < startLimit && before[same.start] == after[same.start])
        ++same.start;
    return same;
}

QByteArray fromEditorText(const QString &text)
{
    QByteArray bytes = fromUnicode(text);
    bytes.replace("\n", "\r\n");
    return bytes;
}

QString toEditorText(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    copy.replace("\r\n", "\n");
    return toUnicode(copy);
}

bool isSpaceAt(const QByteArray &text, qsizetype pos)
{
    if (text[pos] == ' ')
        return true;
    return characterSize(text, pos) == 2 && static_cast<unsigned char>(text[pos]) == 0xA1 &&
           static_cast<unsigned char>(text[pos + 1]) == 0xA1;
}

QByteArray RemoveAllSpaces(const QByteArray &text)
{
    // Written into a buffer of the input's size and cut to length: this runs over every
    // payload and every saved library line, so no per-character append.
    QByteArray result(text.size(), Qt::Uninitialized);
    char *out = result.data();
    const char *in = text.constData();
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype size = characterSize(text, pos);
        if (!isSpaceAt(text, pos)) {
            *out++ = in[pos];
            if (size == 2)
                *out++ = in[pos + 1];
        }
        pos += size;
    }
    result.truncate(out - result.constData());
    return result;
}

QByteArray TrimSpaces(const QByteArray &text)
{
    // Leading spaces end at the first character that is not one; the trailing run is the
    // last run of spaces that starts on a character boundary and reaches the end.
    qsizetype begin = 0;
    while (begin < text.size() && isSpaceAt(text, begin))
        begin += characterSize(text, begin);
    qsizetype end = begin;
    for (qsizetype pos = begin; pos < text.size();) {
        const qsizetype size = characterSize(text, pos);
        if (!isSpaceAt(text, pos))
            end = pos + size;
        pos += size;
    }
    return text.mid(begin, end - begin);
}

} // namespace gbk
