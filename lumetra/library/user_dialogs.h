#pragma once

// The tool's message boxes and file dialog (the library's with its lookups and 最近打开, the
// traffic log's 保存, the main window's offer of a recovered library), behind an interface so
// that a test can answer them without a person.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace lumetra {

class UserDialogs
{
public:
    enum class Icon { None, Warning, Information };
    enum class Buttons { Ok, OkCancel };
    enum class Answer { Ok, Cancel };
    enum class FileMode { Open, Save };

    // One entry of a file dialog's filter: the text the user sees and the pattern it stands for.
    struct FileFilter
    {
        QString description;
        QString pattern;
    };

    virtual ~UserDialogs() = default;

    // A modal message box; anything but OK (closing it, Esc) is Cancel.
    virtual Answer showMessage(const QString &text, const QString &title, Icon icon,
                               Buttons buttons) = 0;

    // A modal message box with buttons of its own texts, the first one the default; the index
    // of the button pressed. Closing the box or Esc counts as the button escapeButton.
    virtual int ask(const QString &text, const QString &title, Icon icon,
                    const QStringList &buttons, int escapeButton) = 0;

    // The file dialog, opened with initialPath as its file name; the chosen full path, or
    // nothing when the user cancels.
    virtual std::optional<QString> chooseFile(FileMode mode, const FileFilter &filter,
                                              const QString &initialPath) = 0;
};

// QMessageBox, and one QFileDialog for every open and save.
std::shared_ptr<UserDialogs> makeDesktopDialogs();

} // namespace lumetra
