// Feeds a receive box's text and library rows to 在码库中查找's ranking and 查找重复's finder.
// The input is the receive box's text (GBK bytes, as the box holds it) and then the rows, each
// after a byte FF: every row's IR data, and the same bytes as its key name. Besides crashes and
// sanitizer reports it checks
// - that the ranking lists exactly the rows the comparison itself calls alike (Identical,
//   Slight, or much shorter and looksCutOff), with the comparison's verdict and share, in the
//   order of verdict, share and row: the pre-check that spares most comparisons never rules
//   out a row that is alike;
// - that every duplicate group holds rows of one decoded code (under at least two names) or of
//   one name, in row order, and that every row whose name is used twice is in a name group.

#include "codec/hex_text.h"
#include "gbk/gbk_text.h"
#include "library/duplicate_finder.h"
#include "library/likeness_ranking.h"

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace lumetra;

int rankOf(IrDifference verdict)
{
    return verdict == IrDifference::Identical ? 0 : verdict == IrDifference::Slight ? 1 : 2;
}

void checkRanking(const QByteArray &received, const QList<QByteArray> &rows)
{
    const QList<KeyLikeness> ranked = rankByLikeness(received, rows);
    const QByteArray trimmed = gbk::TrimSpaces(received);
    QList<KeyLikeness> alike;
    for (int row = 0; row < rows.size(); ++row) {
        const IrComparison comparison = compareIrTexts(trimmed, rows.at(row));
        const IrDifference verdict = classify(comparison);
        const bool cutOff = (verdict == IrDifference::ReceivedMuchShorter ||
                             verdict == IrDifference::LibraryMuchShorter) &&
                            looksCutOff(comparison);
        if (verdict != IrDifference::Identical && verdict != IrDifference::Slight && !cutOff)
            continue;
        alike.append(
            {row, verdict, comparison.equalPermille(),
             comparison.differingCount + comparison.longerLength() - comparison.shorterLength()});
    }
    if (ranked.size() != alike.size())
        std::abort();
    for (const KeyLikeness &found : ranked) {
        if (!alike.contains(found))
            std::abort();
    }
    for (qsizetype i = 1; i < ranked.size(); ++i) {
        const KeyLikeness &a = ranked.at(i - 1);
        const KeyLikeness &b = ranked.at(i);
        const auto key = [](const KeyLikeness &k) {
            return std::tuple(rankOf(k.verdict), -k.equalPermille, k.row);
        };
        if (!(key(a) < key(b)))
            std::abort();
    }
}

void checkDuplicates(const QList<QByteArray> &rows)
{
    QList<IrCodeEntry> entries;
    QHash<QByteArray, int> nameUses;
    for (const QByteArray &row : rows) {
        entries.append({row, QByteArray(), row});
        ++nameUses[row];
    }
    qsizetype rowsNamedTwice = 0;
    for (const QByteArray &row : rows)
        rowsNamedTwice += nameUses.value(row) > 1 ? 1 : 0;

    qsizetype rowsInNameGroups = 0;
    for (const DuplicateGroup &group : findDuplicates(entries)) {
        if (group.rows.size() < 2)
            std::abort();
        const int first = group.rows.first();
        bool namesDiffer = false;
        for (qsizetype i = 0; i < group.rows.size(); ++i) {
            const int row = group.rows.at(i);
            if (row < 0 || row >= rows.size() || (i > 0 && group.rows.at(i - 1) >= row))
                std::abort();
            namesDiffer |= rows.at(row) != rows.at(first);
            if (group.kind == DuplicateGroup::Kind::SameName && rows.at(row) != group.keyName)
                std::abort();
            if (group.kind == DuplicateGroup::Kind::SameCode &&
                (HexTextToBytes(rows.at(row)) != HexTextToBytes(rows.at(first)) ||
                 HexTextToBytes(rows.at(row)).isEmpty())) {
                std::abort();
            }
        }
        if (group.kind == DuplicateGroup::Kind::SameCode && !namesDiffer)
            std::abort();
        if (group.kind == DuplicateGroup::Kind::SameName)
            rowsInNameGroups += group.rows.size();
    }
    if (rowsInNameGroups != rowsNamedTwice)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<QByteArray> parts = input.split('\xFF');
    const QByteArray received = parts.takeFirst();
    checkRanking(received, parts);
    checkDuplicates(parts);
    return 0;
}
