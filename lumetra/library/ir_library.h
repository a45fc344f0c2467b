#pragma once

// The IR code library's rules, apart from the list and the message boxes: which message a
// button's checks end with, in their order, and what the new or changed entry holds. The panel
// maps a result onto its message box and its rows.

#include "library/ir_database.h"

#include <QByteArray>
#include <QString>

namespace lumetra {

// The message a check ends an action with.
enum class LibraryMessage {
    None,        // the checks passed
    LearnFirst,  // the receive box is empty
    BadIrData,   // the receive box's text has an odd length
    NoLibrary,   // the list has no rows
    NoSelection, // no row is selected
};

struct LibraryMessageText
{
    QString text;
    QString title;
};

// The box's text and title; every one of them has the warning icon and an OK button alone.
LibraryMessageText libraryMessageText(LibraryMessage message);

// The even-length test of the receive box's whole text (GBK bytes, CR LF line breaks,
// untrimmed): spaces and line breaks count.
bool hasEvenLength(const QByteArray &receivedText);

// 加入码库: the receive box must hold something, of even length.
LibraryMessage checkAddToLibrary(const QByteArray &receivedText);

// The entry 加入码库 appends: the key name trimmed, the length of the untrimmed receive box's
// text, the IR data trimmed.
IrCodeEntry newLibraryEntry(const QByteArray &keyNameText, const QByteArray &receivedText);

// 替换选中: the receive box must hold something; then the list needs rows and a selected row
// (selectedRow is -1 without one); then the even-length test.
LibraryMessage checkReplaceSelected(const QByteArray &receivedText, int rowCount, int selectedRow);

// The question 替换选中 asks before changing the row named keyName (GBK).
QByteArray replaceQuestion(const QByteArray &keyName);

// The row after 替换选中: its key name stays; its length and data come from the receive box as
// 加入码库 takes them.
IrCodeEntry replacedEntry(const IrCodeEntry &row, const QByteArray &receivedText);

// 修改按键: the list needs rows and a selected row. The new key name is the box's text as typed.
LibraryMessage checkRenameKey(int rowCount, int selectedRow);

// 与接收框比较: the receive box must hold a code once trimmed as 加入码库 trims it (spaces alone
// are none), then the list needs rows and a selected row, as 替换选中 checks them. An odd length
// is no obstacle: the comparison says what it did with the last digit.
LibraryMessage checkCompareWithReceived(const QByteArray &receivedText, int rowCount,
                                        int selectedRow);

} // namespace lumetra
