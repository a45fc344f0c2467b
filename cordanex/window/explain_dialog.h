#pragma once

#include "builder/command_explainer.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace cordanex {

// Shows one line of command text field by field (bytes, field, meaning), or the message
// saying why it cannot be read, and hands the command's form back on 套用到表单. It is shown
// without blocking, so that the user can go on picking lines in the output box.
class ExplainDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExplainDialog(QWidget *parent = nullptr);

    // Fills the dialog for the line (as the output box shows it) and what it was read as.
    void showExplanation(const QString &line, const CommandExplanation &explanation);

signals:
    // The user asked for the form that writes the explained command.
    void applyRequested(const cordanex::CommandForm &form);

private:
    void applyForm();

    QLineEdit *m_explainedLine = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QTableWidget *m_fieldTable = nullptr;
    QLabel *m_notesLabel = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    std::optional<CommandForm> m_form;
};

} // namespace cordanex
