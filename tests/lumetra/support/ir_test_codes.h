#pragma once

// IR codes for the tests of the comparison and of the lookups built on it.

#include <QByteArray>
#include <QList>

namespace lumetra::test {

// count bytes 00, 01, 02, ... as hex text, with the bytes at the given positions turned to FF.
inline QByteArray code(int count, const QList<int> &changed = {})
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(changed.contains(i) ? 0xFF : i));
    return bytes.toHex().toUpper();
}

} // namespace lumetra::test
