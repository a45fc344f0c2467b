#include "window/main_window.h"

#include "desktop/gbk_text_entry.h"
#include "gbk/gbk_text.h"
#include "library/library_list.h"
#include "library/library_texts.h"
#include "library/recovery_files.h"
#include "link/host_link.h"
#include "link/receive_view.h"
#include "window/app_look.h"
#include "window/control_names.h"
#include "window/help_text.h"
#include "window/ipv4_address_edit.h"
#include "window/saved_settings.h"
#include "window/start_geometry.h"
#include "window/status_bar_part.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <memory>

namespace lumetra {

namespace {

// The address a fresh installation offers: the usual factory address of a host on the LAN.
const QString initialHostAddress = QStringLiteral("192.168.1.100");

constexpr int statusBarHeight = 22;
constexpr int statusPart0Width = 200;

template<typename Widget>
Widget *place(Widget *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const char16_t *text, int left,
                        int top, int width, int height)
{
    return place(new QPushButton(QString::fromUtf16(text), parent), name, left, top, width, height);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const char16_t *text, int left, int top,
                  int width, int height)
{
    return place(new QLabel(QString::fromUtf16(text), parent), name, left, top, width, height);
}

// A single-line box: what reaches the settings file or a key name is one line of GBK text.
QLineEdit *makeCentredEdit(QWidget *parent, const QString &name, const char16_t *text, int left,
                           int top, int width, int height)
{
    auto *edit =
        place(new QLineEdit(QString::fromUtf16(text), parent), name, left, top, width, height);
    edit->setAlignment(Qt::AlignCenter);
    desktop::keepToGbkLine(edit);
    return edit;
}

QPlainTextEdit *makeTextBox(QWidget *parent, const QString &name, int left, int top, int width,
                            int height)
{
    auto *box = place(new desktop::GbkPlainTextEdit(parent), name, left, top, width, height);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next control, as everywhere else: a tab in a code is never meant.
    box->setTabChangesFocus(true);
    QFont font = box->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    box->setFont(font);
    return box;
}

QGroupBox *makeGroup(QWidget *parent, const QString &name, const char16_t *title, int left, int top,
                     int width, int height)
{
    return place(new QGroupBox(QString::fromUtf16(title), parent), name, left, top, width, height);
}

} // namespace

MainWindow::MainWindow(WindowServices services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_services(std::move(services))
{
    buildLayout();

    m_hostLink = std::make_unique<HostLink>(m_services.pinger, m_services.livenessPeriodMs, this);
    bindHostLink();

    // The panels of the learning, channel and library controls are bound here.
    m_receivePanel = std::make_unique<ReceivePanel>(
        *m_hostLink, m_receiveControls, m_channelMemory, m_statusOrder,
        [this](const QString &text, StatusOrder::Stamp cause) {
            setStatusTextCausedAt(text, cause);
        },
        this);
    m_channelPanel =
        std::make_unique<ChannelPanel>(*m_hostLink, m_channelControls, m_channelMemory, this);
    m_libraryControls.receiveBoxText = [this] {
        return m_receiveControls.receiveBox->toPlainText();
    };
    m_libraryPanel = std::make_unique<LibraryPanel>(m_libraryControls, m_services.dialogs, this);
    // The comparison window follows the receive box.
    connect(m_receiveControls.receiveBox, &ReceiveView::textChanged, m_libraryPanel.get(),
            &LibraryPanel::noteReceiveBoxChanged);
    m_libraryLookups = std::make_unique<LibraryLookups>(
        *m_libraryPanel, m_receiveControls.receiveBox, m_services.dialogs, this);
    m_recentMenu = std::make_unique<RecentMenu>(*m_libraryPanel, recentFilesPathOf(m_services),
                                                m_services.dialogs, this);
    installTrafficLogEntry();
    installBatchLearnEntry();
    desktop::installHelpKey(this, helpContent());

    runCreatedStep();
}

MainWindow::~MainWindow() = default;

void MainWindow::setStatusText(const QString &text)
{
    setStatusTextCausedAt(text, m_statusOrder.stamp());
}

void MainWindow::setStatusTextCausedAt(const QString &text, StatusOrder::Stamp cause)
{
    if (m_statusOrder.admit(cause))
        m_statusPart0->setText(text);
}

void MainWindow::buildLayout()
{
    setWindowTitle(QStringLiteral("Lumetra_V2.2"));
    setWindowIcon(applicationIcon());
    QFont dialogFont = font();
    dialogFont.setPixelSize(12);
    setFont(dialogFont);
    resize(designedWidth, designedHeight);

    buildConnectionGroup();
    buildLibraryFileGroup();
    buildLearningGroup();

    makeLabel(this, control::hintLabel,
              u"提示：将上面窗口收到的红外数据复制到下面发送框,点击从某路发送。", 3, 496, 373, 24);

    auto *copyCodeBox = place(new QCheckBox(QStringLiteral("复制中控码"), this),
                              control::copyCodeBox, 382, 499, 80, 16);
    copyCodeBox->setChecked(true);
    QPalette red = copyCodeBox->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    copyCodeBox->setPalette(red);
    m_channelControls.copyCodeBox = copyCodeBox;

    buildStatusBar();
}

void MainWindow::buildConnectionGroup()
{
    QGroupBox *group = makeGroup(this, control::connectionGroup, u"主机IP地址", 8, 16, 400, 64);
    makeLabel(group, control::addressLabel, u"IP地址", 8, 21, 48, 28);
    m_addressBox = place(new Ipv4AddressEdit(group), control::addressBox, 49, 22, 193, 26);
    m_addressBox->setAddress(initialHostAddress);
    for (int i = 0; i < 4; ++i)
        m_addressBox->field(i)->setAccessibleName(QStringLiteral("IP地址第%1段").arg(i + 1));
    QLabel *portLabel = makeLabel(group, control::portLabel, u"端口", 254, 19, 24, 28);
    m_portBox = makeCentredEdit(group, control::portBox, u"8081", 282, 21, 48, 24);
    // A label's buddy gives the box its name on the accessibility bus.
    portLabel->setBuddy(m_portBox);
    m_connectButton = makeButton(group, control::connectButton, u"连接", 333, 17, 64, 32);
    m_channelControls.connectButton = m_connectButton;
}

void MainWindow::buildLibraryFileGroup()
{
    QGroupBox *group = makeGroup(this, control::libraryFileGroup, u"遥控器", 408, 16, 306, 64);
    LibraryControls &library = m_libraryControls;
    library.openButton = makeButton(group, control::openButton, u"打开", 110, 16, 45, 34);
    library.saveButton = makeButton(group, control::saveButton, u"保存", 154, 16, 45, 34);

    // These sit on the window, over the group box drawn beneath them.
    QLabel *keyNameLabel = makeLabel(this, control::keyNameLabel, u"按键", 412, 32, 35, 40);
    library.keyNameBox = makeCentredEdit(this, control::keyNameBox, u"Power", 444, 34, 76, 32);
    keyNameLabel->setBuddy(library.keyNameBox);
    library.renameButton = makeButton(this, control::renameKeyButton, u"修改按键", 606, 32, 61, 34);
    library.deleteButton = makeButton(this, control::deleteButton, u"删除", 666, 32, 45, 34);

    library.list = place(new LibraryList(this), control::libraryList, 384, 96, 328, 400);
    library.list->setAccessibleName(QStringLiteral("码库列表"));
}

void MainWindow::buildLearningGroup()
{
    QGroupBox *group = makeGroup(this, control::learningGroup, u"", 8, 88, 376, 408);
    ReceiveControls &receive = m_receiveControls;
    receive.learnStartButton =
        makeButton(group, control::learnStartButton, u"进入学习", 2, 14, 64, 32);
    receive.learnStopButton =
        makeButton(group, control::learnStopButton, u"停止学习", 65, 14, 64, 32);
    receive.clearReceiveButton =
        makeButton(group, control::clearReceiveButton, u"清空接收", 129, 14, 64, 32);
    m_libraryControls.addButton =
        makeButton(group, control::addToLibraryButton, u"加入码库", 192, 14, 72, 32);
    m_libraryControls.replaceButton =
        makeButton(group, control::replaceSelectedButton, u"替换选中", 265, 14, 72, 32);
    receive.receiveBox = place(new ReceiveView(group), control::receiveBox, 5, 51, 363, 157);
    receive.receiveBox->setAccessibleName(QStringLiteral("接收框"));

    QLabel *rule = makeLabel(group, control::rule, u"", 0, 209, 488, 3);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    makeLabel(group, control::sendTestLabel, u"发送测试", 4, 216, 60, 32);
    static constexpr int channelLefts[] = {67, 104, 141, 178, 215, 252, 289, 324};
    for (std::size_t i = 0; i < m_channelControls.channelButtons.size(); ++i) {
        const QString caption = QStringLiteral("IR%1").arg(i + 1);
        m_channelControls.channelButtons[i] =
            place(new QPushButton(caption, group), control::channelButtons[i], channelLefts[i], 216,
                  36, 35);
    }
    QPlainTextEdit *sendBox = makeTextBox(group, control::sendBox, 4, 256, 363, 144);
    sendBox->setAccessibleName(QStringLiteral("发送框"));
    m_channelControls.sendBox = sendBox;
    m_libraryControls.sendBox = sendBox;
}

void MainWindow::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(control::statusBar);
    m_statusBar->setSizeGripEnabled(true);

    // Each part cuts a text too long for it and then shows the whole text as its tooltip.
    m_statusPart0 = new StatusBarPart(QStringLiteral("状态：软件准备就绪"), m_statusBar);
    m_statusPart0->setObjectName(control::statusPart0);
    m_statusPart1 = new StatusBarPart(
        QStringLiteral("学习操作：遥控器与接收头距离为2cm-6cm,面板灯亮表示进入学习状态,"
                       "学习成功后灯灭掉，软件收到数据后拿开遥控器。"),
        m_statusBar);
    m_statusPart1->setObjectName(control::statusPart1);
    // The parts' names are their texts, read out as they change; the description says which
    // part it is.
    m_statusBar->setAccessibleName(QStringLiteral("状态栏"));
    m_statusPart0->setAccessibleDescription(QStringLiteral("操作状态"));
    m_statusPart1->setAccessibleDescription(QStringLiteral("学习操作说明"));
    placeStatusBar();
}

void MainWindow::bindHostLink()
{
    // The link gets the host the boxes show whenever it changes, and never reads the boxes.
    handEndpointToLink();
    connect(m_addressBox, &Ipv4AddressEdit::addressChanged, this, &MainWindow::handEndpointToLink);
    connect(m_portBox, &QLineEdit::textChanged, this, &MainWindow::handEndpointToLink);
    connect(m_connectButton, &QPushButton::clicked, m_hostLink.get(), &HostLink::toggleConnection);
    connect(m_hostLink.get(), &HostLink::stateChanged, this, &MainWindow::showLinkState);
    connect(m_hostLink.get(), &HostLink::statusTextChanged, this, &MainWindow::setStatusText);
    showLinkState();
}

// The traffic log is reached through F12 and the status bar's right-click menu only, so the
// window keeps its controls and texts.
void MainWindow::installTrafficLogEntry()
{
    m_trafficLogAction = new QAction(QStringLiteral("通讯记录…"), this);
    m_trafficLogAction->setObjectName(QStringLiteral("trafficLogAction"));
    m_trafficLogAction->setShortcut(QKeySequence(Qt::Key_F12));
    m_trafficLogAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_trafficLogAction);
    connect(m_trafficLogAction, &QAction::triggered, this, &MainWindow::showTrafficLog);

