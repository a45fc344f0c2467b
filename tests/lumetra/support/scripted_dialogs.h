#pragma once

// The library's message boxes and file dialog answered without a person, for the window tests
// and the benchmarks.

#include "library/user_dialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace lumetra::test {

// Answers the window's message boxes and file dialogs from a script and records what was asked.
// A question that the script did not foresee is answered with Cancel.
class ScriptedDialogs final : public UserDialogs
{
public:
    struct Message
    {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };
    struct FileRequest
    {
        FileMode mode;
        FileFilter filter;
        QString initialPath;
    };

    Answer showMessage(const QString &text, const QString &title, Icon icon,
                       Buttons buttons) override
    {
        messages.push_back({text, title, icon, buttons});
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<QString> chooseFile(FileMode mode, const FileFilter &filter,
                                      const QString &initialPath) override
    {
        fileRequests.push_back({mode, filter, initialPath});
        if (chosenFiles.empty())
            return std::nullopt;
        const std::optional<QString> chosen = chosenFiles.front();
        chosenFiles.pop_front();
        return chosen;
    }

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> chosenFiles;
    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
};

} // namespace lumetra::test
