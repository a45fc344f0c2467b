#include "library/save_flow.h"

#include "library/library_texts.h"
#include "library/whole_file.h"

#include <QFileInfo>

namespace lumetra {

SaveOutcome saveThroughDialogs(UserDialogs &dialogs, const SavedFileKind &kind, QString &lastPath,
                               const std::function<QByteArray()> &content)
{
    using Status = SaveOutcome::Status;
    const std::optional<QString> chosen =
        dialogs.chooseFile(UserDialogs::FileMode::Save, kind.filter, lastPath);
    if (!chosen || chosen->isEmpty())
        return {};
    lastPath = *chosen;

    // The dialog does not ask before replacing a file, and the suffix rule may name an existing
    // file that the user typed without its suffix.
    const QString target = kind.targetPath(*chosen);
    if (QFileInfo(target).isFile() &&
        dialogs.showMessage(replaceFileQuestion(target), operationTitle(),
                            UserDialogs::Icon::Warning,
                            UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok) {
        return {Status::Cancelled, target};
    }
    if (!writeWholeFile(target, content())) {
        dialogs.showMessage(cannotSaveText(target), operationTitle(), UserDialogs::Icon::Warning,
                            UserDialogs::Buttons::Ok);
        return {Status::Failed, target};
    }
    return {Status::Written, target};
}

} // namespace lumetra
