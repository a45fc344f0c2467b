// The find field of the window 通讯记录: any text typed or pasted into it, against any run of
// bytes. The input is the text as UTF-8, then, after a byte FF, the bytes. The find searches the
// bytes as bytes; besides crashes and sanitizer reports this checks that it finds exactly what
// the rule says of the hex text itself: the spaced hex holds the text (letters in either case),
// or the text's hex digits without its spaces spell a run of the bytes from the start of a byte.

#include "support/hex_text_reference.h"

#include "link/traffic_filter.h"
#include "link/traffic_log.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\xFF');
    const QString text = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QByteArray bytes = split < 0 ? QByteArray() : input.mid(split + 1);

    const lumetra::TrafficFind find(text);
    if (!text.isEmpty() && find.matchesBytes(bytes) != lumetra::test::hexTextHolds(bytes, text))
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
