/*
 * Collects the key names and options, then runs a BatchLearning session whose steps act on the
 * main window's controls through WindowLearningSteps. The session's changed signal drives
 * showSession(), which sets which controls are enabled and the prompt and detail texts. Edits to
 * the receive box and loss of the link are passed into the session. m_steps must be declared
 * before m_session, because the session is built from *m_steps.
 */
#include "window/batch_learn_window.h"

#include "codec/channel_panel.h"
#include "codec/channel_send.h"
#include "desktop/gbk_text_entry.h"
#include "gbk/gbk_text.h"
#include "library/library_panel.h"
#include "link/host_link.h"
#include "link/host_protocol.h"
#include "link/key_name_list.h"
#include "link/receive_panel.h"
#include "link/receive_view.h"
#include "window/beside_main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace lumetra {

namespace {

// The session's steps as the main window's own controls run them.
class WindowLearningSteps final : public BatchLearningSteps
{
public:
    // The bindings are copied pointer by pointer and not owned; the controls they point to must
    // outlive this object, because every step dereferences them.
    explicit WindowLearningSteps(const BatchLearnBindings &bindings)
        : m_bound(bindings)
    {}

    bool isConnected() const override
    {
        // Any state other than Connected counts as not connected.
        return m_bound.link->state() == HostLink::State::Connected;
    }
    void startLearning() override { m_bound.receivePanel->startLearning(); }
    void stopLearning() override { m_bound.receivePanel->stopLearning(); }
    QByteArray receivedText() const override { return m_bound.receivePanel->receivedText(); }
    void showInReceiveBox(const QByteArray &text) override
    {
        // The session works in GBK bytes; the box gets them converted to editor text.
        m_bound.receiveBox->setPlainText(gbk::toEditorText(text));
    }
    bool addToLibrary(const QByteArray &keyName) override
    {
        return m_bound.library->addReceivedAs(keyName);
    }
    void testSend(int channel, const QByteArray &irData) override
    {
        m_bound.channels->sendTestCode(channel, irData);
    }

private:
    BatchLearnBindings m_bound;
};

// Each name is converted from GBK and the names are joined with the Chinese enumeration comma, for
// the summary.
QString joinedNames(const QList<QByteArray> &names)
{
    QStringList shown;
    for (const QByteArray &name : names)
        shown.append(gbk::toUnicode(name));
    return shown.join(QStringLiteral("、"));
}

QPushButton *makeButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// m_session is constructed from *m_steps, which is valid only because m_steps is declared first
// and so is constructed first.
BatchLearnWindow::BatchLearnWindow(const BatchLearnBindings &bindings, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_steps(std::make_unique<WindowLearningSteps>(bindings))
    , m_session(std::make_unique<BatchLearning>(*m_steps))
{
    setObjectName(objectNameOfWindow);
    setWindowTitle(QStringLiteral("批量学习"));
    buildLayout();

    // Every change in the session redraws the whole state of the window.
    connect(m_session.get(), &BatchLearning::changed, this, &BatchLearnWindow::showSession);
    ReceiveView *box = bindings.receiveBox;
    // The session is the context object, so these lambdas stop firing once the session is
    // destroyed. The session is told only whether the box is now empty.
    connect(box, &ReceiveView::textChanged, m_session.get(),
            [this, box] { m_session->noteReceiveBoxChanged(box->toPlainText().isEmpty()); });
    connect(box, &ReceiveView::textEdited, m_session.get(),
            [this, box] { m_session->noteReceiveBoxEdited(box->toPlainText().isEmpty()); });
    // Only a drop out of Connected is reported; a later reconnect does not resume the session.
    connect(bindings.link, &HostLink::stateChanged, m_session.get(), [this](HostLink::State state) {
        if (state != HostLink::State::Connected)
            m_session->noteLinkLost();
    });
    // Shows the idle state before the session has emitted anything.
    showSession();
}

BatchLearnWindow::~BatchLearnWindow() = default;

void BatchLearnWindow::buildLayout()
{
    // A menu rather than a list: a list fills the box anew at every arrow key that passes a
    // device on the way to the one wanted.
    m_templateButton =
        makeButton(QStringLiteral("按模板填写(&M)"), QStringLiteral("templateButton"), this);
    // As a child of the button, the menu is destroyed with it.
    m_templateMenu = new QMenu(m_templateButton);
    m_templateMenu->setObjectName(QStringLiteral("templateMenu"));
    // Each action captures the index, not the template, and fillFromTemplate() checks that index
    // again.
    for (qsizetype i = 0; i < keyTemplates().size(); ++i) {
        m_templateMenu->addAction(keyTemplates().at(i).device, this,
                                  [this, i] { fillFromTemplate(int(i)); });
    }
    connect(m_templateButton, &QPushButton::clicked, this, [this] {
        // Pops up at the button's bottom-left corner, mapped to screen coordinates.
        m_templateMenu->popup(m_templateButton->mapToGlobal(QPoint(0, m_templateButton->height())));
    });

    auto *namesLabel = new QLabel(QStringLiteral("要学习的按键，每行一个(&N)："), this);
    auto *namesBox = new desktop::GbkPlainTextEdit(this);
    // Tab moves the focus instead of inserting a tab character into a name.
    namesBox->setTabChangesFocus(true);
    namesBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_namesBox = namesBox;
    m_namesBox->setObjectName(QStringLiteral("namesBox"));
    namesLabel->setBuddy(m_namesBox);
    // The label's text carries its mnemonic; a screen reader gets the words alone.
    m_namesBox->setAccessibleName(QStringLiteral("要学习的按键"));

    m_twiceBox = new QCheckBox(QStringLiteral("每个按键学习两次(&W)"), this);
    m_twiceBox->setObjectName(QStringLiteral("learnTwiceBox"));
    m_testSendBox = new QCheckBox(QStringLiteral("学习后从(&F)"), this);
    m_testSendBox->setObjectName(QStringLiteral("testSendBox"));
    // The box's own text is the start of a sentence that the channel list and a label end.
    m_testSendBox->setAccessibleName(QStringLiteral("学习后从所选通道试发"));
    m_channelBox = new QComboBox(this);
    m_channelBox->setObjectName(QStringLiteral("testChannelBox"));
    // The item data is the channel number, 1 to channelCount, read back by startSession(); 0 is
    // kept free to mean no test send.
    for (int channel = 1; channel <= protocol::channelCount; ++channel)
        m_channelBox->addItem(QStringLiteral("IR%1").arg(channel), channel);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("promptLabel"));
    m_prompt->setWordWrap(true);
    QFont large = m_prompt->font();
    large.setPixelSize(18);
    large.setBold(true);
    m_prompt->setFont(large);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("detailLabel"));
    m_detail->setWordWrap(true);
    // Room for three lines is kept even while the detail is empty.
    m_detail->setMinimumHeight(3 * m_detail->fontMetrics().lineSpacing());
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_startButton = makeButton(QStringLiteral("开始(&S)"), QStringLiteral("startButton"), this);
    m_addButton = makeButton(QStringLiteral("加入(&A)"), QStringLiteral("addButton"), this);
    m_addButton->setToolTip(QStringLiteral("加入码库（Enter）"));
    m_relearnButton = makeButton(QStringLiteral("重学(&R)"), QStringLiteral("relearnButton"), this);
    m_skipButton = makeButton(QStringLiteral("跳过(&K)"), QStringLiteral("skipButton"), this);
    m_stopButton = makeButton(QStringLiteral("停止(&T)"), QStringLiteral("stopButton"), this);
    connect(m_startButton, &QPushButton::clicked, this, &BatchLearnWindow::startSession);
    // The session handles add, relearn, skip and stop directly; only Start goes through the
    // window, which gathers the names and options.
    connect(m_addButton, &QPushButton::clicked, m_session.get(), &BatchLearning::add);
    connect(m_relearnButton, &QPushButton::clicked, m_session.get(), &BatchLearning::relearn);
    connect(m_skipButton, &QPushButton::clicked, m_session.get(), &BatchLearning::skip);
    connect(m_stopButton, &QPushButton::clicked, m_session.get(), &BatchLearning::stop);

