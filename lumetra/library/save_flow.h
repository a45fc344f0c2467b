#pragma once

// Saving a file through the dialogs, as 保存 of the code library and of the traffic log do it:
// the file dialog, the caller's suffix rule, the question before replacing a file, the bytes
// written whole, and the message when they cannot be.

#include "library/user_dialogs.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumetra {

// A kind of file the tool saves.
struct SavedFileKind
{
    UserDialogs::FileFilter filter;
    // The file written for the path chosen in the dialog: the kind's suffix rule.
    QString (*targetPath)(const QString &chosen) = nullptr;
};

struct SaveOutcome
{
    enum class Status { Written, Cancelled, Failed };

    Status status = Status::Cancelled;
    // The file the chosen path stands for: written, not to be replaced, or not writable; empty
    // when the file dialog was cancelled.
    QString path;
};

// Runs the save. lastPath is the dialog's initial name and takes the chosen path as soon as
// one is chosen, so that the next dialog opens with it whatever came after. content is asked
// for once the file is settled, so that it holds what there is to save after the dialogs.
SaveOutcome saveThroughDialogs(UserDialogs &dialogs, const SavedFileKind &kind, QString &lastPath,
                               const std::function<QByteArray()> &content);

} // namespace lumetra
