// Runs the hex-text codec over arbitrary text and bytes. Besides crashes and sanitizer reports
// it checks the codec's rules:
// - HexTextToBytes gives floor(n / 2) bytes, byte i from characters 2i and 2i + 1, a
//   character that is not a hex digit counting as 0;
// - BytesToHexText gives exactly two upper-case digits per byte, and HexTextToBytes reads them
//   back into the same bytes;
// - ToEscapedHex and ToSpacedHex give the k pairs of the text without its spaces (scanned by
//   GBK characters) as they stand: 4 characters per pair in the escaped form, 3k - 1 in the
//   spaced form, nothing for k = 0.

#include "codec/hex_text.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The text without its spaces: 20, and A1 A1 where it is one GBK character.
QByteArray withoutSpaces(const QByteArray &text)
{
    QByteArray kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 && i + 1 < text.size()) {
            if (!(byte == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1))
                kept.append(text.constData() + i, 2);
            ++i;
        } else if (byte != 0x20) {
            kept += text[i];
        }
    }
    return kept;
}

void checkTextToBytes(const QByteArray &text)
{
    const QByteArray bytes = lumetra::HexTextToBytes(text);
    if (bytes.size() != text.size() / 2)
        std::abort();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) !=
            16 * nibble(text[2 * i]) + nibble(text[2 * i + 1]))
            std::abort();
    }
}

void checkBytesToText(const QByteArray &bytes)
{
    const QByteArray text = lumetra::BytesToHexText(bytes);
    if (text.size() != 2 * bytes.size())
        std::abort();
    for (const char c : text) {
        if (!isUpperHexDigit(c))
            std::abort();
    }
    if (lumetra::HexTextToBytes(text) != bytes)
        std::abort();
}

void checkCodeForms(const QByteArray &text)
{
    const QByteArray u = withoutSpaces(text);
    const qsizetype pairs = u.size() / 2;
    const QByteArray escaped = lumetra::ToEscapedHex(text);
    const QByteArray spaced = lumetra::ToSpacedHex(text);
    if (escaped.size() != 4 * pairs || spaced.size() != (pairs == 0 ? 0 : 3 * pairs - 1))
        std::abort();
    const QByteArrayView escapedView(escaped);
    const QByteArrayView spacedView(spaced);
    for (qsizetype i = 0; i < pairs; ++i) {
        const QByteArrayView pair = QByteArrayView(u).sliced(2 * i, 2);
        if (escapedView.sliced(4 * i, 2) != "\\x" || escapedView.sliced(4 * i + 2, 2) != pair ||
            spacedView.sliced(3 * i, 2) != pair || (i + 1 < pairs && spaced[3 * i + 2] != ' '))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkTextToBytes(input);
    checkBytesToText(input);
    checkCodeForms(input);
    return 0;
}
