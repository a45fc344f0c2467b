/*
 * Qt Test suite that drives the main window through its controls, its settings file and its
 * connection to a host, checking what a user would see and what gets saved. Before each test, init
 * gives a fresh temporary directory, a settings path and a ScriptedPinger. openWindow then builds
 * a MainWindow on those, with a liveness period so long that pings run only when a test calls
 * runLivenessTick. Tests seed the file with writeSetting before opening, act on the window, close
 * it, and read the file back through settingsFile or readProfileString, so seeding must come
 * before openWindow and checks of saved size or host come after close.
 */
#include "gbk/gbk_text.h"
#include "library/user_dialogs.h"
#include "link/host_link.h"
#include "link/receive_view.h"
#include "link/traffic_log.h"
#include "support/host_window_fixture.h"
#include "support/link_test_support.h"
#include "window/application_setup.h"
#include "window/control_names.h"
#include "window/ipv4_address_edit.h"
#include "window/main_window.h"
#include "window/profile_file.h"
#include "window/status_bar_part.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <memory>

using lumetra::HostLink;
using lumetra::Ipv4AddressEdit;
using lumetra::MainWindow;
using lumetra::test::HangingListener;
using lumetra::test::ScriptedPinger;

namespace {

// Ten minutes, far longer than any test runs, so the liveness timer never fires by itself and
// pings happen only on an explicit runLivenessTick; connectButtonShowsTheLink expects the link to
// use exactly this period once connected.
constexpr int handDrivenPeriod = 600000;
// Upper bound for waiting on one connect attempt to finish; windowClosedDuringAttempt allows twice
// this because its attempt is held open first.
constexpr int attemptTimeoutMs = 15000;

// Encodes text as GBK bytes, the form the settings file is written and compared in; every section
// name, key and expected file text with Chinese in it goes through here.
QByteArray g(const QString &text)
{
    return gbk::fromUnicode(text);
}

// How the address and the port get into their boxes.
enum class HostEntry { None, Typed, Pasted, FromSettings };

// Enters the host the way the given HostEntry names; None and FromSettings touch nothing, since
// the settings case was written before the window opened. The two checks at the end apply only to
// typed and pasted entry, and record a failure if the boxes do not show exactly what was entered.
void enterHost(const MainWindow &window, HostEntry how, const QString &address, int port)
{
    // Both controls are found by object name; a null result here would crash the typed or pasted
    // branch.
    auto *addressBox = window.findChild<Ipv4AddressEdit *>(lumetra::control::addressBox);
    auto *portBox = window.findChild<QLineEdit *>(lumetra::control::portBox);
    const QString portText = QString::number(port);
    switch (how) {
    case HostEntry::None:
    case HostEntry::FromSettings:
        break;
    case HostEntry::Typed:
        // Key by key to whichever field has the focus, as the box moves it on (the window is
        // active already: waiting for it here would let an attempt end).
        addressBox->field(0)->setFocus();
        addressBox->field(0)->selectAll();
        // One keyClicks call per character, each aimed at the widget that has the focus at that
        // moment, so characters after a field change land in the next field, not in field 0.
        for (const QChar c : address)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        portBox->setFocus();
        // Selecting first makes the typed digits replace the port already shown, for example the
        // default 8081, rather than append to it.
        portBox->selectAll();
        QTest::keyClicks(portBox, portText);
        break;
    case HostEntry::Pasted:
        // The port first here and last when typed: each box's own change reaches the link.
        QApplication::clipboard()->setText(portText);
        portBox->setFocus();
        portBox->selectAll();
        QTest::keySequence(portBox, QKeySequence::Paste);
        QApplication::clipboard()->setText(address);
        // The address is pasted into the third field, not the first, so the final check shows the
        // box takes a whole dotted address wherever it is pasted.
        addressBox->field(2)->setFocus();
        QTest::keySequence(addressBox->field(2), QKeySequence::Paste);
        break;
    }
    // The boxes must end up exactly as entered; otherwise a later mismatch in the link would be
    // blamed on the link.
    if (how != HostEntry::None && how != HostEntry::FromSettings) {
        QCOMPARE(addressBox->address(), address);
        QCOMPARE(portBox->text(), portText);
    }
}

// The text status part 1 starts with; tests use it as the expected label text, accessible name and
// tooltip.
const QString learningHint =
    QStringLiteral("学习操作：遥控器与接收头距离为2cm-6cm,面板灯亮表示进入学习状态,"
                   "学习成功后灯灭掉，软件收到数据后拿开遥控器。");

} // namespace

// Each private slot is a test that QTest runs in declaration order, calling init before each one;
// a slot ending in _data supplies the rows for the slot of the same name without that suffix.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void controlsCarryTheirDesignNames_data();
    void controlsCarryTheirDesignNames();
    void boxesHaveAccessibleNames_data();
    void boxesHaveAccessibleNames();
    void messageBoxesSpeakChinese();
    void pastedPortKeepsItsFirstLine();
    void startsAsDesigned();
    void firstStartWritesHostOnlyAndCloseAddsSize();
    void sizeFromSettings_data();
    void sizeFromSettings();
    void sizeKeptOnTheScreen_data();
    void sizeKeptOnTheScreen();
    void hostValuesRoundTrip_data();
    void hostValuesRoundTrip();
    void portTextAsRead();
    void tabLeavesTheBigBoxes_data();
    void tabLeavesTheBigBoxes();
    void resizedWindowReopensAtItsSize();
    void hintAndCopyBoxAboveStatusBar_data();
    void hintAndCopyBoxAboveStatusBar();
    void statusPartsShowTheirWholeTextWhenCut();
    void statusPartCutBeyondItsRoom_data();
    void statusPartCutBeyondItsRoom();
    void escapeCloses_data();
    void escapeCloses();
    void draggedByItsClientArea_data();
    void draggedByItsClientArea();
    void connectButtonShowsTheLink();
    void linkUsesTheHostShown_data();
    void linkUsesTheHostShown();
    void windowClosedDuringAttempt();
    void processEndsCleanlyDuringAttempt();

