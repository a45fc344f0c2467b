#pragma once

// Lumetra's main window: the controls, the window-created and about-to-be-destroyed steps
// with the settings file, and the connect button bound to the host link.

#include "codec/channel_panel.h"
#include "gbk/gbk_text.h"
#include "library/library_lookups.h"
#include "library/library_panel.h"
#include "library/recent_menu.h"
#include "link/receive_panel.h"
#include "link/traffic_window.h"
#include "window/batch_learn_window.h"
#include "window/window_services.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace lumetra {

class HostLink;
class Ipv4AddressEdit;
class StatusBarPart;

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultWidth = 476;
    static constexpr int defaultHeight = 543;
    static constexpr int designedWidth = 724;
    static constexpr int designedHeight = 562;
    // The smallest client size a start gives: the connection group whole (address, port and
    // connect button, with the margin it has on its left) above the status bar, and with it a
    // caption wide enough for the title and the buttons.
    static constexpr int minimumStartWidth = 416;
    static constexpr int minimumStartHeight = 110;

    explicit MainWindow(WindowServices services, QWidget *parent = nullptr);
    ~MainWindow() override;

    HostLink *hostLink() const { return m_hostLink.get(); }
    // Learning and the receive box; receivedText() reads the box as GBK.
    ReceivePanel *receivePanel() const { return m_receivePanel.get(); }
    // Status bar part 0, where every status text of the tool goes: a text caused by an event
    // happening now, or one caused earlier (cause), which a text of a later event keeps out.
    void setStatusText(const QString &text);
    void setStatusTextCausedAt(const QString &text, StatusOrder::Stamp cause);

    // The window 通讯记录 (F12, or 通讯记录… on the status bar's menu); made when first shown.
    void showTrafficLog();
    TrafficWindow *trafficWindow() const { return m_trafficWindow.get(); }
    // The window 批量学习 (Ctrl+L, or 批量学习… in the library list's menu); made when first shown.
    void showBatchLearning();
    BatchLearnWindow *batchLearnWindow() const { return m_batchLearnWindow.get(); }

    LibraryPanel *libraryPanel() const { return m_libraryPanel.get(); }
    // 在码库中查找 (Ctrl+I), 查找重复 and 最近打开.
    LibraryLookups *libraryLookups() const { return m_libraryLookups.get(); }
    RecentMenu *recentMenu() const { return m_recentMenu.get(); }
    // A termination signal: no question can be asked, so an unsaved library goes to a new file
    // in the recovery folder; then every window of the program closes, this one without the
    // question and writing the settings file as on every close. The path written, or empty.
    QString closeForTermination();
    // At start: the newest recovery file not offered yet is offered once (打开 / 以后再说).
    void offerRecoveredLibrary();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void buildConnectionGroup();
    void buildLibraryFileGroup();
    void buildLearningGroup();
    void buildStatusBar();
    void bindHostLink();
    void installTrafficLogEntry();
    void installBatchLearnEntry();
    void showStatusBarMenu(const QPoint &pos);
    void runCreatedStep();
    void sizeAndPlaceAtStart(QSize stored);
    void runAboutToBeDestroyedStep();
    void placeStatusBar();
    void showLinkState();
    QByteArray portText() const;
    // Gives the link the address and port text the boxes show now.
    void handEndpointToLink();

    WindowServices m_services;
    StatusOrder m_statusOrder;
    // Written by the channel step, read by the receive panel's acknowledgement.
    ChannelMemory m_channelMemory;

    // The controls each panel binds, filled where the controls are built. The window owns the
    // controls as their Qt parent.
    ReceiveControls m_receiveControls;
    ChannelControls m_channelControls;
    LibraryControls m_libraryControls;
    Ipv4AddressEdit *m_addressBox = nullptr;
    QLineEdit *m_portBox = nullptr;
    gbk::TextAsRead m_portRead;
    QPushButton *m_connectButton = nullptr;
    QStatusBar *m_statusBar = nullptr;
    StatusBarPart *m_statusPart0 = nullptr;
    StatusBarPart *m_statusPart1 = nullptr;
    QAction *m_trafficLogAction = nullptr;
    QAction *m_batchLearnAction = nullptr;

    // The link and the panels watch the controls' events, so they must go before the controls:
    // members are destroyed in the reverse order of these lines, the panels before the link
    // they use, and all of them before QWidget's destructor deletes the controls.
    std::unique_ptr<HostLink> m_hostLink;
    std::unique_ptr<ReceivePanel> m_receivePanel;
    std::unique_ptr<ChannelPanel> m_channelPanel;
    std::unique_ptr<LibraryPanel> m_libraryPanel;
    // They use the library panel, so they go before it.
    std::unique_ptr<LibraryLookups> m_libraryLookups;
    std::unique_ptr<RecentMenu> m_recentMenu;
    // Shows the link's traffic log, so it goes before the link.
    std::unique_ptr<TrafficWindow> m_trafficWindow;
    // Goes through the link and the panels, so it goes before them.
    std::unique_ptr<BatchLearnWindow> m_batchLearnWindow;

    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_destroyStepDone = false;
    bool m_closingWithoutQuestion = false;
};

} // namespace lumetra
