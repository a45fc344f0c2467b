#include "support/host_window_fixture.h"
#include "support/learning_host.h"
#include "support/scripted_dialogs.h"

#include "library/library_panel.h"
#include "link/receive_view.h"
#include "window/batch_learn_window.h"
#include "window/control_names.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>

using namespace lumetra;
using namespace lumetra::test;
using namespace Qt::StringLiterals;

namespace {

// Long beside the pieces of a capture on the loopback link, short for a test of many keys.
constexpr qint64 testSettleMs = 150;

// A learned code as the host sends it: 24 bytes below 80, so that none reads as a command.
QByteArray hostCode(int seed, int changed = 0)
{
    QByteArray bytes;
    for (int i = 0; i < 24; ++i)
        bytes.append(char((seed * 13 + i * 5) % 0x7F + 1));
    for (int i = 0; i < changed; ++i)
        bytes[3 * i] = char(bytes[3 * i] ^ 0x20);
    return bytes;
}

QByteArray hexOf(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

// The main window connected to a learning host, and 批量学习 opened on it with Ctrl+L.
class Rig
{
public:
    // The host answers each E0 with the next code, the last one for ever after.
    explicit Rig(const QList<QByteArray> &codes, bool connect = true)
        : Rig(LearningHost::onePieceEach(codes), 0, connect)
    {}
    Rig(QList<LearningHost::Capture> script, int pieceGapMs, bool connect = true)
        : m_host(std::move(script), pieceGapMs)
        , m_fixture([this](WindowServices &services) { services.dialogs = m_dialogs; })
    {
        m_ready = m_host.listen() && (!connect || m_fixture.connectToHost(m_host.port())) &&
                  openWithCtrlL();
    }

    bool isReady() { return m_ready; }
    LearningHost &host() { return m_host; }
    HostWindowFixture &fixture() { return m_fixture; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }
    BatchLearnWindow *window() { return m_fixture.window().batchLearnWindow(); }
    BatchLearning *session() { return window()->session(); }

    template<typename T>
    T *find(const QString &name)
    {
        T *found = window()->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) { return find<QPushButton>(name); }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString prompt() { return find<QLabel>(u"promptLabel"_s)->text(); }
    QString detail() { return find<QLabel>(u"detailLabel"_s)->text(); }
    QPlainTextEdit *namesBox() { return find<QPlainTextEdit>(u"namesBox"_s); }
    ReceiveView *receiveBox() { return m_fixture.control<ReceiveView>(control::receiveBox); }
    LibraryPanel *library() { return m_fixture.window().libraryPanel(); }

    void start(const QString &names)
    {
        namesBox()->setPlainText(names);
        click(u"startButton"_s);
    }

    bool waitForCapture()
    {
        return QTest::qWaitFor(
            [this] { return session()->phase() == BatchLearning::Phase::Captured; });
    }

    // Enter, as the user confirms a code, with the focus wherever it is.
    void pressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    QStringList rowNames()
    {
        QStringList names;
        for (const IrCodeEntry &entry : library()->entries())
            names.append(gbk::toUnicode(entry.keyName));
        return names;
    }

private:
    bool openWithCtrlL()
    {
        MainWindow &main = m_fixture.window();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            return false;
        QTest::keyClick(&main, Qt::Key_L, Qt::ControlModifier);
        // A window of the main window's counts as active with it: the desktop's word is awaited.
        if (!window() ||
            !QTest::qWaitFor([this] { return QApplication::activeWindow() == window(); }))
            return false;
        session()->setSettleTime(testSettleMs);
        return true;
    }

    std::shared_ptr<ScriptedDialogs> m_dialogs = std::make_shared<ScriptedDialogs>();
    LearningHost m_host;
    HostWindowFixture m_fixture;
    bool m_ready = false;
};

} // namespace

class TestBatchLearnWindow : public QObject
{
    Q_OBJECT

private slots:
    void threeKeysLearnedOnce();
    void twoCapturesThatAgree();
    void differingCapturesThenOneThatAgrees();
    void captureInPiecesIsTakenWhole();
    void relearnAndSkip();
    void endingMidSessionSendsE2_data();
    void endingMidSessionSendsE2();
    void needsAConnection();
    void lostConnectionEndsTheSession();
    void undoTakesTheRowsBackOneAtATime();
    void failedCheckShowsItsMessage();
    void codeMendedInTheBoxStays();
    void testSendOnTheChosenChannel();
    void templateFillsTheNames();
    void openedFromTheLibraryListsMenu();
    void keyboardAndScreenReader();
};

void TestBatchLearnWindow::threeKeysLearnedOnce()
{
    Rig rig({hostCode(1), hostCode(2), hostCode(3)});
    QVERIFY(rig.isReady());
    QCOMPARE(rig.prompt(), u"填好要学习的按键，连接主机后点击“开始”。"_s);

    rig.start(u"电源\n\n音量+\n  静音  \n"_s);
    for (int key = 0; key < 3; ++key) {
        QVERIFY(rig.waitForCapture());
        QCOMPARE(rig.host().learnStarts(), key + 1);
        QCOMPARE(rig.detail(), u"第 %1 个，共 3 个。红外长度 48（24 个字节）。按 Enter 加入码库，"
                               u"或重学、跳过。"_s.arg(key + 1));
        rig.pressEnter();
    }

    QCOMPARE(rig.rowNames(), (QStringList{u"电源"_s, u"音量+"_s, u"静音"_s}));
    for (int row = 0; row < 3; ++row) {
        const IrCodeEntry entry = rig.library()->entryAt(row);
        QCOMPARE(entry.irLength, "48"_ba);
        QCOMPARE(entry.irData, hexOf(hostCode(row + 1)));
    }
    QCOMPARE(rig.prompt(), u"批量学习完成"_s);
    QCOMPARE(rig.detail(), u"学会 3 个按键，没有跳过的按键。"_s);
    // The host went into learning mode for each key and was told to leave it at the end.
    QTRY_COMPARE(rig.host().received(), "\xE0\xE0\xE0\xE2"_ba);
    QVERIFY(rig.dialogs().messages.empty());
    QVERIFY(!rig.namesBox()->isReadOnly());
    QVERIFY(rig.button(u"startButton"_s)->isEnabled());
}

void TestBatchLearnWindow::twoCapturesThatAgree()
{
    Rig rig({hostCode(1), hostCode(1), hostCode(2), hostCode(2)});
    QVERIFY(rig.isReady());
    rig.find<QCheckBox>(u"learnTwiceBox"_s)->setChecked(true);
    rig.start(u"电源\n静音"_s);

    for (int key = 0; key < 2; ++key) {
        QVERIFY(rig.waitForCapture());
        QCOMPARE(rig.host().learnStarts(), 2 * key + 2);
        rig.pressEnter();
    }
    QCOMPARE(rig.rowNames(), (QStringList{u"电源"_s, u"静音"_s}));
    QCOMPARE(rig.library()->entryAt(1).irData, hexOf(hostCode(2)));
}

// The second press differs widely: the window says so in the comparison's words and asks again;
// the third is a few bytes off the first, and the first is what goes into the library.
void TestBatchLearnWindow::differingCapturesThenOneThatAgrees()
{
    Rig rig({hostCode(1), hostCode(9), hostCode(1, 2)});
    QVERIFY(rig.isReady());
    rig.find<QCheckBox>(u"learnTwiceBox"_s)->setChecked(true);
    // The host answers at once: what the window said on the way is taken down as it changes.
    QStringList shown;
    QObject::connect(rig.session(), &BatchLearning::changed, rig.window(),
                     [&] { shown.append(rig.prompt() + u" | "_s + rig.detail()); });
    rig.start(u"电源"_s);

    QVERIFY(rig.waitForCapture());
    QCOMPARE(rig.host().learnStarts(), 3);
    const QString mismatch =
        u"请再按一次遥控器上的【电源】键 | 第 1 个，共 1 个。两次学习的红外码不一致："
        u"两段红外码差别较大，可能不是同一个按键。相同的字节："_s;
    QCOMPARE(shown.filter(mismatch).size(), 1);
    QVERIFY(shown.contains(u"请再按一次遥控器上的【电源】键 | 第 1 个，共 1 个。"_s));
    QCOMPARE(rig.prompt(), u"已学到【电源】键"_s);
    QCOMPARE(rig.receiveBox()->toPlainText(), QString::fromLatin1(hexOf(hostCode(1))));
    rig.pressEnter();
    QCOMPARE(rig.library()->entryAt(0).irData, hexOf(hostCode(1)));
    QCOMPARE(rig.host().learnStarts(), 3);
}

void TestBatchLearnWindow::captureInPiecesIsTakenWhole()
{
    const QByteArray code = hostCode(4);
    // Pieces well inside the settling time. (A piece of a single byte with nothing within 20 ms
    // of it is no data, whatever the session: the arrival step drops it.)
    Rig rig({{code.first(10), code.sliced(10, 4), code.sliced(14)}}, 40);
    QVERIFY(rig.isReady());
    rig.session()->setSettleTime(400);
    rig.start(u"电源"_s);
    QVERIFY(rig.waitForCapture());
    rig.pressEnter();
    QCOMPARE(rig.library()->entryAt(0).irData, hexOf(code));
    QCOMPARE(rig.library()->entryAt(0).irLength, "48"_ba);
}

void TestBatchLearnWindow::relearnAndSkip()
{
    Rig rig({hostCode(1), hostCode(2), hostCode(3), hostCode(4)});
    QVERIFY(rig.isReady());
    rig.start(u"电源\n静音\n上"_s);

    QVERIFY(rig.waitForCapture());
    rig.click(u"relearnButton"_s);
    QCOMPARE(rig.receiveBox()->toPlainText(), QString());
    QTRY_COMPARE(rig.host().learnStarts(), 2);
    QVERIFY(rig.waitForCapture());
    rig.pressEnter();
    QCOMPARE(rig.library()->entryAt(0).irData, hexOf(hostCode(2)));

    // 跳过 by its mnemonic, while the key is still awaited or its code settles.
    // A mnemonic clicks its button as a short animation.
    QTest::keyClick(rig.window(), Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(rig.session()->currentName(), gbk::fromUnicode(u"上"_s));
    QVERIFY(rig.waitForCapture());
    rig.pressEnter();

    QCOMPARE(rig.rowNames(), (QStringList{u"电源"_s, u"上"_s}));
    QCOMPARE(rig.detail(), u"学会 2 个按键，跳过 1 个：静音。"_s);
}

void TestBatchLearnWindow::endingMidSessionSendsE2_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("windowStaysOpen");
    QTest::newRow("停止") << u"stop"_s << true;
    QTest::newRow("Esc") << u"escape"_s << false;
    QTest::newRow("the window closed") << u"close"_s << false;
    QTest::newRow("the main window closed, 不保存") << u"main"_s << false;
}

void TestBatchLearnWindow::endingMidSessionSendsE2()
{
    QFETCH(QString, way);
    QFETCH(bool, windowStaysOpen);

    Rig rig({hostCode(1)});
    QVERIFY(rig.isReady());
    rig.start(u"电源\n静音\n上"_s);
    QVERIFY(rig.waitForCapture());
    rig.pressEnter();
    QTRY_COMPARE(rig.host().learnStarts(), 2);

    if (way == u"stop"_s)
        rig.click(u"stopButton"_s);
    else if (way == u"escape"_s)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (way == u"close"_s)
        rig.window()->close();
    else {
        rig.dialogs().choices = {1};
        rig.fixture().window().close();
        QVERIFY(!rig.fixture().window().isVisible());
    }

    QTRY_COMPARE(rig.host().learnStops(), 1);
    QCOMPARE(rig.host().received().back(), '\xE2');
    QCOMPARE(rig.window()->isVisible(), windowStaysOpen);
    QCOMPARE(rig.session()->ending(), BatchLearning::Ending::Stopped);
    QCOMPARE(rig.prompt(), u"批量学习已停止"_s);
    QCOMPARE(rig.detail(), u"学会 1 个按键，没有跳过的按键。未学习 2 个：静音、上。"_s);
    QCOMPARE(rig.rowNames(), QStringList{u"电源"_s});
    // Nothing more goes to the host, whatever it sends.
    rig.fixture().window().hostLink()->dataArrived(hostCode(5));
    QCOMPARE(rig.host().learnStarts(), 2);
}

// Without a connection 开始 says so in the window, sends nothing and leaves the receive box.
void TestBatchLearnWindow::needsAConnection()
{
    Rig rig({hostCode(1)}, false);
    QVERIFY(rig.isReady());
    rig.receiveBox()->setPlainText(u"AABB"_s);
    rig.start(u"电源"_s);
    QCOMPARE(rig.prompt(), u"请先连接主机：主窗口的连接按钮显示“断 开”后才能开始。"_s);
    QCOMPARE(rig.session()->phase(), BatchLearning::Phase::Idle);
    QCOMPARE(rig.receiveBox()->toPlainText(), u"AABB"_s);
    QVERIFY(rig.dialogs().messages.empty());

    rig.start(QString());
    QCOMPARE(rig.prompt(), u"请先连接主机：主窗口的连接按钮显示“断 开”后才能开始。"_s);

    QVERIFY(rig.fixture().connectToHost(rig.host().port()));
    rig.start(u" \n"_s);
    QCOMPARE(rig.prompt(), u"请先填写要学习的按键名称，每行一个。"_s);
    rig.start(u"电源"_s);
    QVERIFY(rig.waitForCapture());
    QCOMPARE(rig.host().received(), "\xE0"_ba);
}

void TestBatchLearnWindow::lostConnectionEndsTheSession()
{
    Rig rig({hostCode(1)});
    QVERIFY(rig.isReady());
    rig.start(u"电源\n静音"_s);
    QVERIFY(rig.waitForCapture());
    rig.host().closeConnection();
    QTRY_COMPARE(rig.session()->phase(), BatchLearning::Phase::Finished);
    QCOMPARE(rig.prompt(), u"连接已断开，批量学习已结束"_s);
    QCOMPARE(rig.detail(), u"学会 0 个按键，没有跳过的按键。未学习 2 个：电源、静音。"_s);
    QVERIFY(!rig.button(u"addButton"_s)->isEnabled());
}

void TestBatchLearnWindow::undoTakesTheRowsBackOneAtATime()
{
    Rig rig({hostCode(1), hostCode(2), hostCode(3)});
    QVERIFY(rig.isReady());
    rig.library()->AppendRow("Power", "2", "01");
    rig.start(u"电源\n音量+\n静音"_s);
    for (int key = 0; key < 3; ++key) {
        QVERIFY(rig.waitForCapture());
        rig.pressEnter();
    }
    QUndoStack *stack = rig.library()->undoStack();
    QCOMPARE(stack->undoText(), u"加入码库 “静音”"_s);
    const QStringList before{u"Power"_s, u"电源"_s, u"音量+"_s, u"静音"_s};
    for (qsizetype rows = 4; rows > 1; --rows) {
        QCOMPARE(rig.rowNames(), before.first(rows));
        rig.library()->undoAction()->trigger();
    }
    QCOMPARE(rig.rowNames(), QStringList{u"Power"_s});
}

// The user spoils the code in the receive box before 加入: the capture settles again, and 加入
// ends with 加入码库's own message and adds nothing.
void TestBatchLearnWindow::failedCheckShowsItsMessage()
{
    Rig rig({hostCode(1)});
    QVERIFY(rig.isReady());
    rig.start(u"电源"_s);
    QVERIFY(rig.waitForCapture());
    rig.receiveBox()->setPlainText(u"ABC"_s);
    QCOMPARE(rig.session()->phase(), BatchLearning::Phase::Settling);
    QVERIFY(rig.waitForCapture());
    rig.pressEnter();
    QCOMPARE(rig.dialogs().messages.size(), std::size_t(1));
    QCOMPARE(rig.dialogs().messages.front().text, u"红外数据错误，请重新录取。"_s);
    QCOMPARE(rig.dialogs().messages.front().title, u"操作提示"_s);
    QCOMPARE(rig.library()->rowCount(), 0);
    QCOMPARE(rig.session()->phase(), BatchLearning::Phase::Captured);
    QCOMPARE(rig.session()->position(), 0);
}

// With two captures a key, the user mends the code taken by typing in the receive box: the mend
// stays as typed and goes into the library, with no further press asked for.
void TestBatchLearnWindow::codeMendedInTheBoxStays()
{
    Rig rig({hostCode(1), hostCode(1)});
    QVERIFY(rig.isReady());
    rig.find<QCheckBox>(u"learnTwiceBox"_s)->setChecked(true);
    rig.start(u"电源"_s);
    QVERIFY(rig.waitForCapture());
    QCOMPARE(rig.host().learnStarts(), 2);

    ReceiveView *box = rig.receiveBox();
    box->setFocus();
    box->setCursorPosition(box->toPlainText().size());
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, u"F"_s);
    const QString mended = box->toPlainText();
    QVERIFY(mended != QString::fromLatin1(hexOf(hostCode(1))));
    QCOMPARE(rig.session()->phase(), BatchLearning::Phase::Settling);
    QVERIFY(rig.waitForCapture());
    QCOMPARE(box->toPlainText(), mended);
    QCOMPARE(rig.host().learnStarts(), 2);