private:
    // Builds a window on this test's settings path and pinger; the window is shown and reads or
    // writes the file as it starts.
    std::unique_ptr<MainWindow> openWindow();
    // Writes one key through the tool's own profile writer; a failing write is recorded by QVERIFY
    // but only ends this helper, not the calling test.
    void writeSetting(const char16_t *section, const char *key, const QByteArray &value);
    // Raw bytes of the settings file, or an empty array when it cannot be opened, so a missing
    // file compares equal to an empty one.
    QByteArray settingsFile() const;
    static QString hoverTip(QWidget *widget);
    template<typename T>
    static T *control(const MainWindow &window, const QString &name)
    {
        return window.findChild<T *>(name);
    }

    // Replaced in each init; resetting the pointer destroys the previous QTemporaryDir, which by
    // default removes that directory and the settings file in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settingsPath;
    // Shared with every window this test opens: tests script its replies before a tick and read
    // back the addresses it was asked to ping.
    std::shared_ptr<ScriptedPinger> m_pinger;
};

void TestMainWindow::init()
{
    // A new directory per test keeps each settings file apart;
    // firstStartWritesHostOnlyAndCloseAddsSize relies on the file not existing yet.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settingsPath = m_dir->filePath(QStringLiteral("Lumetra.ini"));
    m_pinger = std::make_shared<ScriptedPinger>();
}

std::unique_ptr<MainWindow> TestMainWindow::openWindow()
{
    lumetra::WindowServices services;
    services.settingsPath = m_settingsPath;
    services.pinger = m_pinger;
    // Pings are then driven by hand; see handDrivenPeriod.
    services.livenessPeriodMs = handDrivenPeriod;
    return std::make_unique<MainWindow>(services);
}

void TestMainWindow::writeSetting(const char16_t *section, const char *key, const QByteArray &value)
{
    QVERIFY(lumetra::writeProfileString(m_settingsPath, g(QString::fromUtf16(section)),
                                        g(QString::fromUtf8(key)), value));
}

QByteArray TestMainWindow::settingsFile() const
{
    QFile file(m_settingsPath);
    // A file that cannot be opened yields an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names as the design gives them, written out here rather than taken from control_names.h,
// so that a wrong constant there fails.
void TestMainWindow::controlsCarryTheirDesignNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");

    // Each row is named by the control's object name in UTF-8, so a failure report names the
    // control checked.
    const auto row = [](const char16_t *name, const char *type, const QString &text) {
        QTest::newRow(QString::fromUtf16(name).toUtf8().constData())
            << QString::fromUtf16(name) << QString::fromLatin1(type) << text;
    };
    row(u"分组框1", "QGroupBox", QStringLiteral("主机IP地址"));
    row(u"透明标签1", "QLabel", QStringLiteral("IP地址"));
    row(u"IP编辑框1", "lumetra::Ipv4AddressEdit", QString());
    row(u"透明标签2", "QLabel", QStringLiteral("端口"));
    row(u"主机端口", "QLineEdit", QStringLiteral("8081"));
    row(u"连接主机", "QPushButton", QStringLiteral("连接"));
    row(u"分组框3", "QGroupBox", QStringLiteral("遥控器"));
    row(u"按钮15", "QPushButton", QStringLiteral("打开"));
    row(u"按钮16", "QPushButton", QStringLiteral("保存"));
    row(u"透明标签4", "QLabel", QStringLiteral("按键"));
    row(u"编辑框3", "QLineEdit", QStringLiteral("Power"));
    row(u"按钮13", "QPushButton", QStringLiteral("修改按键"));
    row(u"按钮14", "QPushButton", QStringLiteral("删除"));
    row(u"超级列表框1", "QTreeWidget", QString());
    row(u"分组框2", "QGroupBox", QString());
    row(u"按钮2", "QPushButton", QStringLiteral("进入学习"));
    row(u"按钮3", "QPushButton", QStringLiteral("停止学习"));
    row(u"按钮5", "QPushButton", QStringLiteral("清空接收"));
    row(u"按钮4", "QPushButton", QStringLiteral("加入码库"));
    row(u"按钮17", "QPushButton", QStringLiteral("替换选中"));
    // Checked only as a QAbstractScrollArea, so any scroll-area class passes the type check here.
    row(u"编辑框1", "QAbstractScrollArea", QString());
    row(u"透明标签3", "QLabel", QString());
    row(u"透明标签6", "QLabel", QStringLiteral("发送测试"));
    row(u"按钮1", "QPushButton", QStringLiteral("IR1"));
    const char16_t *channels[] = {u"按钮6",  u"按钮7",  u"按钮8", u"按钮9",
                                  u"按钮10", u"按钮11", u"按钮12"};
    // Indices 0 to 6 give the names IR2 to IR8 on the seven buttons after IR1.
    for (int i = 0; i < 7; ++i)
        row(channels[i], "QPushButton", QStringLiteral("IR%1").arg(i + 2));
    row(u"编辑框2", "QPlainTextEdit", QString());
    row(u"透明标签5", "QLabel",
        QStringLiteral("提示：将上面窗口收到的红外数据复制到下面发送框,点击从某路发送。"));
    row(u"选择框1", "QCheckBox", QStringLiteral("复制中控码"));
    row(u"状态条1", "QStatusBar", QString());
    // These two parts are named by the code rather than by the design, yet still checked here.
    row(u"statusPart0", "QLabel", QStringLiteral("状态：软件准备就绪"));
    row(u"statusPart1", "QLabel", learningHint);
}

void TestMainWindow::controlsCarryTheirDesignNames()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, text);

    const auto window = openWindow();
    // findChildren, not findChild, so a name used twice fails the count instead of passing on the
    // first match.
    const QList<QWidget *> found = window->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *widget = found.first();
    // inherits goes through the meta-object, so a subclass of the expected class passes; on
    // failure the message is the actual class name.
    QVERIFY2(widget->inherits(type.toLatin1().constData()), widget->metaObject()->className());
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    // Order matters: QCheckBox is a QAbstractButton, so its text is compared in the first branch;
    // the address box, tree, status bar and scroll-area rows match no branch and have no text
    // checked.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->text(), text);
    else if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        QCOMPARE(box->toPlainText(), text);
}