    auto *namesRow = new QHBoxLayout;
    namesRow->addWidget(namesLabel, 1);
    namesRow->addWidget(m_templateButton);
    // On the accessibility bus a list is named by its label.
    auto *testSendLabel = new QLabel(QStringLiteral("试发"), this);
    testSendLabel->setBuddy(m_channelBox);
    auto *testSendRow = new QHBoxLayout;
    testSendRow->setSpacing(4);
    testSendRow->addWidget(m_testSendBox);
    testSendRow->addWidget(m_channelBox);
    testSendRow->addWidget(testSendLabel);
    testSendRow->addStretch();
    auto *rule = new QFrame(this);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button :
         {m_startButton, m_addButton, m_relearnButton, m_skipButton, m_stopButton})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(namesRow);
    // The stretch factor gives any extra height to the names box.
    layout->addWidget(m_namesBox, 1);
    layout->addWidget(m_twiceBox);
    layout->addLayout(testSendRow);
    layout->addWidget(rule);
    layout->addWidget(m_prompt);
    layout->addWidget(m_detail);
    layout->addLayout(buttons);
    resize(380, 500);
    m_namesBox->setFocus();

    // The tool's look gives a disabled control the colours of an enabled one; here the buttons
    // change with every step, and the ones that cannot be used must look it.
    QPalette look = palette();
    // Disabled text takes the Active group's Dark colour, while the rest of the palette stays as
    // the application set it.
    const QColor greyed = look.color(QPalette::Active, QPalette::Dark);
    for (const QPalette::ColorRole role :
         {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        look.setColor(QPalette::Disabled, role, greyed);
    setPalette(look);
}

void BatchLearnWindow::fillFromTemplate(int index)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= keyTemplates().size())
        return;
    // Selecting the whole document and inserting over it makes one undoable edit, and the box
    // stays editable.
    QTextCursor cursor(m_namesBox->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(keyTemplates().at(index).keys.join(QLatin1Char('\n')));
}

