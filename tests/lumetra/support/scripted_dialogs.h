#pragma once

// The library's message boxes and file dialog answered without a person, for the window tests
// and the benchmarks.

#include "library/user_dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lumetra::test {

// Answers the window's message boxes and file dialogs from a script and records what was asked.
// A question that the script did not foresee is answered with Cancel (its escape button).
class ScriptedDialogs final : public UserDialogs
{
public:
    struct Message
    {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        // The buttons of ask(), empty for showMessage().
        QStringList choices;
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
        messages.push_back({text, title, icon, buttons, {}});
        runWhileOpen();
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int ask(const QString &text, const QString &title, Icon icon, const QStringList &buttons,
            int escapeButton) override
    {
        messages.push_back({text, title, icon, Buttons::Ok, buttons});
        runWhileOpen();
        if (choices.empty())
            return escapeButton;
        const int choice = choices.front();
        choices.pop_front();
        return choice;
    }

    std::optional<QString> chooseFile(FileMode mode, const FileFilter &filter,
                                      const QString &initialPath) override
    {
        fileRequests.push_back({mode, filter, initialPath});
        runWhileOpen();
        if (chosenFiles.empty())
            return std::nullopt;
        const std::optional<QString> chosen = chosenFiles.front();
        chosenFiles.pop_front();
        return chosen;
    }

    std::deque<Answer> answers;
    // The index of the button ask() answers with.
    std::deque<int> choices;
    std::deque<std::optional<QString>> chosenFiles;
    // Runs once, while the next dialog of any kind is open: what may happen meanwhile.
    std::function<void()> whileNextDialogOpen;
    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;

private:
    void runWhileOpen()
    {
        if (const std::function<void()> happening = std::exchange(whileNextDialogOpen, nullptr))
            happening();
    }
};

} // namespace lumetra::test
