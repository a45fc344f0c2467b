#include "library/key_search.h"

#include "gbk/gbk_text.h"

namespace lumetra {

namespace {

char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Whether searched stands in keyName at pos, which is the start of a character.
bool matchesAt(const QByteArray &keyName, qsizetype pos, const QByteArray &searched)
{
    if (keyName.size() - pos < searched.size())
        return false;
    qsizetype i = 0;
    while (i < searched.size()) {
        const qsizetype size = gbk::characterSize(searched, i);
        if (size == 1) {
            // Equal after folding means both are ASCII, so the name has a character start here.
            if (foldAscii(keyName[pos + i]) != foldAscii(searched[i]))
                return false;
        } else if (keyName[pos + i] != searched[i] || keyName[pos + i + 1] != searched[i + 1]) {
            return false;
        }
        i += size;
    }
    return true;
}

} // namespace

bool keyNameContains(const QByteArray &keyName, const QByteArray &searched)
{
    if (searched.isEmpty())
        return true;
    for (qsizetype pos = 0; pos < keyName.size(); pos += gbk::characterSize(keyName, pos)) {
        if (matchesAt(keyName, pos, searched))
            return true;
    }
    return false;
}

} // namespace lumetra