void BatchLearnWindow::startSession()
{
    BatchLearningOptions options;
    options.learnTwice = m_twiceBox->isChecked();
    // 0 when unticked; detailText() mentions a test send only for a channel above 0.
    options.testChannel = m_testSendBox->isChecked() ? m_channelBox->currentData().toInt() : 0;
    // The editor text is converted to GBK bytes first and only then split into names.
    const QList<QByteArray> names =
        keyNamesFromText(gbk::fromEditorText(m_namesBox->toPlainText()));
    switch (m_session->start(names, options)) {
    case BatchLearning::Refusal::None:
        m_refusal.clear();
        break;
    // It returns without redrawing, so the previous refusal text stays.
    case BatchLearning::Refusal::AlreadyRunning: // 开始 is disabled meanwhile
        return;
    case BatchLearning::Refusal::NotConnected:
        m_refusal = QStringLiteral("请先连接主机：主窗口的连接按钮显示“断 开”后才能开始。");
        break;
    case BatchLearning::Refusal::NoNames:
        m_refusal = QStringLiteral("请先填写要学习的按键名称，每行一个。");
        break;
    }
    // The refusal is stored before this redraw so that promptText() can show it.
    showSession();
}

// The controls follow the session: the names and options are the session's while it runs.
void BatchLearnWindow::showSession()
{
    const bool running = m_session->isRunning();
    // Read-only rather than disabled, so the names stay selectable and copyable while the session
    // runs.
    m_namesBox->setReadOnly(running);
    for (QWidget *setting : std::initializer_list<QWidget *>{m_templateButton, m_twiceBox,
                                                             m_testSendBox, m_channelBox})
        setting->setEnabled(!running);
    m_startButton->setEnabled(!running);
    // Add is enabled only in the Captured phase; keyPressEvent() uses the same state to decide
    // whether Enter does anything.
    m_addButton->setEnabled(m_session->phase() == BatchLearning::Phase::Captured);
    m_relearnButton->setEnabled(running);
    m_skipButton->setEnabled(running);
    m_stopButton->setEnabled(running);
    m_prompt->setText(promptText());
    m_detail->setText(detailText());
}

