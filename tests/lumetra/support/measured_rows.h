#pragma once

// The receive box's wrapping rule measured one character at a time with the rows' own
// advances, for the tests that hold the row table (runs of equal rows, laid out lazily) to it.

#include "link/receive_rows.h"

#include <QString>

#include <vector>

namespace lumetra::test {

// A row takes characters while they fit, at least one; a line break ends its row and belongs
// to it; text that ends exactly at a row's end has no empty row after it, a final line break
// has one.
inline std::vector<qsizetype> rowStartsMeasuredOneByOne(const ReceiveRows &rows)
{
    const QString &text = rows.text();
    const qsizetype size = text.size();
    const int width = rows.wrapWidth();
    std::vector<qsizetype> starts;
    qsizetype position = 0;
    for (;;) {
        starts.push_back(position);
        qreal x = 0;
        qsizetype i = position;
        bool endedByBreak = false;
        while (i < size) {
            if (text[i] == u'\n') {
                ++i;
                endedByBreak = true;
                break;
            }
            const qreal w = rows.advance(i);
            if (i > position && x + w > width)
                break;
            x += w;
            i += text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate() ? 2 : 1;
        }
        if (i >= size && !endedByBreak)
            return starts;
        position = i;
    }
}

// Where the table's rows differ from those measured, or an empty text.
inline QString differenceFromMeasuring(const ReceiveRows &rows,
                                       const std::vector<qsizetype> &starts)
{
    if (rows.rowCount() != qsizetype(starts.size()))
        return QStringLiteral("%1 rows instead of %2").arg(rows.rowCount()).arg(starts.size());
    for (size_t row = 0; row < starts.size(); ++row) {
        if (rows.rowStart(qsizetype(row)) != starts[row]) {
            return QStringLiteral("row %1 starts at %2 instead of %3")
                .arg(row)
                .arg(rows.rowStart(qsizetype(row)))
                .arg(starts[row]);
        }
    }
    return QString();
}

} // namespace lumetra::test
