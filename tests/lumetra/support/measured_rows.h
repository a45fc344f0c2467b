#pragma once

// The receive box's wrapping rule measured one character at a time with the rows' own
// advances, and the cases the row table (runs of equal rows, laid out lazily) is held to it in,
// for the tests of the table alone and of the box that draws it.

#include "link/receive_rows.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <QtMath>

#include <functional>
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

// Hex text as a learned code reads, varied so that no row repeats the one before.
inline QString sampleHex(qsizetype length)
{
    QString hex;
    for (qsizetype i = 0; i < length; ++i)
        hex += QLatin1Char("0123456789ABCDEF"[(i * 7 + i / 16) % 16]);
    return hex;
}

// The width that holds the given number of digits of the given advance, summed as a row sums
// them.
inline int widthOfDigits(qreal digits, qreal digitAdvance)
{
    qreal sum = 0;
    for (int i = 0; i < int(digits); ++i)
        sum += digitAdvance;
    return qCeil(sum + (digits - int(digits)) * digitAdvance);
}

// The cases: a text, the width in digits it is wrapped at, an edit that puts editText in place
// of editStart to editEnd (editStart < 0: none), the pieces appended after it, and a new width
// in digits (0: none).
inline void addRowCaseColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("digitsPerRow");
    QTest::addColumn<int>("editStart");
    QTest::addColumn<int>("editEnd");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<qreal>("newDigitsPerRow");
}

// The current row's case, in a test function whose data addRowCases() gave.
struct RowCase
{
    QString text;
    qreal digitsPerRow = 0;
    int editStart = -1;
    int editEnd = 0;
    QString editText;
    QStringList appended;
    qreal newDigitsPerRow = 0;
};

inline RowCase fetchRowCase()
{
    QFETCH(QString, text);
    QFETCH(qreal, digitsPerRow);
    QFETCH(int, editStart);
    QFETCH(int, editEnd);
    QFETCH(QString, editText);
    QFETCH(QStringList, appended);
    QFETCH(qreal, newDigitsPerRow);
    return {text, digitsPerRow, editStart, editEnd, editText, appended, newDigitsPerRow};
}

// Each case as a row that addRow begins, under the name given.
inline void addRowCases(const std::function<QTestData &(const char *name)> &addRow)
{
    const QString hex = sampleHex(1600);
    const QString highHalf(QChar(0xD83D));
    const QString lowHalf(QChar(0xDE00));
    const QStringList noAppends;

    addRow("pure hex") << hex << 40.5 << -1 << 0 << "" << QStringList{hex, "AB"} << 23.0;
    // A font's hinted advances are whole 64ths of a pixel, so 64 digits fill a row to the last
    // bit; other advances add up inexactly, and the table must still agree.
    addRow("row exactly as wide as 64 digits")
        << hex << 64.0 << -1 << 0 << "" << QStringList{"0", hex.left(63), "1"} << 7.0;
    addRow("one digit per row") << hex.left(200) << 1.0 << -1 << 0 << ""
                                << QStringList{"ABC", "\n", "D"} << 0.0;
    addRow("narrower than a digit")
        << hex.left(100) + "\n" + hex.left(9) << 0.5 << -1 << 0 << "" << noAppends << 3.0;
    addRow("hex with a line break") << hex.left(700) + "\n" + hex.left(900) << 40.5 << -1 << 0 << ""
                                    << QStringList{hex} << 17.5;
    addRow("line break right after a full row")
        << hex.left(40) + "\n" + hex.left(80) + "\n\n" + hex.left(40) << 40.5 << -1 << 0 << ""
        << QStringList{"\n", hex.left(40)} << 0.0;
    addRow("text ending with a line break")
        << hex.left(120) + "\n"
        << 40.5 << -1 << 0 << "" << QStringList{"\n", hex.left(50)} << 0.0;
    addRow("line breaks only") << "\n\n\n" << 40.5 << -1 << 0 << "" << QStringList{"\n"} << 0.0;
    addRow("wider and narrower ASCII") << hex.left(33) + "WWiiW" + hex.left(400) + "i" << 40.5 << -1
                                       << 0 << "" << QStringList{"W", hex} << 7.0;
    addRow("Chinese characters") << hex.left(30) + QStringLiteral("中文字符，接收框") +
                                        hex.left(500) + QStringLiteral("码")
                                 << 40.5 << -1 << 0 << ""
                                 << QStringList{QStringLiteral("红外"), hex} << 11.0;
    addRow("Chinese text only") << QStringLiteral("中文").repeated(300) << 40.5 << -1 << 0 << ""
                                << QStringList{QStringLiteral("学习")} << 9.0;
    addRow("a surrogate pair") << hex.left(39) + QStringLiteral("😀") + hex.left(300) << 40.5 << -1
                               << 0 << "" << noAppends << 1.0;
    addRow("a surrogate pair joined by two appends")
        << hex.left(100) << 40.5 << -1 << 0 << "" << QStringList{"12" + highHalf, lowHalf + "34"}
        << 0.0;
    addRow("tabs and control characters") << hex.left(50) + "\t\t" + QChar(0x01) + hex.left(60)
                                          << 40.5 << -1 << 0 << "" << noAppends << 0.0;
    addRow("empty text then appends")
        << "" << 40.5 << -1 << 0 << "" << QStringList{"", "EE", hex, "\n"} << 0.0;
    addRow("typing in the middle")
        << hex << 40.5 << 805 << 805 << "7" << QStringList{hex.left(33)} << 20.0;
    addRow("Chinese typed in the middle")
        << hex << 40.5 << 400 << 410 << QStringLiteral("中文") << QStringList{hex.left(33)} << 0.0;
    addRow("deleting across rows") << hex + QStringLiteral("中") + hex << 40.5 << 30 << 1700 << ""
                                   << QStringList{"A", hex} << 13.0;
    addRow("a line break typed in the middle") << hex << 40.5 << 1000 << 1000 << "\n"
                                               << QStringList{hex.left(41)} << 0.0;
    addRow("deleting a line break") << hex.left(500) + "\n" + hex.left(500) << 40.5 << 500 << 501
                                    << "" << QStringList{hex} << 0.0;
    addRow("deleting everything") << hex.left(500) + "\n" + hex.left(500) << 40.5 << 0 << 1001 << ""
                                  << QStringList{"\n", hex} << 0.0;
}

} // namespace lumetra::test