QString BatchLearnWindow::promptText() const
{
    const QString name = gbk::toUnicode(m_session->currentName());
    switch (m_session->phase()) {
    case BatchLearning::Phase::Idle:
        break;
    case BatchLearning::Phase::WaitingForKey:
        // Press number 1 gets the first-press wording; any other number asks for the key again.
        return m_session->pressNumber() == 1
                   ? QStringLiteral("请按遥控器上的【%1】键").arg(name)
                   : QStringLiteral("请再按一次遥控器上的【%1】键").arg(name);
    case BatchLearning::Phase::Settling:
        return QStringLiteral("正在接收【%1】键的红外码…").arg(name);
    case BatchLearning::Phase::Captured:
        return QStringLiteral("已学到【%1】键").arg(name);
    case BatchLearning::Phase::Finished:
        switch (m_session->ending()) {
        case BatchLearning::Ending::Stopped:
            return QStringLiteral("批量学习已停止");
        case BatchLearning::Ending::LinkLost:
            return QStringLiteral("连接已断开，批量学习已结束");
        // Any ending other than Stopped or LinkLost gets the completed text.
        default:
            return QStringLiteral("批量学习完成");
        }
    }
    // The Idle phase falls through to here: the last refusal if there is one, otherwise the
    // starting instruction.
    return m_refusal.isEmpty() ? QStringLiteral("填好要学习的按键，连接主机后点击“开始”。")
                               : m_refusal;
}

QString BatchLearnWindow::detailText() const
{
    const BatchLearning::Phase phase = m_session->phase();
    if (phase == BatchLearning::Phase::Finished)
        return summaryText();
    // A session that is neither running nor finished shows no detail.
    if (!m_session->isRunning())
        return QString();
    // The position is 0-based and shown 1-based; for example position 2 of 5 names reads 第 3 个，共 5
    // 个.
    QString detail = QStringLiteral("第 %1 个，共 %2 个。")
                         .arg(m_session->position() + 1)
                         .arg(m_session->nameCount());
    if (phase == BatchLearning::Phase::Captured) {
        const QByteArray &text = m_session->capturedText();
        // The first number is the captured text's length in characters. The byte count is half the
        // length after gbk::TrimSpaces, at two characters per byte, so a trimmed length of 6 gives
        // 3.
        detail += QStringLiteral("红外长度 %1（%2 个字节）。按 Enter 加入码库，或重学、跳过。")
                      .arg(text.size())
                      .arg(gbk::TrimSpaces(text).size() / 2);
        if (const int channel = m_session->options().testChannel; channel > 0)
            detail += QStringLiteral("已从 IR%1 试发。").arg(channel);
    } else if (!m_session->mismatch().isEmpty()) {
        detail += m_session->mismatch();
    }
    return detail;
}

QString BatchLearnWindow::summaryText() const
{
    QString summary = QStringLiteral("学会 %1 个按键").arg(m_session->learned().size());
    const QList<QByteArray> &skipped = m_session->skipped();
    summary +=
        skipped.isEmpty()
            ? QStringLiteral("，没有跳过的按键。")
            : QStringLiteral("，跳过 %1 个：%2。").arg(skipped.size()).arg(joinedNames(skipped));
    // The names the session never reached are listed only when there are any.
    if (const QList<QByteArray> rest = m_session->notReached(); !rest.isEmpty()) {
        summary += QStringLiteral("未学习 %1 个：%2。").arg(rest.size()).arg(joinedNames(rest));
    }
    return summary;
}

// Enter is 加入 wherever the focus is, except in the names box while it can be edited, where it
// ends a line. Esc closes the window, stopping a session first.
void BatchLearnWindow::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter carries KeypadModifier, so it counts as plain too.
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // The window gets a key only when the focused control ignores it: an editable names box takes
    // Enter itself, while a read-only one passes it on. Plain Enter is consumed here even when Add
    // is disabled.
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (m_addButton->isEnabled())
            m_addButton->click();
        return;
    }
    // Closing leads to closeEvent(), which stops the session.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BatchLearnWindow::closeEvent(QCloseEvent *event)
{
    // Called on every close, whether or not a session is running.
    m_session->stop();
    QWidget::closeEvent(event);
}

void BatchLearnWindow::showEvent(QShowEvent *event)
{
    // Beside the main window the first time; later where the user left it.
    if (!std::exchange(m_placed, true))
        placeBesideMainWindow(this);
    QWidget::showEvent(event);
}

} // namespace lumetra