    m_statusBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_statusBar, &QWidget::customContextMenuRequested, this,
            &MainWindow::showStatusBarMenu);
}

// Reached through Ctrl+L and the library list's menu only, so the window keeps its controls.
void MainWindow::installBatchLearnEntry()
{
    m_batchLearnAction = new QAction(QStringLiteral("批量学习…"), this);
    m_batchLearnAction->setObjectName(QStringLiteral("batchLearnAction"));
    m_batchLearnAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_batchLearnAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_batchLearnAction);
    connect(m_batchLearnAction, &QAction::triggered, this, &MainWindow::showBatchLearning);
    m_libraryPanel->menu()->addAction(m_batchLearnAction);
}

void MainWindow::showBatchLearning()
{
    if (!m_batchLearnWindow) {
        m_batchLearnWindow = std::make_unique<BatchLearnWindow>(
            BatchLearnBindings{m_hostLink.get(), m_receivePanel.get(), m_receiveControls.receiveBox,
                               m_libraryPanel.get(), m_channelPanel.get()},
            this);
    }
    m_batchLearnWindow->show();
    m_batchLearnWindow->raise();
    m_batchLearnWindow->activateWindow();
}

void MainWindow::showStatusBarMenu(const QPoint &pos)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("statusBarMenu"));
    menu.addAction(m_trafficLogAction);
    menu.exec(m_statusBar->mapToGlobal(pos));
}