// A screen reader names each box by the label beside it, or by a name of its own where there
// is no label.
void TestMainWindow::boxesHaveAccessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("name");

    QTest::newRow("port box, by its label")
        << lumetra::control::portBox << -1 << QStringLiteral("端口");
    QTest::newRow("key-name box, by its label")
        << lumetra::control::keyNameBox << -1 << QStringLiteral("按键");
    QTest::newRow("receive box") << lumetra::control::receiveBox << -1 << QStringLiteral("接收框");
    QTest::newRow("send box") << lumetra::control::sendBox << -1 << QStringLiteral("发送框");
    // Four rows, one per address field, with names IP地址第1段 to IP地址第4段 from field + 1.
    for (int field = 0; field < 4; ++field) {
        QTest::addRow("address field %d", field + 1)
            << lumetra::control::addressBox << field
            << QStringLiteral("IP地址第%1段").arg(field + 1);
    }
    QTest::newRow("status part 0 reads its text")
        << lumetra::control::statusPart0 << -1 << QStringLiteral("状态：软件准备就绪");
    QTest::newRow("status part 1 reads its text")
        << lumetra::control::statusPart1 << -1 << learningHint;
}

void TestMainWindow::boxesHaveAccessibleNames()
{
    QFETCH(QString, control);
    QFETCH(int, field);
    QFETCH(QString, name);

    const auto window = openWindow();
    QWidget *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    // A field of 0 to 3 checks that one of the address box's four fields; -1 checks the named
    // control itself.
    if (field >= 0)
        widget = static_cast<Ipv4AddressEdit *>(widget)->field(field);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // Status parts must also carry a description besides their name; the other controls'
    // descriptions are not checked.
    if (control.startsWith(QLatin1String("statusPart")))
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
}

// The tool's own message boxes show Qt's buttons, which read Chinese like the rest of the tool.
void TestMainWindow::messageBoxesSpeakChinese()
{
    // The application setup runs on the test's own QApplication before the dialog is built, so the
    // dialog gets whatever that setup installs.
    lumetra::setUpApplication(*qApp);
    const auto dialogs = lumetra::makeDesktopDialogs();
    QStringList buttons;
    // The zero-delay timer fires once the dialog's own event loop runs; it records both button
    // texts and clicks Cancel so that showMessage returns. If no QMessageBox is the active modal
    // widget then, nothing is recorded and the button comparison fails.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        buttons << box->button(QMessageBox::Ok)->text() << box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    const auto answer = dialogs->showMessage(
        QStringLiteral("是否放弃数据保存"), QStringLiteral("操作提示"),
        lumetra::UserDialogs::Icon::None, lumetra::UserDialogs::Buttons::OkCancel);
    QCOMPARE(answer, lumetra::UserDialogs::Answer::Cancel);
    QCOMPARE(buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
}

// A pasted text with line breaks must not plant lines of its own in the settings file.
void TestMainWindow::pastedPortKeepsItsFirstLine()
{
    {
        const auto window = openWindow();
        auto *portBox = control<QLineEdit>(*window, lumetra::control::portBox);
        portBox->selectAll();
        // The clipboard holds a port, then a section header and a key on lines of their own.
        QGuiApplication::clipboard()->setText(QStringLiteral("81\n[启动窗口]\n宽度=1"));
        QTest::keySequence(portBox, QKeySequence::Paste);
        // Only the first line is kept in the box.
        QCOMPARE(portBox->text(), QStringLiteral("81"));
        // Resizing before close makes the saved width 600, a value the pasted 宽度=1 cannot mimic.
        window->resize(600, 550);
        window->close();
    }
    const QByteArray file = settingsFile();
    // The port line must sit between CRLF line ends with nothing after 81.
    QVERIFY2(file.contains("\r\nPort=81\r\n"), file.constData());
    // Exactly one [启动窗口] header means the pasted header text did not become a second section.
    QCOMPARE(file.count(g(QStringLiteral("[启动窗口]"))), 1);
    QVERIFY(file.contains(g(QStringLiteral("宽度=600"))));
}

void TestMainWindow::startsAsDesigned()
{
    const auto window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Lumetra_V2.2"));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window->windowFlags() & Qt::WindowSystemMenuHint);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The connect button has the keyboard focus at start.
    QCOMPARE(window->focusWidget(), control<QPushButton>(*window, lumetra::control::connectButton));

    auto *copyBox = control<QCheckBox>(*window, lumetra::control::copyCodeBox);
    QVERIFY(copyBox->isChecked());
    // The copy box is drawn in red.
    QCOMPARE(copyBox->palette().color(copyBox->foregroundRole()), QColor(Qt::red));
    QCOMPARE(copyBox->toolTip(),
             QStringLiteral("此项选中，点击从某路发送红外后将自动复制中控命令到粘贴板，"
                            "粘贴到你需要的地方即可使用。"));

    for (const QString &name : {lumetra::control::receiveBox, lumetra::control::sendBox})
        QCOMPARE(control<QWidget>(*window, name)->font().pixelSize(), 14);
    QCOMPARE(control<QLabel>(*window, lumetra::control::statusPart0)->width(), 200);

    // The icon is scaled to 32×32 and its distinct pixel colours counted.
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            colours.insert(icon.pixel(x, y));
    // More than two colours rules out a blank or two-tone icon; at most sixteen is also required.
    QVERIFY(colours.size() > 2);
    QVERIFY(colours.size() <= 16);

    // No liveness pinging before a connection; the default WindowServices period, used outside
    // tests, is 3000 ms.
    QCOMPARE(window->hostLink()->livenessPeriod(), 0);
    QCOMPARE(lumetra::WindowServices().livenessPeriodMs, 3000);
}

