#include "library/ir_compare.h"

#include "codec/hex_text.h"
#include "gbk/gbk_text.h"

namespace lumetra {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// One GBK byte, the character itself: ASCII other than the line break, which is CR LF in GBK.
bool isPlain(char16_t c)
{
    return c < 0x80 && c != u'\n';
}

struct CodeScan
{
    bool plain = true;   // every character is one GBK byte, the character itself
    bool nonHex = false; // some character is not a hex digit
};

// In blocks of a fixed length with no exit inside, which the compiler turns into vector code.
// A text that is not plain stops the scan at the end of its block.
CodeScan scanCode(QStringView text)
{
    constexpr qsizetype block = 64;
    const char16_t *characters = text.utf16();
    unsigned notPlain = 0;
    unsigned notHex = 0;
    const auto look = [&](char16_t c) {
        notPlain |= unsigned(c >= 0x80) | unsigned(c == u'\n');
        notHex |= unsigned(char16_t(c - u'0') > 9) & unsigned(char16_t((c | 0x20) - u'a') > 5);
    };
    qsizetype i = 0;
    for (; i + block <= text.size() && notPlain == 0; i += block) {
        for (qsizetype j = 0; j < block; ++j)
            look(characters[i + j]);
    }
    for (; i < text.size() && notPlain == 0; ++i)
        look(characters[i]);
    return CodeScan{notPlain == 0, notHex != 0};
}

// A capture less than three quarters as long as the other has lost more than a repeat frame's
// worth: the remote was too far or the capture ended early.
bool isMuchShorter(qsizetype shorter, qsizetype longer)
{
    return shorter * 4 < longer * 3;
}

// Two captures of one key differ in a few bytes (noise, a toggle bit). Up to one byte in ten,
// and always one, counts as a few.
qsizetype fewBytesOf(qsizetype length)
{
    return qMax<qsizetype>(1, length / 10);
}

// A cut-off start may differ in up to one byte in ten too, but in none when shorter than ten
// bytes: one byte that differs in a start of a few would make it the start of anything.
qsizetype cutOffDifferences(qsizetype shorterLength)
{
    return shorterLength / 10;
}

// The bytes only one code has count as differing.
bool isSlight(const IrComparison &comparison)
{
    const qsizetype differing =
        comparison.differingCount + comparison.longerLength() - comparison.shorterLength();
    return differing <= fewBytesOf(comparison.longerLength());
}

QString positionList(const IrComparison &comparison)
{
    QStringList numbers;
    for (const qsizetype position : comparison.firstDifferences)
        numbers.append(QString::number(position + 1));
    QString text = QStringLiteral("第 %1 个").arg(numbers.join(QStringLiteral("、")));
    if (comparison.differingCount > comparison.firstDifferences.size())
        text += QStringLiteral("等");
    return text;
}

QString muchShorterVerdict(const IrComparison &comparison, bool receivedShorter)
{
    QString verdict = receivedShorter
                          ? QStringLiteral("接收框的红外码比码库中的短很多，可能没有学习完整。")
                          : QStringLiteral("码库中的红外码比接收框的短很多，可能没有学习完整。");
    if (comparison.differingCount == 0) {
        verdict += receivedShorter ? QStringLiteral("它与码库中红外码的开头相同。")
                                   : QStringLiteral("它与接收框红外码的开头相同。");
    }
    return verdict;
}

QString slightVerdict(const IrComparison &comparison)
{
    const qsizetype lengthGap = comparison.longerLength() - comparison.shorterLength();
    const QString usual = QStringLiteral("同一按键的两次学习常有少量差异。");
    if (lengthGap == 0)
        return QStringLiteral("有 %1 个字节不同，").arg(comparison.differingCount) + usual;
    if (comparison.differingCount == 0)
        return QStringLiteral("长度相差 %1 个字节，其余相同，").arg(lengthGap) + usual;
    return QStringLiteral("长度相差 %1 个字节，另有 %2 个字节不同，")
               .arg(lengthGap)
               .arg(comparison.differingCount) +
           usual;
}

QString verdictText(const IrComparison &comparison)
{
    switch (classify(comparison)) {
    case IrDifference::Identical:
        return QStringLiteral("两段红外码完全相同。");
    case IrDifference::BothEmpty:
        return QStringLiteral("两边都没有可以比较的红外码。");
    case IrDifference::ReceivedEmpty:
        return QStringLiteral("接收框中没有可以比较的红外码。");
    case IrDifference::LibraryEmpty:
        return QStringLiteral("码库中这个按键没有可以比较的红外码。");
    case IrDifference::ReceivedMuchShorter:
        return muchShorterVerdict(comparison, true);
    case IrDifference::LibraryMuchShorter:
        return muchShorterVerdict(comparison, false);
    case IrDifference::Slight:
        return slightVerdict(comparison);
    case IrDifference::Large:
        break;
    }
    return QStringLiteral("两段红外码差别较大，可能不是同一个按键。");
}

QStringList flawWarnings(const HexTextFlaws &flaws, const QString &whose)
{
    QStringList warnings;
    if (flaws.nonHexCharacters)
        warnings.append(whose + QStringLiteral("中有不是十六进制数字的字符，比较时按 0 计。"));
    if (flaws.oddLength)
        warnings.append(whose + QStringLiteral("有奇数个字符，最后一个没有参与比较。"));
    return warnings;
}

} // namespace