    QTest::mouseClick(rig.button(u"addButton"_s), Qt::LeftButton);
    QCOMPARE(rig.library()->entryAt(0).irData, mended.toLatin1());
}

// The test send goes out of the chosen channel as a click on its button sends it, and the
// acknowledgement names that channel; the clipboard and the send box keep what the user put
// there.
void TestBatchLearnWindow::testSendOnTheChosenChannel()
{
    Rig rig({hostCode(1)});
    QVERIFY(rig.isReady());
    QGuiApplication::clipboard()->setText(u"电源\n静音"_s);
    auto *sendBox = rig.fixture().control<QPlainTextEdit>(control::sendBox);
    sendBox->setPlainText(u"0A0B"_s);
    rig.find<QCheckBox>(u"testSendBox"_s)->setChecked(true);
    rig.find<QComboBox>(u"testChannelBox"_s)->setCurrentIndex(2);
    rig.start(u"电源"_s);

    QVERIFY(rig.waitForCapture());
    QTRY_COMPARE(rig.host().received(), "\xE0\xE5"_ba + hostCode(1));
    QTRY_COMPARE(rig.fixture().status(), u"操作状态：IR3送成功！"_s);
    QVERIFY(rig.detail().endsWith(u"已从 IR3 试发。"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"电源\n静音"_s);
    QCOMPARE(sendBox->toPlainText(), u"0A0B"_s);
    // The acknowledgement is no part of the code.
    QCOMPARE(rig.session()->phase(), BatchLearning::Phase::Captured);
    rig.pressEnter();
    QCOMPARE(rig.library()->entryAt(0).irData, hexOf(hostCode(1)));
}

void TestBatchLearnWindow::templateFillsTheNames()
{
    Rig rig({hostCode(1)}, false);
    QVERIFY(rig.isReady());
    QPlainTextEdit *names = rig.namesBox();
    names->setPlainText(u"我的按键"_s);
    QTest::keyClick(rig.window(), Qt::Key_M, Qt::AltModifier);
    auto *menu = rig.find<QMenu>(u"templateMenu"_s);
    QTRY_VERIFY(menu->isVisible());
    // 空调 is the third device.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(names->toPlainText(), u"开\n关\n制冷\n制热\n温度+\n温度-\n风速\n模式"_s);
    // One edit of the box: undo brings the user's names back.
    names->undo();
    QCOMPARE(names->toPlainText(), u"我的按键"_s);

    // A paste keeps to GBK, as the key-name box does.
    names->clear();
    QGuiApplication::clipboard()->setText(u"电源\U0001F600\n静音\u00A0"_s);
    names->paste();
    QCOMPARE(names->toPlainText(), u"电源\n静音"_s);
}

void TestBatchLearnWindow::openedFromTheLibraryListsMenu()
{
    Rig rig({hostCode(1)}, false);
    QVERIFY(rig.isReady());
    rig.window()->close();
    MainWindow &main = rig.fixture().window();
    main.resize(MainWindow::designedWidth, MainWindow::designedHeight);
    auto *list = rig.fixture().control<QTreeWidget>(control::libraryList);
    QTest::mouseClick(main.windowHandle(), Qt::RightButton, {},
                      list->viewport()->mapTo(&main, QPoint(20, 20)));
    auto *menu = list->findChild<QMenu *>(LibraryPanel::menuName);
    QTRY_VERIFY(menu && menu->isVisible());
    QAction *entry = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"批量学习…"_s)
            entry = action;
    }
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(rig.window()->isVisible());
}