void TestMainWindow::firstStartWritesHostOnlyAndCloseAddsSize()
{
    // The file is written as the window starts, not only on close.
    QVERIFY(!QFile::exists(m_settingsPath));
    auto window = openWindow();
    const QString address =
        control<Ipv4AddressEdit>(*window, lumetra::control::addressBox)->address();
    // Whatever address the window starts with, it must be non-empty and is what the file holds.
    QVERIFY(!address.isEmpty());
    QCOMPARE(
        settingsFile(),
        g(QStringLiteral("[主机IP地址]\r\nIP=%1\r\n[主机端口]\r\nPort=8081\r\n").arg(address)));
    // 476×543 is the size used whenever no usable size is stored.
    QCOMPARE(window->size(), QSize(476, 543));

    // Closing appends the size section after the host sections, each line ended by CRLF.
    window->close();
    QCOMPARE(settingsFile(), g(QStringLiteral("[主机IP地址]\r\nIP=%1\r\n[主机端口]\r\nPort=8081\r\n"
                                              "[启动窗口]\r\n宽度=476\r\n高度=543\r\n")
                                   .arg(address)));
}

void TestMainWindow::sizeFromSettings_data()
{
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<QSize>("expected");

    // A zero width falls back to the default 476 while the valid height 600 is used, unlike a
    // negative width, which is raised to the smallest start width in sizeKeptOnTheScreen.
    QTest::newRow("zero width") << QByteArray("0") << QByteArray("600") << QSize(476, 600);
    // Text that is not a number gives the default for both sides.
    QTest::newRow("width not a number")
        << QByteArray("abc") << QByteArray("abc") << QSize(476, 543);
    // The widths fit the offscreen test screen (800 pixels wide) with the window's frame; a
    // larger one is held to the screen (sizeKeptOnTheScreen).
    QTest::newRow("numbers") << QByteArray("780") << QByteArray("640") << QSize(780, 640);
    // Empty columns mean no key is written at all, so both sides take their defaults.
    QTest::newRow("missing keys") << QByteArray() << QByteArray() << QSize(476, 543);
}

void TestMainWindow::sizeFromSettings()
{
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, height);
    QFETCH(QSize, expected);

    // Only non-empty values are written, which is how the missing-keys row leaves both keys out.
    if (!width.isEmpty())
        writeSetting(u"启动窗口", "宽度", width);
    if (!height.isEmpty())
        writeSetting(u"启动窗口", "高度", height);
    const auto window = openWindow();
    QCOMPARE(window->size(), expected);
}

// A stored size the screen cannot show, or too small to reach the window's caption and the
// connection group, is brought onto the screen; the size saved back is the size shown.
void TestMainWindow::sizeKeptOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QByteArray>("height");
    // -1 stands for the largest client size the available screen area holds.
    QTest::addColumn<QSize>("expected");

    // The smallest start size comes from the window's own constants, so these rows follow any
    // change to them.
    const int smallestWidth = MainWindow::minimumStartWidth;
    const int smallestHeight = MainWindow::minimumStartHeight;
    QTest::newRow("negative width")
        << QByteArray("-5") << QByteArray() << QSize(smallestWidth, 543);
    // -2147483648 is the smallest 32-bit int; it is raised to the smallest start height like any
    // other value below it.
    QTest::newRow("negative both")
        << QByteArray("-5") << QByteArray("-2147483648") << QSize(smallestWidth, smallestHeight);
    QTest::newRow("one pixel") << QByteArray("1") << QByteArray("1")
                               << QSize(smallestWidth, smallestHeight);
    QTest::newRow("just below the smallest")
        << QByteArray::number(smallestWidth - 1) << QByteArray::number(smallestHeight - 1)
        << QSize(smallestWidth, smallestHeight);
    QTest::newRow("the smallest") << QByteArray::number(smallestWidth)
                                  << QByteArray::number(smallestHeight)
                                  << QSize(smallestWidth, smallestHeight);
    // 99999999999 does not fit in an int; the width is held to the largest the screen allows while
    // the missing height gives 543.
    QTest::newRow("huge width") << QByteArray("99999999999") << QByteArray() << QSize(-1, 543);
    // A height of 32767 is far beyond the offscreen screen, so both sides end at the largest
    // client size.
    QTest::newRow("huge both") << QByteArray("99999999999") << QByteArray("32767") << QSize(-1, -1);
}

void TestMainWindow::sizeKeptOnTheScreen()
{
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, height);
    QFETCH(QSize, expected);

    // The width key is always written here, while an empty height column leaves that key out.
    writeSetting(u"启动窗口", "宽度", width);
    if (!height.isEmpty())
        writeSetting(u"启动窗口", "高度", height);
    auto window = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->isVisible());

    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // Largest client size is the available area less what the frame adds around the client area;
    // for example an 800×600 area with a frame adding 10×30 gives 790×570.
    const QSize largest = available.size() - (frame.size() - window->size());
    if (expected.width() < 0)
        expected.setWidth(largest.width());
    if (expected.height() < 0)
        expected.setHeight(largest.height());
    QCOMPARE(window->size(), expected);
    // The whole frame, not only the client area, must lie in the available area.
    QVERIFY(available.contains(frame));
    // Centred, as every start places the window.
    QVERIFY(qAbs(frame.center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - available.center().y()) <= 1);

    // The size written back on close is the size shown, not the stored value read at start.
    window->close();
    const QByteArray section = g(QStringLiteral("启动窗口"));
    QCOMPARE(lumetra::readProfileString(m_settingsPath, section, g(QStringLiteral("宽度"))),
             QByteArray::number(expected.width()));
    QCOMPARE(lumetra::readProfileString(m_settingsPath, section, g(QStringLiteral("高度"))),
             QByteArray::number(expected.height()));
}

