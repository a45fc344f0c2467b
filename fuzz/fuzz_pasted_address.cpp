// Feeds arbitrary text to the address box's reading of a pasted address, as UTF-8 and as raw
// UTF-16 (lone surrogates and all), and compares it with a reading written from scratch: strip
// spaces (ASCII, full-width) and line breaks from both ends, allow one break at most, then
// exactly four dot-separated runs of one to three ASCII digits, each 255 or less. The two must
// agree on every text, and what is read must read back the same from its plain dotted form.

#include "window/dotted_address.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Numbers = std::optional<std::array<int, 4>>;

bool isSurrounding(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\r' || c == u'\n';
}

Numbers modelReading(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSurrounding(text[begin]))
        ++begin;
    while (end > begin && isSurrounding(text[end - 1]))
        --end;
    const QString around = text.first(begin) + u'|' + text.sliced(end);
    const qsizetype breaks =
        around.count(u'\n') + around.count(u'\r') - around.count(QStringLiteral("\r\n"));
    if (breaks > 1)
        return std::nullopt;
    const QStringList parts = text.sliced(begin, end - begin).split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> numbers{};
    for (qsizetype i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        numbers[std::size_t(i)] = part.toInt();
        if (numbers[std::size_t(i)] > 255)
            return std::nullopt;
    }
    return numbers;
}

void check(const QString &text)
{
    const Numbers read = lumetra::readPastedAddress(text);
    if (read != modelReading(text))
        std::abort();
    if (!read)
        return;
    const QString plain = QStringLiteral("%1.%2.%3.%4")
                              .arg((*read)[0])
                              .arg((*read)[1])
                              .arg((*read)[2])
                              .arg((*read)[3]);
    if (lumetra::readPastedAddress(plain) != read)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    check(QString::fromUtf8(bytes, qsizetype(size)));
    check(QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2)));
    return 0;
}