HexTextFlaws hexTextFlaws(const QByteArray &text)
{
    HexTextFlaws flaws;
    flaws.oddLength = text.size() % 2 != 0;
    // The dropped last character is not read at all, so it is not read as 0 either.
    const qsizetype read = text.size() - text.size() % 2;
    for (qsizetype i = 0; i < read && !flaws.nonHexCharacters; ++i)
        flaws.nonHexCharacters = !isHexDigit(text[i]);
    return flaws;
}

int IrComparison::equalPermille() const
{
    if (longerLength() == 0)
        return 1000;
    return static_cast<int>(equalCount * 1000 / longerLength());
}

IrComparison compareIrTexts(const QByteArray &receivedText, const QByteArray &libraryText)
{
    return compareIrCode(readReceivedCode(receivedText), libraryText);
}

ReceivedCode readReceivedCode(const QByteArray &receivedText)
{
    return ReceivedCode{HexTextToBytes(receivedText), hexTextFlaws(receivedText)};
}

IrComparison compareIrCode(const ReceivedCode &received, const QByteArray &libraryText)
{
    IrComparison comparison;
    comparison.received = received.bytes;
    comparison.receivedLength = comparison.received.size();
    comparison.library = HexTextToBytes(libraryText);
    comparison.receivedFlaws = received.flaws;
    comparison.libraryFlaws = hexTextFlaws(libraryText);
    const qsizetype common = comparison.shorterLength();
    // Read through const data: the received bytes are shared with the caller's, and a write
    // access would copy them.
    const char *const receivedBytes = comparison.received.constData();
    const char *const libraryBytes = comparison.library.constData();
    for (qsizetype i = 0; i < common; ++i) {
        if (receivedBytes[i] == libraryBytes[i]) {
            ++comparison.equalCount;
            continue;
        }
        ++comparison.differingCount;
        if (comparison.firstDifferences.size() < IrComparison::listedPositions)
            comparison.firstDifferences.append(i);
    }
    return comparison;
}

IrComparison compareReceiveBoxText(QStringView boxText, const QByteArray &libraryText)
{
    // Spaces around the code, as TrimSpaces takes them: each is one character here as in GBK.
    qsizetype begin = 0;
    qsizetype end = boxText.size();
    while (begin < end && gbk::isSpace(boxText[begin]))
        ++begin;
    while (end > begin && gbk::isSpace(boxText[end - 1]))
        --end;
    const QStringView code = boxText.sliced(begin, end - begin);
    const qsizetype read = code.size() - code.size() % 2;
    const CodeScan scan = scanCode(code.first(read));
    if (!scan.plain || (read < code.size() && !isPlain(code.back().unicode()))) {
        // Line breaks and characters beyond ASCII take their GBK bytes; rare in a code, so the
        // whole text is converted.
        IrComparison comparison =
            compareIrTexts(gbk::TrimSpaces(gbk::fromEditorText(boxText.toString())), libraryText);
        const qsizetype kept = qMax(comparison.library.size(), IrComparison::keptBytes);
        if (comparison.received.size() > kept)
            comparison.received.truncate(kept);
        return comparison;
    }
    // One byte per character: only the start that the comparison looks at is decoded.
    const qsizetype receivedLength = read / 2;
    const qsizetype kept =
        qMin(receivedLength, qMax(libraryText.size() / 2, IrComparison::keptBytes));
    IrComparison comparison = compareIrTexts(code.first(2 * kept).toLatin1(), libraryText);
    comparison.receivedLength = receivedLength;
    comparison.receivedFlaws = HexTextFlaws{scan.nonHex, code.size() % 2 != 0};
    return comparison;
}