void TestMainWindow::hostValuesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QString>("shownAddress");
    QTest::addColumn<QByteArray>("writtenIp");

    // A port that is not a number is still shown and written back unchanged.
    QTest::newRow("port not a number") << QByteArray("10.1.2.3") << QByteArray("abc")
                                       << QStringLiteral("10.1.2.3") << QByteArray("10.1.2.3");
    QTest::newRow("Chinese port text") << QByteArray("10.1.2.3") << g(QStringLiteral("端口"))
                                       << QStringLiteral("10.1.2.3") << QByteArray("10.1.2.3");
    // An empty stored address shows as an empty address and is written back empty.
    QTest::newRow("empty address and port")
        << QByteArray("") << QByteArray("") << QString() << QByteArray("");
    // The row expects the letters read as 0, 300 held to 255 and the missing fourth part filled
    // with 0, and that corrected address is what close writes.
    QTest::newRow("malformed address") << QByteArray("10.x.300") << QByteArray("8081")
                                       << QStringLiteral("10.0.255.0") << QByteArray("10.0.255.0");
    // A1 35 is no GBK character: the box shows U+FFFD for the A1, and the file gets its byte.
    QTest::newRow("port with a byte that is not GBK")
        << QByteArray("10.1.2.3")
        << QByteArray("4\xA1"
                      "5678")
        << QStringLiteral("10.1.2.3") << QByteArray("10.1.2.3");
}

void TestMainWindow::hostValuesRoundTrip()
{
    QFETCH(QByteArray, ip);
    QFETCH(QByteArray, port);
    QFETCH(QString, shownAddress);
    QFETCH(QByteArray, writtenIp);

    writeSetting(u"主机IP地址", "IP", ip);
    writeSetting(u"主机端口", "Port", port);
    auto window = openWindow();
    QCOMPARE(control<Ipv4AddressEdit>(*window, lumetra::control::addressBox)->address(),
             shownAddress);
    // The box shows the file's bytes decoded from GBK, and after close the file holds those same
    // bytes, even when they are no number or no valid GBK.
    QCOMPARE(control<QLineEdit>(*window, lumetra::control::portBox)->text(), gbk::toUnicode(port));

    window->close();
    QCOMPARE(lumetra::readProfileString(m_settingsPath, g(QStringLiteral("主机IP地址")), "IP"),
             writtenIp);
    QCOMPARE(lumetra::readProfileString(m_settingsPath, g(QStringLiteral("主机端口")), "Port"),
             port);
}

// The port box shows what the file holds; 连接 takes its leading digits, and an edit changes
// only the bytes of what it changed, filtered as typing is.
void TestMainWindow::portTextAsRead()
{
    writeSetting(u"主机IP地址", "IP", "127.0.0.1");
    // The stored port has a byte that is not GBK between its digits.
    writeSetting(u"主机端口", "Port",
                 QByteArray("4\xA1"
                            "5678"));
    {
        auto window = openWindow();
        auto *portBox = control<QLineEdit>(*window, lumetra::control::portBox);
        // The box shows U+FFFD where that byte was.
        QCOMPARE(portBox->text(), QStringLiteral("4\uFFFD5678"));

        const lumetra::TrafficLog &log = window->hostLink()->trafficLog();
        // endSerial before the click is the serial the first log entry of this attempt receives.
        const qint64 first = log.endSerial();
        control<QPushButton>(*window, lumetra::control::connectButton)->click();
        // The attempt must end, here as Disconnected, before its log entry is checked.
        QTRY_COMPARE_WITH_TIMEOUT(window->hostLink()->state(), HostLink::State::Disconnected,
                                  attemptTimeoutMs);
        QCOMPARE(log.at(first).kind, lumetra::TrafficEntry::Kind::ConnectStarted);
        // Only the leading digit 4, before the undecodable byte, is used as the port.
        QCOMPARE(log.at(first).port, 4);

        portBox->setFocus();
        // End then 9 appends at the tail; the emoji key event after it must leave the text
        // unchanged.
        QTest::keyClick(portBox, Qt::Key_End);
        QTest::keyClicks(portBox, QStringLiteral("9"));
        QTest::sendKeyEvent(QTest::Press, portBox, Qt::Key_unknown, QStringLiteral("\U0001F600"),
                            Qt::NoModifier);
        // Only the 9 was taken; the emoji was rejected.
        QCOMPARE(portBox->text(), QStringLiteral("4\uFFFD56789"));
        window->close();
    }
    // The file keeps the original A1 byte and gains only the appended 9: only the changed bytes
    // were re-encoded.
    QCOMPARE(lumetra::readProfileString(m_settingsPath, g(QStringLiteral("主机端口")), "Port"),
             QByteArray("4\xA1"
                        "56789"));
}

void TestMainWindow::tabLeavesTheBigBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("focusAfter");

    using namespace lumetra::control;
    // From the receive box, Tab reaches IR1 and Shift+Tab reaches 替换选中; Ctrl+Tab leaves the focus
    // in the box.
    QTest::newRow("receive box, Tab")
        << receiveBox << Qt::Key_Tab << Qt::KeyboardModifiers() << channelButtons[0];
    QTest::newRow("receive box, Shift+Tab")
        << receiveBox << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << replaceSelectedButton;
    QTest::newRow("receive box, Ctrl+Tab")
        << receiveBox << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ControlModifier) << receiveBox;
    QTest::newRow("send box, Tab")
        << sendBox << Qt::Key_Tab << Qt::KeyboardModifiers() << copyCodeBox;
    // From the send box, Shift+Tab reaches channelButtons[7], the eighth channel button, and Tab
    // reaches the copy box.
    QTest::newRow("send box, Shift+Tab")
        << sendBox << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << channelButtons[7];
    QTest::newRow("send box, Ctrl+Tab")
        << sendBox << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ControlModifier) << sendBox;
}

