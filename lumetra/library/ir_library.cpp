/*
 * Each library action (add, replace, rename, compare with the receive box) has a check that
 * returns a LibraryMessage, and libraryMessageText turns that value into the text and title a
 * message box shows. The checks put their tests in a set order, so when several problems hold,
 * only the first one is reported. Entry builders and the replace question produce GBK bytes that
 * go straight into the library rows.
 */
#include "library/ir_library.h"

#include "gbk/gbk_text.h"
#include "library/library_texts.h"

namespace lumetra {

namespace {

// No rows is tested before no selection, so an empty library reports NoLibrary even when
// selectedRow is -1.
LibraryMessage checkRowAndSelection(int rowCount, int selectedRow)
{
    if (rowCount == 0)
        return LibraryMessage::NoLibrary;
    if (selectedRow < 0)
        return LibraryMessage::NoSelection;
    return LibraryMessage::None;
}

} // namespace

LibraryMessageText libraryMessageText(LibraryMessage message)
{
    const QString friendly = friendlyTitle();
    const QString operation = operationTitle();
    switch (message) {
    case LibraryMessage::None:
        break;
    case LibraryMessage::LearnFirst:
        return {QStringLiteral("请先学习红外数据"), friendly};
    case LibraryMessage::BadIrData:
        return {QStringLiteral("红外数据错误，请重新录取。"), operation};
    case LibraryMessage::NoLibrary:
        return {QStringLiteral("请先建立红外数据库或者打开现有数据库"), friendly};
    case LibraryMessage::NoSelection:
        return {QStringLiteral("请先选中需要替换的遥控按钮"), friendly};
    }
    // None gives an empty text and title, as does any value outside the enum.
    return {};
}

// An integer parity test gives what a remainder of the length divided by 2.0 gives for every
// length a text can have.
bool hasEvenLength(const QByteArray &receivedText)
{
    return receivedText.size() % 2 == 0;
}

LibraryMessage checkAddToLibrary(const QByteArray &receivedText)
{
    if (receivedText.isEmpty())
        return LibraryMessage::LearnFirst;
    if (!hasEvenLength(receivedText))
        return LibraryMessage::BadIrData;
    return LibraryMessage::None;
}

IrCodeEntry newLibraryEntry(const QByteArray &keyNameText, const QByteArray &receivedText)
{
    return {gbk::TrimSpaces(keyNameText), QByteArray::number(receivedText.size()),
            gbk::TrimSpaces(receivedText)};
}

// A missing code is reported first, then the rows and the selection, and only then an odd length.
// For example, an odd-length code with nothing selected reports NoSelection.
LibraryMessage checkReplaceSelected(const QByteArray &receivedText, int rowCount, int selectedRow)
{
    if (receivedText.isEmpty())
        return LibraryMessage::LearnFirst;
    if (const LibraryMessage message = checkRowAndSelection(rowCount, selectedRow);
        message != LibraryMessage::None)
        return message;
    if (!hasEvenLength(receivedText))
        return LibraryMessage::BadIrData;
    return LibraryMessage::None;
}

QByteArray replaceQuestion(const QByteArray &keyName)
{
    // keyName is already GBK, so it goes between the two encoded halves unchanged.
    return gbk::fromUnicode(QStringLiteral("你确定需要替换按键【")) + keyName +
           gbk::fromUnicode(QStringLiteral("】的红外数据吗？"));
}

IrCodeEntry replacedEntry(const IrCodeEntry &row, const QByteArray &receivedText)
{
    // An empty key name is passed so that the length and data are built as a new entry's are; the
    // row's own name is then kept.
    IrCodeEntry entry = newLibraryEntry(QByteArray(), receivedText);
    entry.keyName = row.keyName;
    return entry;
}

LibraryMessage checkRenameKey(int rowCount, int selectedRow)
{
    return checkRowAndSelection(rowCount, selectedRow);
}

LibraryMessage checkCompareWithReceived(const QByteArray &receivedText, int rowCount,
                                        int selectedRow)
{
    // Unlike add and replace, a text of only spaces counts as not learned here. An odd length is
    // not refused, because describeComparison warns about it instead.
    if (gbk::TrimSpaces(receivedText).isEmpty())
        return LibraryMessage::LearnFirst;
    return checkRowAndSelection(rowCount, selectedRow);
}

} // namespace lumetra