IrDifference classify(const IrComparison &comparison)
{
    const bool receivedEmpty = comparison.receivedLength == 0;
    const bool libraryEmpty = comparison.library.isEmpty();
    if (receivedEmpty && libraryEmpty)
        return IrDifference::BothEmpty;
    if (receivedEmpty)
        return IrDifference::ReceivedEmpty;
    if (libraryEmpty)
        return IrDifference::LibraryEmpty;
    if (comparison.identical())
        return IrDifference::Identical;
    if (isMuchShorter(comparison.receivedLength, comparison.library.size()))
        return IrDifference::ReceivedMuchShorter;
    if (isMuchShorter(comparison.library.size(), comparison.receivedLength))
        return IrDifference::LibraryMuchShorter;
    return isSlight(comparison) ? IrDifference::Slight : IrDifference::Large;
}

QString permilleText(int permille)
{
    return QStringLiteral("%1.%2%").arg(permille / 10).arg(permille % 10);
}

bool looksCutOff(const IrComparison &comparison)
{
    const IrDifference difference = classify(comparison);
    if (difference != IrDifference::ReceivedMuchShorter &&
        difference != IrDifference::LibraryMuchShorter) {
        return false;
    }
    return comparison.differingCount <= cutOffDifferences(comparison.shorterLength());
}

bool mayBeAlike(qsizetype receivedLength, qsizetype libraryLength)
{
    const qsizetype shorter = qMin(receivedLength, libraryLength);
    const qsizetype longer = qMax(receivedLength, libraryLength);
    if (shorter == 0)
        return false;
    return longer - shorter <= fewBytesOf(longer) || isMuchShorter(shorter, longer);
}

bool mayBeAlike(const ReceivedCode &received, const QByteArray &libraryText)
{
    // HexTextToBytes reads every pair of characters as a byte.
    const qsizetype receivedLength = received.bytes.size();
    const qsizetype libraryLength = libraryText.size() / 2;
    if (!mayBeAlike(receivedLength, libraryLength))
        return false;
    const qsizetype shorter = qMin(receivedLength, libraryLength);
    const qsizetype longer = qMax(receivedLength, libraryLength);
    // A much shorter code must be a cut-off start; codes of near lengths must differ in a few
    // bytes, the length gap counted among them.
    const qsizetype allowed = isMuchShorter(shorter, longer)
                                  ? cutOffDifferences(shorter)
                                  : fewBytesOf(longer) - (longer - shorter);
    const char *const bytes = received.bytes.constData();
    const char *const text = libraryText.constData();
    qsizetype differing = 0;
    for (qsizetype i = 0; i < shorter; ++i) {
        if (hexPairByte(text[2 * i], text[2 * i + 1]) != bytes[i] && ++differing > allowed)
            return false;
    }
    return true;
}

IrComparisonReport describeComparison(const IrComparison &comparison, const QByteArray &keyName)
{
    IrComparisonReport report;
    report.verdict = verdictText(comparison);

    report.figures.append(QStringLiteral("接收框：%1 个字节").arg(comparison.receivedLength));
    // One pass over both: a key name may hold "%2" itself.
    report.figures.append(
        QStringLiteral("码库【%1】：%2 个字节")
            .arg(gbk::toUnicode(keyName), QString::number(comparison.library.size())));
    if (comparison.shorterLength() > 0) {
        if (const qsizetype gap = comparison.longerLength() - comparison.shorterLength(); gap > 0)
            report.figures.append(QStringLiteral("长度相差：%1 个字节").arg(gap));
        if (comparison.differingCount > 0) {
            report.figures.append(QStringLiteral("不同的字节：%1 个（%2）")
                                      .arg(comparison.differingCount)
                                      .arg(positionList(comparison)));
        } else if (!comparison.identical()) {
            report.figures.append(
                QStringLiteral("前 %1 个字节两边相同").arg(comparison.shorterLength()));
        }
        report.figures.append(QStringLiteral("相同的字节：") +
                              permilleText(comparison.equalPermille()));
    }

    report.warnings = flawWarnings(comparison.receivedFlaws, QStringLiteral("接收框的红外码"));
    report.warnings += flawWarnings(comparison.libraryFlaws, QStringLiteral("码库中的红外码"));
    return report;
}

} // namespace lumetra