// Tab and Shift+Tab move the focus out of the receive and the send box as out of any other
// control, and no key or input method puts a tab into them: IR1 sends the code as typed.
void TestMainWindow::tabLeavesTheBigBoxes()
{
    QFETCH(QString, box);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, focusAfter);

    // The fixture's window is connected to a host on the loopback interface, so a send through IR1
    // reaches a socket the test can read.
    lumetra::test::HostWindowFixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(fixture.connectToLoopbackHost());
    auto *target = fixture.control<QWidget>(box);
    target->setFocus(Qt::MouseFocusReason);
    // Keys and the input-method commit are sent to the box itself, not to the focus widget, so
    // they still reach it after the focus has moved away.
    QTest::keyClicks(target, QStringLiteral("0A"));
    QTest::keyClick(target, key, modifiers);
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\t"));
    QApplication::sendEvent(target, &commit);
    QTest::keyClicks(target, QStringLiteral("1B"));

    const auto *sendBox = fixture.control<QPlainTextEdit>(lumetra::control::sendBox);
    if (box == lumetra::control::receiveBox) {
        // The receive box keeps the typed text with no tab in it, and nothing passes into the send
        // box.
        QCOMPARE(fixture.control<lumetra::ReceiveView>(box)->toPlainText(), QStringLiteral("0A1B"));
        QCOMPARE(sendBox->toPlainText(), QString());
        return;
    }
    QCOMPARE(sendBox->toPlainText(), QStringLiteral("0A1B"));
    QTest::mouseClick(fixture.button(lumetra::control::channelButtons[0]), Qt::LeftButton);
    // The host receives three bytes: 0xE3, then 0x0A and 0x1B spelled by the typed hex text, with
    // no tab between them.
    QCOMPARE(fixture.takeReceivedOnHost(3), QByteArray("\xE3\x0A\x1B"));
}

void TestMainWindow::resizedWindowReopensAtItsSize()
{
    {
        auto window = openWindow();
        // The resized size is saved on close; the window is destroyed at the end of the block
        // before the second one opens.
        window->resize(651, 587);
        window->close();
    }
    const auto window = openWindow();
    QCOMPARE(window->size(), QSize(651, 587));
}

void TestMainWindow::hintAndCopyBoxAboveStatusBar_data()
{
    QTest::addColumn<QSize>("size");
    // Three widths, from the default size to well beyond it.
    QTest::newRow("default size") << QSize(476, 543);
    QTest::newRow("designed size") << QSize(724, 562);
    QTest::newRow("large") << QSize(1100, 760);
}

void TestMainWindow::hintAndCopyBoxAboveStatusBar()
{
    QFETCH(QSize, size);

    const auto window = openWindow();
    window->resize(size);
    auto *statusBar = control<QStatusBar>(*window, lumetra::control::statusBar);
    auto *hint = control<QLabel>(*window, lumetra::control::hintLabel);
    auto *copyBox = control<QCheckBox>(*window, lumetra::control::copyCodeBox);

    // The status bar must be flush with the window's bottom edge and span its whole width at every
    // size.
    QCOMPARE(statusBar->geometry().bottom(), window->rect().bottom());
    QCOMPARE(statusBar->width(), window->width());
    for (QWidget *widget : {static_cast<QWidget *>(hint), static_cast<QWidget *>(copyBox)}) {
        // Hint and copy box must fit inside the window and end above the status bar's top edge.
        QVERIFY(window->rect().contains(widget->geometry()));
        QVERIFY2(widget->geometry().bottom() < statusBar->geometry().top(),
                 widget->objectName().toUtf8().constData());
    }

    const QPoint centre = copyBox->geometry().center();
    // Nothing covers the copy box at its centre, and a click there must uncheck it, as it starts
    // checked.
    QCOMPARE(window->childAt(centre), copyBox);
    QTest::mouseClick(copyBox, Qt::LeftButton, {}, copyBox->rect().center());
    QVERIFY(!copyBox->isChecked());
}

