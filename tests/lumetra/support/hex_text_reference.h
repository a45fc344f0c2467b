#pragma once

// The traffic log's find rule for bytes, as it reads on the hex text itself, for checking the
// find that searches the bytes as bytes (tst_traffic_filter, fuzz_traffic_find).

#include <QByteArray>
#include <QString>

namespace lumetra::test {

// Whether the spaced hex of bytes holds text (a to f in either case), or text's hex digits,
// its ASCII and full-width spaces left out, stand at the start of a byte of the hex without
// spaces.
inline bool hexTextHolds(const QByteArray &bytes, const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    if (QString::fromLatin1(bytes.toHex(' ').toUpper()).contains(upper))
        return true;
    QString digits = upper;
    digits.remove(QLatin1Char(' ')).remove(QChar(0x3000));
    if (digits.isEmpty())
        return false;
    for (const QChar c : std::as_const(digits)) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    const QString plain = QString::fromLatin1(bytes.toHex().toUpper());
    for (qsizetype at = plain.indexOf(digits); at >= 0; at = plain.indexOf(digits, at + 1)) {
        if (at % 2 == 0)
            return true;
    }
    return false;
}

} // namespace lumetra::test
