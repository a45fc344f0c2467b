#pragma once

#include "builder/command_builder.h"
#include "window/batch_dialogs.h"

#include <QWidget>

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace cordanex {

class BatchWindow;
class ExplainDialog;

// The assistant's one window: the form at the top, the output box below it. The window only
// reads the form and writes the output box; the command text comes from BuildCommandText.
class AssistantWindow : public QWidget
{
    Q_OBJECT

public:
    // The client area; with a 3-pixel fixed frame and a 22-pixel caption bar the window is
    // 770 x 445 pixels outside.
    static constexpr QSize clientSize{764, 417};
    static constexpr QSize outerSize{770, 445};

    explicit AssistantWindow(QWidget *parent = nullptr);
    // The dialogs are those of the window 批量生成 (the file dialog and its questions).
    explicit AssistantWindow(std::shared_ptr<BatchDialogs> batchDialogs, QWidget *parent = nullptr);

    // The form as it stands: the code of each list's selected entry, the options and the
    // input box's text as GBK, also while the box is disabled.
    CommandForm ReadCommandForm() const;

    // Sets the form as a user would pick it, running the rules each pick runs, so that OK then
    // writes the command the form was read from (an explained command's form).
    void applyCommandForm(const CommandForm &form);

    // Explains the output box's selected text, or the line holding its caret, in the explain
    // dialog (解析命令 in the box's menu, Ctrl+E).
    void explainCommandAtCaret();

    // Opens the window 批量生成 (Ctrl+B, and 批量生成… in the output box's menu), which builds
    // its commands with this window's form.
    void openBatchWindow();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void FillDeviceIdList();
    void centreOnScreen();

    void ApplyPortRules();
    void ApplyRs485DeviceRules();
    void runCommandBuilder();
    void showCommandOutput(const CommandOutput &output);

    void installRedoKey();
    void installExplainCommand();
    void installBatchCommand();
    void showOutputMenu(const QPoint &pos);
    void explainLine(const QString &line);

    QComboBox *m_sendPortList = nullptr;
    QComboBox *m_baudList = nullptr;
    QComboBox *m_dataFormatList = nullptr;
    QComboBox *m_rs485DeviceList = nullptr;
    QComboBox *m_deviceIdList = nullptr;
    QButtonGroup *m_payloadModeGroup = nullptr;
    QRadioButton *m_hexOption = nullptr;
    QRadioButton *m_asciiOption = nullptr;
    QLineEdit *m_inputBox = nullptr;
    QCheckBox *m_lineBreakCheck = nullptr;
    QCheckBox *m_escapedFormCheck = nullptr;
    QPushButton *m_okButton = nullptr;
    QFrame *m_separatorLine = nullptr;
    QPlainTextEdit *m_outputBox = nullptr;
    QAction *m_explainAction = nullptr;
    ExplainDialog *m_explainDialog = nullptr; // created on the first explain
    QAction *m_batchAction = nullptr;
    std::shared_ptr<BatchDialogs> m_batchDialogs;
    BatchWindow *m_batchWindow = nullptr; // created when first opened
};

} // namespace cordanex
