// The find field of the window 通讯记录: any text typed or pasted into it, against any run of
// bytes. The input is the text as UTF-8, then, after a byte FF, the bytes. The find searches the
// bytes as bytes; besides crashes and sanitizer reports this checks that it finds exactly what
// the rule says of the hex text itself: the spaced hex holds the text (letters in either case),
// or the text's hex digits without its spaces spell a run of the bytes from the start of a byte.

#include "link/traffic_filter.h"
#include "link/traffic_log.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString upperHexLetters(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

bool hexTextHolds(const QByteArray &bytes, const QString &text)
{
    const QString upper = upperHexLetters(text);
    if (QString::fromLatin1(bytes.toHex(' ').toUpper()).contains(upper))
        return true;
    QString digits = upper;
    digits.remove(QLatin1Char(' ')).remove(QChar(0x3000));
    for (const QChar c : std::as_const(digits)) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    if (digits.isEmpty())
        return false;
    const QString plain = QString::fromLatin1(bytes.toHex().toUpper());
    for (qsizetype at = plain.indexOf(digits); at >= 0; at = plain.indexOf(digits, at + 1)) {
        if (at % 2 == 0)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\xFF');
    const QString text = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QByteArray bytes = split < 0 ? QByteArray() : input.mid(split + 1);

    const lumetra::TrafficFind find(text);
    if (!text.isEmpty() && find.matchesBytes(bytes) != hexTextHolds(bytes, text))
        std::abort();
    // The whole rule, on an entry of every kind with these bytes.
    for (int kind = 0; kind < lumetra::TrafficLog::kindCount; ++kind) {
        const lumetra::TrafficEntry entry{.timeMs = qint64(size) * 997,
                                          .kind = lumetra::TrafficEntry::Kind(kind),
                                          .bytes = bytes,
                                          .host = QStringLiteral("127.0.0.1"),
                                          .port = 8081,
                                          .replyMs = int(size) - 1};
        if (find.matchesBytes(bytes) && !find.matches(entry))
            std::abort(); // what the bytes hold, the entry holds
    }
    return 0;
}
