#pragma once

// The questions 批量生成 asks the user through dialogs, behind an interface so that tests answer
// them.

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace cordanex {

class BatchDialogs
{
public:
    virtual ~BatchDialogs() = default;

    // The save dialog for a CSV file, opened with suggestedPath; the chosen path, or nothing
    // when the user cancels. It does not ask before replacing a file.
    virtual std::optional<QString> chooseCsvFile(QWidget *parent, const QString &suggestedPath) = 0;

    // A question with OK and Cancel; true on OK.
    virtual bool confirm(QWidget *parent, const QString &question) = 0;

    // A warning with OK.
    virtual void warn(QWidget *parent, const QString &message) = 0;
};

// QFileDialog and QMessageBox.
std::shared_ptr<BatchDialogs> makeDesktopBatchDialogs();

} // namespace cordanex
