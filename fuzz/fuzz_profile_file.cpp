// Reads one key of an arbitrary settings file, writes a key, and reads again. Besides crashes
// and sanitizer reports it checks what the settings file relies on:
// - a read yields at most 10239 bytes and never a line break;
// - what was written is what is read back: the value up to its first CR or LF, without the
//   blanks around it, cut at 10239 bytes on a GBK character boundary;
// - writing the same again changes nothing, and a file never grows by more than the new entry
//   and its line breaks;
// - every other key reads as it did before the write.
// The write-and-read-back checks hold for the names the file's syntax can hold (see
// nameIsWritable); any name at all must still leave the file bounded and the reader whole.

#include "window/profile_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using lumetra::maxProfileValueSize;

bool isLead(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmed(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Two names are one when they differ only in the case of ASCII letters that stand as
// characters of their own (the second byte of a two-byte character is never folded).
bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (isLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Whether the text, read by GBK characters, ends in a lead byte of its own: in "[name]" such
// a byte would take the ']' as its second byte.
bool endsInLoneLead(const QByteArray &text)
{
    qsizetype pos = 0;
    bool lone = false;
    while (pos < text.size()) {
        const bool pair = isLead(text[pos]) && pos + 1 < text.size();
        lone = isLead(text[pos]) && !pair;
        pos += pair ? 2 : 1;
    }
    return lone;
}

// The names that an INI line can hold: one line each; a section name without ']' that does
// not end in half a character; a key without '=' that does not start as a comment (';') or
// as a section header ('[').
bool nameIsWritable(const QByteArray &section, const QByteArray &key)
{
    const QByteArray s = trimmed(section);
    const QByteArray k = trimmed(key);
    for (const QByteArray *name : {&s, &k}) {
        if (name->contains('\r') || name->contains('\n'))
            return false;
    }
    if (s.contains(']') || endsInLoneLead(s))
        return false;
    return !k.contains('=') && !k.startsWith(';') && !k.startsWith('[');
}

// What a read gives back after value was written.
QByteArray expectedReadBack(const QByteArray &value)
{
    qsizetype lineEnd = 0;
    while (lineEnd < value.size() && value[lineEnd] != '\r' && value[lineEnd] != '\n')
        ++lineEnd;
    const QByteArray line = trimmed(value.first(lineEnd));
    qsizetype cut = 0;
    while (cut < line.size()) {
        const qsizetype next = cut + ((isLead(line[cut]) && cut + 1 < line.size()) ? 2 : 1);
        if (next > maxProfileValueSize)
            break;
        cut = next;
    }
    return line.first(cut);
}

void checkRead(const QByteArray &value)
{
    if (value.size() > maxProfileValueSize || value.contains('\n'))
        std::abort();
}

// The file's content: the rest of the input, in which the bytes 01, 02 and 03 stand for the
// section, the key and the other key, so that the fuzzer finds lines that name them.
QByteArray contentFrom(const std::string &raw, const QByteArray &section, const QByteArray &key,
                       const QByteArray &otherKey, bool substitute)
{
    QByteArray content;
    for (const char c : raw) {
        if (substitute && c == '\x01')
            content += section;
        else if (substitute && c == '\x02')
            content += key;
        else if (substitute && c == '\x03')
            content += otherKey;
        else
            content += c;
    }
    return content;
}

QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray section = bytes(input.ConsumeRandomLengthString(32));
    const QByteArray key = bytes(input.ConsumeRandomLengthString(32));
    const QByteArray otherSection = bytes(input.ConsumeRandomLengthString(32));
    const QByteArray otherKey = bytes(input.ConsumeRandomLengthString(32));
    QByteArray value = bytes(input.ConsumeRandomLengthString(64));
    // A value repeated past the read limit, so that the cut is reached without huge inputs.
    const int repeats = input.ConsumeIntegralInRange(0, 3) == 3 ? 400 : 1;
    value = value.repeated(value.size() * repeats > 4 * maxProfileValueSize ? 1 : repeats);
    const bool substitute = input.ConsumeBool();
    const QByteArray content =
        contentFrom(input.ConsumeRemainingBytesAsString(), section, key, otherKey, substitute);

    checkRead(lumetra::profileValue(content, section, key));
    const QByteArray otherBefore = lumetra::profileValue(content, otherSection, otherKey);
    checkRead(otherBefore);

    const QByteArray written = lumetra::withProfileValue(content, section, key, value);
    // Nothing grows without bound: at most a line break before the new section, "[section]",
    // "key=value" and their two line breaks.
    if (written.size() > content.size() + section.size() + key.size() + value.size() + 9)
        std::abort();
    const QByteArray readBack = lumetra::profileValue(written, section, key);
    checkRead(readBack);

    if (!nameIsWritable(section, key))
        return 0;
    if (readBack != expectedReadBack(value))
        std::abort();
    if (lumetra::withProfileValue(written, section, key, value) != written)
        std::abort();
    const bool sameEntry = sameName(trimmed(otherSection), trimmed(section)) &&
                           sameName(trimmed(otherKey), trimmed(key));
    if (!sameEntry && lumetra::profileValue(written, otherSection, otherKey) != otherBefore)
        std::abort();
    return 0;
}
