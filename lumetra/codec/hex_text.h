#pragma once

// The hex-text codec: IR data travels as bytes on the link and as hex text in the boxes and on
// the clipboard. Every text here is GBK; lengths and pairs count bytes.

#include <QByteArray>

#include <array>

namespace lumetra {

// Pairs of characters from the start, the first of each pair the high nibble. A last odd
// character is ignored and every character that is not a hex digit counts as 0, so the
// conversion never fails.
QByteArray HexTextToBytes(const QByteArray &text);

// The value of each character in a pair: a hex digit's, 0 for any other character.
inline constexpr std::array<unsigned char, 256> hexDigitValues = [] {
    std::array<unsigned char, 256> values{};
    for (int c = 0; c < 10; ++c)
        values['0' + c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 6; ++c) {
        values['A' + c] = static_cast<unsigned char>(10 + c);
        values['a' + c] = static_cast<unsigned char>(10 + c);
    }
    return values;
}();

// The byte HexTextToBytes makes of a pair, for reading a pair where it stands.
constexpr char hexPairByte(char high, char low)
{
    return static_cast<char>(hexDigitValues[static_cast<unsigned char>(high)] << 4 |
                             hexDigitValues[static_cast<unsigned char>(low)]);
}

// Two upper-case hex digits per byte, nothing between them.
QByteArray BytesToHexText(const QByteArray &bytes);

// The central-control code forms of a text: spaces removed (by GBK characters), then its
// pairs as they stand, each after "\x" (escaped) or joined by single spaces (spaced). A last
// odd byte is dropped; nothing is validated and lower case stays lower case.
QByteArray ToEscapedHex(const QByteArray &text);
QByteArray ToSpacedHex(const QByteArray &text);

} // namespace lumetra
