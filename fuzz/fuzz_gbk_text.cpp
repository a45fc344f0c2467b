// Runs the GBK helpers over arbitrary bytes, and over the same input read as UTF-16 text.
// Besides crashes and sanitizer reports it checks:
// - scanning by characterSize steps one or two bytes and ends exactly at the end;
// - RemoveAllSpaces keeps every character that is not a space, whole and in order, and leaves
//   no space at a character boundary;
// - TrimSpaces is the range from the first to the last character that is not a space;
// - toUnicode loses no byte without a trace: written back with fromUnicode the text has as
//   many bytes as before, each the byte it was or '?', and there are exactly as many new '?'
//   as U+FFFD in the decoded text (one per byte that is not part of a GBK character);
// - keepGbkCharacters keeps exactly the characters that have a GBK form, in order, and what it
//   keeps goes through GBK and back unchanged;
// - TextAsRead gives the bytes read back for its text untouched, and with a character typed
//   before or after it, those bytes with the character's before or after them.

#include "gbk/gbk_text.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Character
{
    qsizetype pos;
    qsizetype size;
    bool space;
};

// The text's characters as characterSize and isSpaceAt give them, checked against the rule:
// a byte of 80 or above with a byte after it starts a two-byte character.
QList<Character> characters(const QByteArray &text)
{
    QList<Character> list;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype size = gbk::characterSize(text, pos);
        const bool lead = static_cast<unsigned char>(text[pos]) >= 0x80;
        if (size != ((lead && pos + 1 < text.size()) ? 2 : 1))
            std::abort();
        const bool space =
            text[pos] == ' ' || (size == 2 && QByteArrayView(text).sliced(pos, 2) == "\xA1\xA1");
        if (gbk::isSpaceAt(text, pos) != space)
            std::abort();
        list.append({pos, size, space});
        pos += size;
    }
    if (pos != text.size())
        std::abort();
    return list;
}

void checkSpaces(const QByteArray &text)
{
    const QList<Character> all = characters(text);
    QByteArray kept;
    kept.reserve(text.size());
    for (const Character &c : all) {
        if (!c.space)
            kept.append(text.constData() + c.pos, c.size);
    }
    const QByteArray removed = gbk::RemoveAllSpaces(text);
    if (removed != kept)
        std::abort();
    for (const Character &c : characters(removed)) {
        if (c.space)
            std::abort();
    }

    qsizetype first = 0;
    while (first < all.size() && all[first].space)
        ++first;
    qsizetype last = all.size() - 1;
    while (last >= first && all[last].space)
        --last;
    const QByteArray expectedTrim =
        first > last ? QByteArray()
                     : text.mid(all[first].pos, all[last].pos + all[last].size - all[first].pos);
    if (gbk::TrimSpaces(text) != expectedTrim)
        std::abort();
}

void checkConversion(const QByteArray &bytes)
{
    const QString text = gbk::toUnicode(bytes);
    const QByteArray back = gbk::fromUnicode(text);
    if (back.size() != bytes.size())
        std::abort();
    qsizetype newMarks = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (back[i] != bytes[i]) {
            if (back[i] != '?')
                std::abort();
            ++newMarks;
        }
    }
    const qsizetype replacements = text.count(QChar::ReplacementCharacter);
    const qsizetype marksKept = bytes.count('?');
    if (back.count('?') != marksKept + replacements || newMarks > replacements)
        std::abort();
}

void checkKeptCharacters(const QString &text)
{
    const QString kept = gbk::keepGbkCharacters(text);
    QString expected;
    for (const QChar c : text) {
        if (gbk::hasGbkForm(c))
            expected.append(c);
    }
    if (kept != expected || gbk::keepGbkCharacters(kept) != kept)
        std::abort();
    if (gbk::toUnicode(gbk::fromUnicode(kept)) != kept)
        std::abort();
    for (const QChar c : text) {
        if (c.isSurrogate() && gbk::hasGbkForm(c))
            std::abort();
    }
}

void checkTextAsRead(const QByteArray &bytes)
{
    const gbk::TextAsRead read(bytes);
    if (read.bytesFor(read.text()) != bytes)
        std::abort();
    if (read.bytesFor(read.text() + u'9') != bytes + '9' ||
        read.bytesFor(u'9' + read.text()) != '9' + bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkSpaces(bytes);
    checkConversion(bytes);
    checkTextAsRead(bytes);

    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    checkKeptCharacters(text);
    return 0;
}