void MainWindow::showTrafficLog()
{
    if (!m_trafficWindow) {
        m_trafficWindow =
            std::make_unique<TrafficWindow>(m_hostLink->trafficLog(), m_services.dialogs, this);
    }
    m_trafficWindow->show();
    m_trafficWindow->raise();
    m_trafficWindow->activateWindow();
}

void MainWindow::showLinkState()
{
    m_connectButton->setText(HostLink::caption(m_hostLink->state()));
}

void MainWindow::runCreatedStep()
{
    // The link lock came with the host link.
    applySilverLook();
    show();

    const QString &path = m_services.settingsPath;
    if (!QFile::exists(path)) {
        SavedSettings firstStart;
        firstStart.address = gbk::fromUnicode(m_addressBox->address());
        firstStart.portText = portText();
        firstStart.saveHost(path);
    }
    SavedSettings saved;
    saved.load(path);
    m_addressBox->setAddress(gbk::toUnicode(saved.address));
    // The bytes as read first: the port box's change hands them to the link.
    m_portRead = gbk::TextAsRead(saved.portText);
    desktop::setTextAsIs(m_portBox, m_portRead.text());
    sizeAndPlaceAtStart(QSize(saved.width, saved.height));

    m_connectButton->setFocus();
    m_channelControls.copyCodeBox->setToolTip(QStringLiteral(
        "此项选中，点击从某路发送红外后将自动复制中控命令到粘贴板，粘贴到你需要的地方即可使用。"));
}

