#pragma once

#include "builder/command_explainer.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace cordanex {

// Shows one line of command text field by field (bytes, field, meaning), or the message
// saying why it cannot be read, and hands the command's form back on 套用到表单. It is shown
// without blocking, so that the user can go on picking lines in the output box. The line can
// be mended in the dialog: every edit is explained again, and 套用到表单 takes the line as
// edited.
class ExplainDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExplainDialog(QWidget *parent = nullptr);

    // Puts the line (as the output box shows it) into the dialog and explains it.
    void explainLine(const QString &line);

signals:
    // The user asked for the form that writes the explained command.
    void applyRequested(const cordanex::CommandForm &form);
    // The table and the message show a new explanation.
    void explanationShown();

private:
    void explainEditedLine();
    void showExplanation(const CommandExplanation &explanation);
    void applyForm();

    QLineEdit *m_explainedLine = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QTableWidget *m_fieldTable = nullptr;
    QLabel *m_notesLabel = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    // Edits wait for the end of the event-loop turn: a paste that edits the line several times
    // is explained once.
    QTimer *m_explainTimer = nullptr;
    std::optional<CommandForm> m_form;
};

} // namespace cordanex
