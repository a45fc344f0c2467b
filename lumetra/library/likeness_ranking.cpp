/*
 * Ranks the library's rows against the receive box's code. The text is trimmed and read once. Each
 * row that passes mayBeAlike is compared and classified, and its verdict becomes a rank: 0 for
 * identical, 1 for slight, 2 for cut off, or dropped. The rows kept are sorted by rank and then by
 * equalPermille, highest first, and the stable sort keeps row order for ties. checkFindInLibrary
 * and likenessWords stand apart, giving the message before a search and the words for the result
 * column.
 */
#include "library/likeness_ranking.h"

#include "gbk/gbk_text.h"

#include <algorithm>

namespace lumetra {

namespace {

// The verdicts in the order they are listed; -1 for one that is not alike.
int verdictRank(const IrComparison &comparison, IrDifference verdict)
{
    switch (verdict) {
    case IrDifference::Identical:
        return 0;
    case IrDifference::Slight:
        return 1;
    case IrDifference::ReceivedMuchShorter:
    case IrDifference::LibraryMuchShorter:
        // The two much-shorter verdicts share rank 2 only when looksCutOff agrees for this very
        // comparison; otherwise the row is left out as a large difference would be.
        return looksCutOff(comparison) ? 2 : -1;
    case IrDifference::BothEmpty:
    case IrDifference::ReceivedEmpty:
    case IrDifference::LibraryEmpty:
    case IrDifference::Large:
        break;
    }
    return -1;
}

} // namespace

QList<KeyLikeness> rankByLikeness(const QByteArray &receivedText, const QList<QByteArray> &irData)
{
    const ReceivedCode received = readReceivedCode(gbk::TrimSpaces(receivedText));
    struct Ranked
    {
        int rank;
        KeyLikeness likeness;
    };
    std::vector<Ranked> found;
    for (int row = 0; row < irData.size(); ++row) {
        if (!mayBeAlike(received, irData.at(row)))
            continue;
        const IrComparison comparison = compareIrCode(received, irData.at(row));
        const IrDifference verdict = classify(comparison);
        const int rank = verdictRank(comparison, verdict);
        if (rank < 0)
            continue;
        // differingBytes adds the length gap to the differing positions, e.g. 3 differing
        // positions in codes of 40 and 44 bytes give 3 + 44 - 40 = 7.
        found.push_back(
            {rank,
             {row, verdict, comparison.equalPermille(),
              comparison.differingCount + comparison.longerLength() - comparison.shorterLength()}});
    }
    // Found in row order, so a stable sort keeps it within equal shares.
    std::stable_sort(found.begin(), found.end(), [](const Ranked &a, const Ranked &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.likeness.equalPermille > b.likeness.equalPermille;
    });
    QList<KeyLikeness> ranked;
    ranked.reserve(qsizetype(found.size()));
    for (const Ranked &entry : found)
        ranked.append(entry.likeness);
    return ranked;
}

LibraryMessage checkFindInLibrary(const QByteArray &receivedText, int rowCount)
{
    // An empty code is checked before an empty list, so an empty receive box with an empty list
    // gives LearnFirst.
    if (gbk::TrimSpaces(receivedText).isEmpty())
        return LibraryMessage::LearnFirst;
    return rowCount == 0 ? LibraryMessage::NoLibrary : LibraryMessage::None;
}

QString likenessWords(const KeyLikeness &likeness)
{
    switch (likeness.verdict) {
    case IrDifference::Identical:
        return QStringLiteral("完全相同");
    case IrDifference::Slight:
        return QStringLiteral("少量不同（%1 个字节）").arg(likeness.differingBytes);
    case IrDifference::ReceivedMuchShorter:
        return QStringLiteral("接收框的码像是它的开头，可能没有学习完整");
    case IrDifference::LibraryMuchShorter:
        return QStringLiteral("它像是接收框的码的开头，可能没有学习完整");
    case IrDifference::BothEmpty:
    case IrDifference::ReceivedEmpty:
    case IrDifference::LibraryEmpty:
    case IrDifference::Large:
        break;
    }
    // The empty and large verdicts, which rankByLikeness leaves out, all share this text.
    return QStringLiteral("差别较大");
}

} // namespace lumetra
