/*
 * Reads an IPv4 address in dotted form from pasted text: four groups of one to three ASCII digits,
 * each 0 to 255, joined by dots. Spaces may surround it, along with at most one line break in
 * total. Any other text gives nullopt.
 */
#include "window/dotted_address.h"

#include "gbk/gbk_text.h"

namespace lumetra {

namespace {

bool isDigit(QChar c)
{
    // Only ASCII digits count; full-width digits are rejected.
    return c >= u'0' && c <= u'9';
}

// Skips spaces and line breaks at one end of text, counting the breaks (CR LF counts one).
// fromEnd: at the end rather than the start.
QStringView skipSurroundings(QStringView text, bool fromEnd, int &lineBreaks)
{
    // Spaces and line breaks are skipped in any mix, until some other character is found.
    while (!text.isEmpty()) {
        const QChar c = fromEnd ? text.back() : text.front();
        if (gbk::isSpace(c)) {
            text = fromEnd ? text.chopped(1) : text.sliced(1);
            continue;
        }
        if (c != u'\r' && c != u'\n')
            break;
        // A CR LF pair counts as one break; a lone CR or LF counts as one each.
        const bool pair = text.size() >= 2 && (fromEnd ? text.last(2) : text.first(2)) == u"\r\n";
        text = fromEnd ? text.chopped(pair ? 2 : 1) : text.sliced(pair ? 2 : 1);
        ++lineBreaks;
    }
    return text;
}

} // namespace

std::optional<std::array<int, 4>> readPastedAddress(QStringView text)
{
    int lineBreaks = 0;
    text = skipSurroundings(text, false, lineBreaks);
    text = skipSurroundings(text, true, lineBreaks);
    if (lineBreaks > 1)
        return std::nullopt;

    std::array<int, 4> numbers{};
    qsizetype pos = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != u'.')
                return std::nullopt;
            ++pos;
        }
        const qsizetype start = pos;
        int value = 0;
        // Reading stops after three digits, so 1234.5.6.7 reads 123, then finds 4 where a dot must
        // be and is rejected.
        while (pos < text.size() && isDigit(text[pos]) && pos - start < 3)
            value = value * 10 + (text[pos++].unicode() - u'0');
        // An empty group or one above 255 is rejected; a leading zero is allowed, so 010 reads as
        // 10.
        if (pos == start || value > 255)
            return std::nullopt;
        numbers[i] = value;
    }
    // Anything left after the fourth group, such as a port, rejects the text.
    if (pos != text.size())
        return std::nullopt;
    return numbers;
}

} // namespace lumetra