// The stored size is the client size, as the close writes it. Whatever it says, the window
// opens where it can be seen and reached: a negative size would leave it unmapped and out of
// reach of Esc, a huge one off screen with a backing store of gigabytes.
void MainWindow::sizeAndPlaceAtStart(QSize stored)
{
    const QScreen *screen = this->screen();
    // The frame is known once the window is shown; before the window manager has framed it,
    // it counts as none.
    const QSize frameExtra = frameGeometry().size() - size();
    const QSize largest = screen ? screen->availableGeometry().size() - frameExtra
                                 : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(startClientSize(stored, {defaultWidth, defaultHeight},
                           {minimumStartWidth, minimumStartHeight}, largest));
    if (screen)
        move(startFramePosition(frameGeometry().size(), screen->availableGeometry()));
}

void MainWindow::runAboutToBeDestroyedStep()
{
    if (std::exchange(m_destroyStepDone, true))
        return;
    // The link lock goes with the link's shut-down.
    m_hostLink->shutDown();
    SavedSettings current;
    current.address = gbk::fromUnicode(m_addressBox->address());
    current.portText = portText();
    current.width = width();
    current.height = height();
    current.save(m_services.settingsPath);
}

// The port box's text as GBK: as read from the settings file for what the user left as it was.
QByteArray MainWindow::portText() const
{
    return m_portRead.bytesFor(m_portBox->text());
}

void MainWindow::handEndpointToLink()
{
    m_hostLink->setEndpoint(m_addressBox->address(), portText());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close the user takes back writes nothing, the settings file included. A termination
    // signal that comes while the question is open ends the program all the same.
    const bool mayClose = m_closingWithoutQuestion || m_libraryPanel->settleBeforeClosing();
    if (!mayClose && !m_closingWithoutQuestion) {
        event->ignore();
        return;
    }
    if (m_trafficWindow)
        m_trafficWindow->close();
    // A session still running stops (E2) while the link is up.
    if (m_batchLearnWindow)
        m_batchLearnWindow->close();
    runAboutToBeDestroyedStep();
    event->accept();
}

QString MainWindow::closeForTermination()
{
    QString written;
    if (m_libraryPanel->hasUnsavedChanges()) {
        written = writeRecoveryFile(m_services.recoveryFolder, m_services.now(),
                                    writeIrDatabase(m_libraryPanel->entries()));
    }
    m_closingWithoutQuestion = true;
    // Open message boxes and file dialogs close too, and the operations that opened them see a
    // cancel.
    QApplication::closeAllWindows();
    return written;
}

void MainWindow::offerRecoveredLibrary()
{
    const QString waiting = waitingRecoveryFile(m_services.recoveryFolder);
    if (waiting.isEmpty())
        return;
    // Set aside before the question: whatever the answer, it is offered once.
    const QString path = setRecoveryFileAside(waiting);
    enum { Open, Later };
    const int answer = m_services.dialogs->ask(
        recoveryOfferText(path), operationTitle(), UserDialogs::Icon::Information,
        {QStringLiteral("打开"), QStringLiteral("以后再说")}, Later);
    if (answer == Open)
        m_libraryPanel->openRecoveryFile(path);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Any press on the background (or on a control that lets presses through, such as a label
// or a group box) drags the window.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (QWindow *window = windowHandle(); window && window->startSystemMove()) {
        event->accept();
        return;
    }
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeStatusBar();
}

void MainWindow::placeStatusBar()
{
    if (!m_statusBar)
        return;
    m_statusBar->setGeometry(0, height() - statusBarHeight, width(), statusBarHeight);
    // The parts are placed here rather than by the status bar's own layout, which would make
    // them taller than the bar and cut off their lower edge.
    constexpr int top = 2;
    constexpr int gap = 2;
    const int partHeight = statusBarHeight - top - 1;
    const int gripWidth = partHeight;
    m_statusPart0->setGeometry(0, top, statusPart0Width, partHeight);
    const int part1Left = statusPart0Width + gap;
    m_statusPart1->setGeometry(part1Left, top, std::max(1, width() - part1Left - gripWidth),
                               partHeight);
}

} // namespace lumetra