void TestBatchLearnWindow::keyboardAndScreenReader()
{
    Rig rig({hostCode(1), hostCode(2)});
    QVERIFY(rig.isReady());
    BatchLearnWindow *window = rig.window();
    QCOMPARE(window->windowTitle(), u"批量学习"_s);

    // Idle: Tab goes through every control that can be used, in the order they are read.
    QList<QWidget *> order;
    QWidget *first = rig.button(u"templateButton"_s);
    first->setFocus();
    QWidget *at = first;
    do {
        order.append(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    } while (at && at != first && order.size() < 20);
    QStringList names;
    for (QWidget *widget : std::as_const(order)) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        names.append(accessible->text(QAccessible::Name));
    }
    // A list reads its value as its name and its label beside it.
    QCOMPARE(names, (QStringList{u"按模板填写(M)"_s, u"要学习的按键"_s, u"每个按键学习两次(W)"_s,
                                 u"学习后从所选通道试发"_s, u"IR1"_s, u"开始(S)"_s}));
    QAccessibleInterface *channels =
        QAccessible::queryAccessibleInterface(rig.find<QComboBox>(u"testChannelBox"_s));
    const auto labels = channels->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), u"试发"_s);

    // What cannot be used looks it, whatever the tool's look does elsewhere.
    QPushButton *add = rig.button(u"addButton"_s);
    QVERIFY(!add->isEnabled());
    QVERIFY(add->palette().color(QPalette::Disabled, QPalette::ButtonText) !=
            add->palette().color(QPalette::Active, QPalette::ButtonText));

    // In the names box Enter ends a line; during a session, when the box is the session's, it
    // is 加入 there too.
    QPlainTextEdit *namesBox = rig.namesBox();
    namesBox->setFocus();
    QTest::keyClicks(namesBox, u"OK"_s);
    QTest::keyClick(namesBox, Qt::Key_Return);
    QTest::keyClicks(namesBox, u"Menu"_s);
    QCOMPARE(namesBox->toPlainText(), u"OK\nMenu"_s);
    QTest::keyClick(window, Qt::Key_S, Qt::AltModifier); // 开始
    QVERIFY(rig.waitForCapture());
    namesBox->setFocus();
    QTest::keyClick(namesBox, Qt::Key_Return);
    QCOMPARE(rig.rowNames(), QStringList{u"OK"_s});
    QVERIFY(rig.waitForCapture());
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier); // 加入
    QTRY_COMPARE(rig.rowNames(), (QStringList{u"OK"_s, u"Menu"_s}));
    QCOMPARE(namesBox->toPlainText(), u"OK\nMenu"_s);
}

QTEST_MAIN(TestBatchLearnWindow)
#include "tst_batch_learn_window.moc"
