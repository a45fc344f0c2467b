#pragma once

// Which key is this code: the library's rows ranked by how alike their IR data is to the
// receive box's code, in the comparison's own verdicts. Identical rows come first, then rows
// that differ in a few bytes, then rows where one code looks like a cut-off start of the other;
// rows that are not alike at all are left out.

#include "library/ir_compare.h"
#include "library/ir_library.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lumetra {

struct KeyLikeness
{
    int row = 0;
    // Identical, Slight, ReceivedMuchShorter or LibraryMuchShorter.
    IrDifference verdict = IrDifference::Identical;
    // As IrComparison::equalPermille.
    int equalPermille = 0;
    // The differing positions and the bytes only one code has.
    qsizetype differingBytes = 0;

    bool operator==(const KeyLikeness &) const = default;
};

// 在码库中查找: the receive box's text (GBK, as the box holds it) is trimmed as 加入码库 trims
// it and compared with every row's IR data (GBK, in row order). Within a verdict the rows go by
// their share of equal bytes, highest first, then in row order.
QList<KeyLikeness> rankByLikeness(const QByteArray &receivedText, const QList<QByteArray> &irData);

// The receive box must hold a code once trimmed, then the list needs rows.
LibraryMessage checkFindInLibrary(const QByteArray &receivedText, int rowCount);

// The verdict in a few words, for a column of the result list.
QString likenessWords(const KeyLikeness &likeness);

} // namespace lumetra
