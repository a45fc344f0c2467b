#pragma once

// The window 批量学习 (Ctrl+L, or 批量学习… in the library list's menu): the names of the keys to
// learn, one a line, filled from a device's template or typed; the two options; and the buttons
// that drive a BatchLearning session through the main window's link, receive box, library and
// channel buttons.

#include "link/batch_learning.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace lumetra {

class ChannelPanel;
class HostLink;
class LibraryPanel;
class ReceivePanel;
class ReceiveView;

// The parts of the main window a session goes through; the window owns none of them.
struct BatchLearnBindings
{
    HostLink *link = nullptr;
    ReceivePanel *receivePanel = nullptr;
    ReceiveView *receiveBox = nullptr;
    LibraryPanel *library = nullptr;
    ChannelPanel *channels = nullptr;
};

class BatchLearnWindow : public QWidget
{
    Q_OBJECT

public:
    BatchLearnWindow(const BatchLearnBindings &bindings, QWidget *parent = nullptr);
    ~BatchLearnWindow() override;

    BatchLearning *session() const { return m_session.get(); }

    static inline const QString objectNameOfWindow = QStringLiteral("batchLearnWindow");

public slots:
    // 开始: the names as the box holds them, with the options as ticked.
    void startSession();
    // Replaces the names with a template's keys, as one edit of the box (Ctrl+Z takes it back).
    void fillFromTemplate(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void showSession();
    QString promptText() const;
    QString detailText() const;
    QString summaryText() const;

    std::unique_ptr<BatchLearningSteps> m_steps;
    std::unique_ptr<BatchLearning> m_session;
    QPushButton *m_templateButton = nullptr;
    QMenu *m_templateMenu = nullptr; // a child of the button
    QPlainTextEdit *m_namesBox = nullptr;
    QCheckBox *m_twiceBox = nullptr;
    QCheckBox *m_testSendBox = nullptr;
    QComboBox *m_channelBox = nullptr;
    QLabel *m_prompt = nullptr;
    QLabel *m_detail = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_relearnButton = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    // Why the last 开始 started nothing, until the next one.
    QString m_refusal;
    bool m_placed = false;
};

} // namespace lumetra