// The mouse rests on the widget: what the tooltip then shows, empty when none is shown.
QString TestMainWindow::hoverTip(QWidget *widget)
{
    // A tooltip goes away a moment after it is told to.
    QToolTip::hideText();
    // qWaitFor's default wait is five seconds; the returned text makes any comparison fail with a
    // message that names the cause.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(the last tooltip stayed)");
    // A point 5 pixels in from the left, at half the widget's height.
    const QPoint inside(5, widget->height() / 2);
    // A ToolTip help event is what hovering sends; the widget itself decides whether a tooltip
    // shows.
    QHelpEvent hover(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The parts keep their widths and cut what does not fit; the whole text is then the part's
// tooltip, and a text that fits has none, whatever the part showed before. A screen reader
// reads the whole text as the part's name, as before.
void TestMainWindow::statusPartsShowTheirWholeTextWhenCut()
{
    const auto window = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *part0 = control<lumetra::StatusBarPart>(*window, lumetra::control::statusPart0);
    auto *part1 = control<lumetra::StatusBarPart>(*window, lumetra::control::statusPart1);
    QVERIFY(part0 && part1);

    // The ready text fits part 0, so there is neither a shown tooltip nor a stored one.
    QCOMPARE(hoverTip(part0), QString());
    QCOMPARE(part0->toolTip(), QString());
    // At the first-start width the learning hint does not fit.
    QCOMPARE(hoverTip(part1), learningHint);

    const QString failed = QStringLiteral("状态：连接主机192.168.1.100失败！请检查IP和端口号。");
    // The failure text is wider than part 0's fixed 200 pixels, so it is cut and shown whole in
    // the tooltip.
    window->setStatusText(failed);
    QCOMPARE(part0->width(), 200);
    QVERIFY(part0->fontMetrics().horizontalAdvance(failed) > part0->width());
    QCOMPARE(hoverTip(part0), failed);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(part0);
    QCOMPARE(accessible->text(QAccessible::Name), failed);
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("操作状态"));

    const QString connected = QStringLiteral("状态：连接主机127.0.0.1成功！");
    // A text that fits after one that was cut must clear the earlier tooltip, while the accessible
    // name follows the new text.
    window->setStatusText(connected);
    QCOMPARE(hoverTip(part0), QString());
    QCOMPARE(part0->toolTip(), QString());
    QCOMPARE(accessible->text(QAccessible::Name), connected);

    // Wide enough, the hint fits and loses its tooltip; part 0 keeps its width.
    window->resize(1400, window->height());
    QCOMPARE(part0->width(), 200);
    // QRect::right is left + width − 1, so left at right + 3 leaves a two-pixel gap between the
    // parts: with part 0 at x = 0, right is 199 and part 1 starts at 202.
    QCOMPARE(part1->geometry().left(), part0->geometry().right() + 3);
    QCOMPARE(hoverTip(part1), QString());
}

// A QLabel with a frame and no indent of its own draws a left-aligned text in its contents less
// half an "x" on the left. The window is made as wide as puts that room at the text's width
// plus the row's difference.
void TestMainWindow::statusPartCutBeyondItsRoom_data()
{
    QTest::addColumn<int>("roomMinusText");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a pixel to spare") << 1 << false;
    QTest::newRow("exactly as wide as the room") << 0 << false;
    QTest::newRow("a pixel wider than the room") << -1 << true;
}

void TestMainWindow::statusPartCutBeyondItsRoom()
{
    QFETCH(int, roomMinusText);
    QFETCH(bool, cut);

    const auto window = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *part1 = control<lumetra::StatusBarPart>(*window, lumetra::control::statusPart1);
    // The room for text is contentsRect's width less half an x on the left.
    const QFontMetrics metrics = part1->fontMetrics();
    const int textWidth = metrics.horizontalAdvance(learningHint);
    const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    const int beside = window->width() - part1->width();
    const int frame = part1->width() - part1->contentsRect().width();
    // The window is sized so that room minus text equals roomMinusText. With textWidth 500, indent
    // 3, frame 2 and beside 230, the width is 735 + r, part 1 gets 505 + r, contents 503 + r, and
    // 503 + r − 3 − 500 = r.
    window->resize(beside + frame + indent + textWidth + roomMinusText, window->height());
    QCOMPARE(part1->contentsRect().width() - indent - textWidth, roomMinusText);

    // Text exactly as wide as the room is not cut; only one pixel less room cuts it, and only then
    // is there a tooltip.
    QCOMPARE(part1->isTextCut(), cut);
    QCOMPARE(hoverTip(part1), cut ? learningHint : QString());
}

void TestMainWindow::escapeCloses_data()
{
    QTest::addColumn<QString>("focused");
    // Escape closes the window from a button, a line edit, both big boxes and the tree alike.
    QTest::newRow("connect button") << lumetra::control::connectButton;
    QTest::newRow("port box") << lumetra::control::portBox;
    QTest::newRow("send box") << lumetra::control::sendBox;
    QTest::newRow("receive box") << lumetra::control::receiveBox;
    QTest::newRow("library list") << lumetra::control::libraryList;
}

void TestMainWindow::escapeCloses()
{
    QFETCH(QString, focused);

    const auto window = openWindow();
    QWidget *target = window->findChild<QWidget *>(focused);
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_Escape);
    // Escape closes the window, and the close still saves the size; 476 is the default width.
    QVERIFY(!window->isVisible());
    QCOMPARE(lumetra::readProfileString(m_settingsPath, g(QStringLiteral("启动窗口")),
                                        g(QStringLiteral("宽度"))),
             QByteArray("476"));
}

void TestMainWindow::draggedByItsClientArea_data()
{
    QTest::addColumn<QString>("pressedOn");
    // An empty name means pressing on the window itself.
    QTest::newRow("background") << QString();
    QTest::newRow("label") << lumetra::control::sendTestLabel;
    QTest::newRow("group box") << lumetra::control::connectionGroup;
}

void TestMainWindow::draggedByItsClientArea()
{
    QFETCH(QString, pressedOn);

    const auto window = openWindow();
    QWidget *target = pressedOn.isEmpty() ? window.get() : window->findChild<QWidget *>(pressedOn);
    QVERIFY(target);
    // Synthetic press, move and release events sent straight to the target, with the move shifted
    // by (37, −21) in both local and global coordinates.
    const QPoint local(3, 3);
    const QPoint start = window->pos();
    const QPoint global = target->mapToGlobal(local);
    const QPoint delta(37, -21);

    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);

    // The window follows the drag by exactly the mouse's global movement.
    QCOMPARE(window->pos(), start + delta);
}

void TestMainWindow::connectButtonShowsTheLink()
{
    // The server listens on a free local port and is never asked to accept before the client
    // connects.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const auto window = openWindow();
    auto *button = control<QPushButton>(*window, lumetra::control::connectButton);
    auto *status = control<QLabel>(*window, lumetra::control::statusPart0);
    control<Ipv4AddressEdit>(*window, lumetra::control::addressBox)
        ->setAddress(QStringLiteral("127.0.0.1"));
    control<QLineEdit>(*window, lumetra::control::portBox)
        ->setText(QString::number(server.serverPort()));

    QTest::mouseClick(button, Qt::LeftButton);
    // Right after the click, before the attempt ends, the button reads 连接中 and the status names
    // the address being connected to.
    QCOMPARE(button->text(), QStringLiteral("连接中"));
    QCOMPARE(status->text(), QStringLiteral("状态：正在链接127.0.0.1主机..."));
    // 断 开, with its space, shows once the connection is up; the liveness period then becomes the
    // one the window was given.
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("断 开"), attemptTimeoutMs);
    QCOMPARE(status->text(), QStringLiteral("状态：连接主机127.0.0.1成功！"));
    QCOMPARE(window->hostLink()->livenessPeriod(), handDrivenPeriod);

    // The host side is accepted, then closed, to end the connection from the host's end.
    QVERIFY(server.hasPendingConnections() || server.waitForNewConnection(attemptTimeoutMs));
    std::unique_ptr<QTcpSocket> hostSide(server.nextPendingConnection());
    hostSide->close();
    // The button returns to 连接 while the status keeps its success text.
    QTRY_COMPARE(button->text(), QStringLiteral("连接"));
    QCOMPARE(status->text(), QStringLiteral("状态：连接主机127.0.0.1成功！"));

    // With three failed replies scripted and three ticks run by hand, the status reports the host
    // offline.
    m_pinger->script({-1, -1, -1});
    for (int tick = 0; tick < 3; ++tick)
        window->hostLink()->runLivenessTick();
    QCOMPARE(status->text(), QStringLiteral("状态：主机127.0.0.1离线"));
}

