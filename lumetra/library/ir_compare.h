#pragma once

// Comparing a learned code with a library entry, byte by byte. Two captures of one key often
// differ a little (noise, a toggle bit), and a capture that ended early is a short prefix of a
// good one; the comparison says which of these it looks like, in the words the dialog shows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace lumetra {

// What the hex-text conversion does silently to a text, worth saying before trusting bytes.
struct HexTextFlaws
{
    bool nonHexCharacters = false; // read as 0
    bool oddLength = false;        // the last digit is dropped

    bool operator==(const HexTextFlaws &) const = default;
};

HexTextFlaws hexTextFlaws(const QByteArray &text);

struct IrComparison
{
    // How many of the first differing positions are kept for the dialog to name.
    static constexpr int listedPositions = 8;
    // How much of a receive box's code longer than the library entry's is kept: what the
    // comparison window shows of it.
    static constexpr qsizetype keptBytes = 2048;

    // The receive box's code as bytes: all of it, or, from compareReceiveBoxText(), at least its
    // first max(library length, keptBytes) bytes; a flood of megabytes is not copied whole for a
    // comparison that looks at its start. receivedLength counts all of it.
    QByteArray received;
    qsizetype receivedLength = 0;
    QByteArray library; // the library entry's code as bytes
    HexTextFlaws receivedFlaws;
    HexTextFlaws libraryFlaws;
    // Positions that both codes have, with the same byte and with different bytes.
    qsizetype equalCount = 0;
    qsizetype differingCount = 0;
    // The first differing positions (counted from 0), at most listedPositions of them.
    QList<qsizetype> firstDifferences;

    qsizetype longerLength() const { return qMax(receivedLength, library.size()); }
    qsizetype shorterLength() const { return qMin(receivedLength, library.size()); }
    bool identical() const { return receivedLength == library.size() && received == library; }
    // Equal bytes in thousandths of the longer code, rounded down so that only identical codes
    // reach 1000; two empty codes count as identical.
    int equalPermille() const;
};

// Both texts as HexTextToBytes reads them; the receive box's text is expected trimmed as
// 加入码库 trims it.
IrComparison compareIrTexts(const QByteArray &receivedText, const QByteArray &libraryText);

// The receive box's code read once, for comparing it with many library entries.
struct ReceivedCode
{
    QByteArray bytes;
    HexTextFlaws flaws;
};

// receivedText as compareIrTexts reads it.
ReceivedCode readReceivedCode(const QByteArray &receivedText);

// compareIrTexts(receivedText, libraryText) with the receive box's code already read.
IrComparison compareIrCode(const ReceivedCode &received, const QByteArray &libraryText);

// The receive box's text as the box holds it (Qt's text, LF line breaks) against a library
// entry's IR data: the comparison of compareIrTexts(TrimSpaces(fromEditorText(boxText)),
// libraryText), with received kept as above. A text of ASCII characters without line breaks, as
// a learned code or a flood is, is read in place, one pass over it and no copy of it: the window
// follows a receive box of tens of megabytes.
IrComparison compareReceiveBoxText(QStringView boxText, const QByteArray &libraryText);

// A share in thousandths (equalPermille) as a percentage with one decimal, e.g. 98.5%.
QString permilleText(int permille);

// The kind of difference, which decides the dialog's first sentence.
enum class IrDifference {
    Identical,
    BothEmpty,
    ReceivedEmpty,
    LibraryEmpty,
    ReceivedMuchShorter, // likely a capture that ended early
    LibraryMuchShorter,
    Slight, // a few bytes, as two captures of one key often differ
    Large,  // likely another key
};

IrDifference classify(const IrComparison &comparison);

// Of a much shorter code (ReceivedMuchShorter, LibraryMuchShorter): whether it is the start of
// the longer one but for up to one byte in ten of its own (none in a code of under ten bytes),
// as a capture that ended early is.
bool looksCutOff(const IrComparison &comparison);

// Whether codes of these lengths in bytes can be judged Identical, Slight or much shorter at
// all: codes of other lengths are Large (or empty) whatever their bytes, so a search through
// many entries need not compare them.
bool mayBeAlike(qsizetype receivedLength, qsizetype libraryLength);

// Whether the receive box's code and a library entry's can be alike at all: Identical, Slight,
// or much shorter and looksCutOff. A pre-check for a search through many entries: it reads the
// entry's text where it stands and stops at the first differing byte that rules alikeness out,
// where a comparison would read both codes whole. False means not alike; on true the
// comparison decides.
bool mayBeAlike(const ReceivedCode &received, const QByteArray &libraryText);

// The dialog's texts: a verdict sentence, the figures, and what the conversion did.
struct IrComparisonReport
{
    QString verdict;
    QStringList figures;
    QStringList warnings;
};

// keyName is the library row's name (GBK), shown beside its length.
IrComparisonReport describeComparison(const IrComparison &comparison, const QByteArray &keyName);

} // namespace lumetra
