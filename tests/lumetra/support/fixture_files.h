#pragma once

// Files a test puts in place before the code under test reads or replaces them, written without
// that code.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lumetra::test {

// Writes bytes as the whole file; a test that cannot set its scene stops.
inline void writeFixtureFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

} // namespace lumetra::test