// The link takes the address and port from the boxes as they change; a connect attempt goes
// where they pointed at its click, and the status texts and the pings that come later use what
// they show then.
void TestMainWindow::linkUsesTheHostShown_data()
{
    // first is how the host is entered before the click; duringAttempt is how it is changed while
    // the attempt runs, or None.
    QTest::addColumn<HostEntry>("first");
    QTest::addColumn<HostEntry>("duringAttempt");

    QTest::newRow("typed") << HostEntry::Typed << HostEntry::None;
    QTest::newRow("pasted") << HostEntry::Pasted << HostEntry::None;
    QTest::newRow("set from settings") << HostEntry::FromSettings << HostEntry::None;
    QTest::newRow("typed during an attempt") << HostEntry::FromSettings << HostEntry::Typed;
    QTest::newRow("pasted during an attempt") << HostEntry::Typed << HostEntry::Pasted;
}

void TestMainWindow::linkUsesTheHostShown()
{
    QFETCH(HostEntry, first);
    QFETCH(HostEntry, duringAttempt);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("127.0.0.1");
    const int port = server.serverPort();
    // The settings rows write the host to the file, so the window shows it from the moment it
    // opens.
    if (first == HostEntry::FromSettings) {
        writeSetting(u"主机IP地址", "IP", address.toLatin1());
        writeSetting(u"主机端口", "Port", QByteArray::number(port));
    }
    const auto window = openWindow();
    // An active window is needed so that typed and pasted keys go to the boxes.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    enterHost(*window, first, address, port);
    auto *button = control<QPushButton>(*window, lumetra::control::connectButton);
    auto *status = control<QLabel>(*window, lumetra::control::statusPart0);
    const lumetra::TrafficLog &log = window->hostLink()->trafficLog();
    const qint64 start = log.endSerial();

    button->click();
    // The status names the address shown at the click.
    QCOMPARE(status->text(), QStringLiteral("状态：正在链接127.0.0.1主机..."));
    // Nothing closed in this test listens there, so the second attempt below fails.
    const QString later = QStringLiteral("127.0.0.2");
    const int laterPort = 1;
    const bool edited = duringAttempt != HostEntry::None;
    if (edited)
        enterHost(*window, duringAttempt, later, laterPort);
    // The address the boxes show after any edit; status texts and pings after the attempt must use
    // it.
    const QString shown = edited ? later : address;
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("断 开"), attemptTimeoutMs);

    // Both log entries of the running attempt keep the address and port from the click, even when
    // the boxes changed meanwhile.
    QCOMPARE(log.at(start).kind, lumetra::TrafficEntry::Kind::ConnectStarted);
    QCOMPARE(log.at(start).host, address);
    QCOMPARE(log.at(start).port, port);
    QCOMPARE(log.at(start + 1).kind, lumetra::TrafficEntry::Kind::Connected);
    QCOMPARE(log.at(start + 1).host, address);
    QCOMPARE(log.at(start + 1).port, port);
    // The success text uses the address the boxes show now, not the one connected to.
    QCOMPARE(status->text(), QStringLiteral("状态：连接主机%1成功！").arg(shown));

    window->hostLink()->runLivenessTick();
    // A ping goes only to the address shown.
    QCOMPARE(m_pinger->addresses(), QStringList{shown});

    // The next attempt goes where the boxes point now.
    button->click();
    const qint64 next = log.endSerial();
    button->click();
    // Two entries after next means the new attempt has started and produced at least one more
    // entry.
    QTRY_VERIFY_WITH_TIMEOUT(log.endSerial() > next + 1, attemptTimeoutMs);
    QCOMPARE(log.at(next).kind, lumetra::TrafficEntry::Kind::ConnectStarted);
    QCOMPARE(log.at(next).host, shown);
    // The new attempt uses the edited port when the boxes were edited, else the server's port.
    QCOMPARE(log.at(next).port, edited ? laterPort : port);
}

void TestMainWindow::windowClosedDuringAttempt()
{
    // The listener keeps a connect attempt from finishing until release is called.
    HangingListener hanging;
    QVERIFY(hanging.isValid());
    {
        auto window = openWindow();
        control<Ipv4AddressEdit>(*window, lumetra::control::addressBox)
            ->setAddress(QStringLiteral("127.0.0.1"));
        control<QLineEdit>(*window, lumetra::control::portBox)
            ->setText(QString::number(hanging.port()));
        control<QPushButton>(*window, lumetra::control::connectButton)->click();
        // One connect worker is counted across all links while the attempt is held.
        QCOMPARE(HostLink::runningConnectWorkers(), 1);
        window->close();
    }
    // Closing during an attempt still saves the host shown.
    QCOMPARE(lumetra::readProfileString(m_settingsPath, g(QStringLiteral("主机IP地址")), "IP"),
             QByteArray("127.0.0.1"));

    // The attempt ends after the window is gone; under the sanitizers this shows that it
    // touches neither the window nor the lock it gave up.
    hanging.release();
    // The worker must end once released; up to 30000 ms is allowed.
    QTRY_COMPARE_WITH_TIMEOUT(HostLink::runningConnectWorkers(), 0, 2 * attemptTimeoutMs);
}

void TestMainWindow::processEndsCleanlyDuringAttempt()
{
    HangingListener hanging;
    QVERIFY(hanging.isValid());
    // The probe program is started with the settings path and the listener's port as its
    // arguments.
    QProcess probe;
    probe.start(QStringLiteral(CLOSE_DURING_CONNECT_PROBE),
                {m_settingsPath, QString::number(hanging.port())});
    QVERIFY(probe.waitForFinished(attemptTimeoutMs));
    const QByteArray errors = probe.readAllStandardError();
    // The probe must exit normally and with code 0 within the timeout; on failure its standard
    // error is the message.
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(probe.exitCode() == 0, errors.constData());
    // The attempt was still under way when the process ended.
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("1"));
    // The probe's window wrote its settings file before the process ended.
    QVERIFY(QFile::exists(m_settingsPath));
}

// Creates the application and runs every private slot of TestMainWindow.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
