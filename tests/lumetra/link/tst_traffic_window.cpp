#include "support/host_window_fixture.h"
#include "support/link_test_support.h"
#include "support/scripted_dialogs.h"
#include "window/control_names.h"

#include "link/arrival_step.h"
#include "link/traffic_log.h"
#include "link/traffic_model.h"
#include "link/traffic_text.h"
#include "link/traffic_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

using namespace lumetra;
using namespace lumetra::test;

namespace {

// Long enough that no tick comes from the timer during a test: ticks are run by hand.
constexpr int handDrivenPeriod = 600000;

struct Row
{
    QString direction;
    QString meaning;
    QString bytes;
};

QList<Row> rowsOf(const QAbstractItemModel &model)
{
    QList<Row> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto text = [&](int column) { return model.index(row, column).data().toString(); };
        rows.append({text(TrafficModel::DirectionColumn), text(TrafficModel::MeaningColumn),
                     text(TrafficModel::BytesColumn)});
    }
    return rows;
}

QString describe(const QList<Row> &rows)
{
    QStringList lines;
    for (const Row &row : rows)
        lines << row.direction + QLatin1Char('|') + row.meaning + QLatin1Char('|') + row.bytes;
    return lines.join(QLatin1Char('\n'));
}

QString spacedHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray patterned(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

} // namespace

class TestTrafficWindow : public QObject
{
    Q_OBJECT

private slots:
    void recordsAConversationWithTheHost();
    void statusBarMenuOpensTheLog();
    void boundDropsTheOldestAndSaysSo();
    void closedWindowCatchesUpWhenShownAgain();
    void opensBesideTheMainWindowThenWhereLeft();
    void saveWritesGbkLinesWithCrLf();
    void saveAsksBeforeReplacing();
    void failedSaveIsReported();
    void narrowCellKeepsTheLength();
    void filterChangesTheRowsShown();
    void findNextAndPreviousWrapAround();
    void pauseHoldsTheRowsThenFollows();
    void entriesDroppedWhilePausedKeepTheView();
    void saveWritesWhatTheFilterShows();
    void newControlsAreNamedAndInTabOrder();

private:
    static TrafficWindow *openWithF12(HostWindowFixture &fixture);
    static QTableView *table(TrafficWindow *window)
    {
        return window->findChild<QTableView *>(QStringLiteral("trafficTable"));
    }
    // The rows once the view has caught up with the log.
    static bool waitForRows(TrafficWindow *window, const TrafficLog &log)
    {
        return QTest::qWaitFor([&] { return table(window)->model()->rowCount() == log.size(); });
    }
};

// The rows as letters: S sent, R received, C a connection event, P a ping.
QString kindsShown(const TrafficWindow *window)
{
    QString kinds;
    const TrafficModel *model = window->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const TrafficEntry *entry = model->entryAt(row);
        if (!entry)
            kinds += QLatin1Char('?');
        else if (entry->kind == TrafficEntry::Kind::Sent)
            kinds += QLatin1Char('S');
        else if (entry->kind == TrafficEntry::Kind::Received)
            kinds += QLatin1Char('R');
        else if (entry->kind == TrafficEntry::Kind::Ping)
            kinds += QLatin1Char('P');
        else
            kinds += QLatin1Char('C');
    }
    return kinds;
}

// The log window as the one that takes the keys. A window of the main one counts as active
// while the main one is (QWindow::isActive), so its shortcuts need this.
bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

template<typename T>
T *child(const TrafficWindow *window, const char *name)
{
    return window->findChild<T *>(QLatin1StringView(name));
}

// Connects, learns, and pings in between: the log reads C C S R P R P, and the host has sent
// the two codes given.
bool converse(HostWindowFixture &fixture, const QByteArray &first, const QByteArray &second)
{
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();
    if (!fixture.connectToLoopbackHost())
        return false;
    fixture.sendPiecesWithoutDelay();
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    fixture.hostSends(first);
    if (!QTest::qWaitFor([&] { return log.endSerial() == 4; }))
        return false;
    fixture.window().hostLink()->runLivenessTick();
    fixture.hostSends(second);
    if (!QTest::qWaitFor([&] { return log.endSerial() == 6; }))
        return false;
    fixture.window().hostLink()->runLivenessTick();
    return log.endSerial() == 7;
}

TrafficWindow *TestTrafficWindow::openWithF12(HostWindowFixture &fixture)
{
    MainWindow &window = fixture.window();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    QTest::keyClick(&window, Qt::Key_F12);
    TrafficWindow *log = window.trafficWindow();
    return log && log->isVisible() ? log : nullptr;
}

// The whole of a learn-and-send round through a loopback host, as the log shows it.
void TestTrafficWindow::recordsAConversationWithTheHost()
{
    auto pinger = std::make_shared<ScriptedPinger>(); // no script: no reply
    HostWindowFixture fixture([&](WindowServices &services) {
        services.pinger = pinger;
        services.livenessPeriodMs = handDrivenPeriod;
    });
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QCOMPARE(logWindow->windowTitle(), QStringLiteral("通讯记录"));
    QVERIFY(logWindow->isWindow()); // a window of its own, not a control of the main window
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();

    QVERIFY(fixture.connectToLoopbackHost());
    fixture.sendPiecesWithoutDelay();
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    QCOMPARE(fixture.takeReceivedOnHost(1), QByteArray("\xE0", 1));

    // The learned code in two pieces, the first longer than the view shows of a run.
    const QByteArray first = patterned(100, 0x11);
    const QByteArray second = patterned(20, 0x40);
    fixture.hostSends(first);
    QTRY_COMPARE(log.endSerial(), 4);
    fixture.hostSends(second);
    QTRY_COMPARE(log.endSerial(), 5);

    fixture.control<QPlainTextEdit>(control::sendBox)->setPlainText(QStringLiteral("12 34 AB CD"));
    QTest::mouseClick(fixture.button(control::channelButtons[2]), Qt::LeftButton);
    QCOMPARE(fixture.takeReceivedOnHost(5), QByteArray("\xE5\x12\x34\xAB\xCD"));
    // The host acknowledges once it has sent the code out, well apart from the learned data.
    QTimer::singleShot(2 * ArrivalStep::runGapMs, fixture.window().hostLink(),
                       [&] { fixture.hostSends(QByteArray(1, '\0')); });
    QTRY_COMPARE(fixture.status(), QStringLiteral("操作状态：IR3送成功！"));

    fixture.window().hostLink()->runLivenessTick();
    fixture.hostCloses();
    QTRY_COMPARE(fixture.connectCaption(), QStringLiteral("连接"));

    QVERIFY(waitForRows(logWindow, log));
    const QString port = QString::number(log.at(0).port);
    const QString event = QStringLiteral("事件");
    const QString sent = QStringLiteral("发送");
    const QString received = QStringLiteral("接收");
    const QList<Row> expected = {
        {event, QStringLiteral("正在连接 127.0.0.1:") + port, {}},
        {event, QStringLiteral("连接成功 127.0.0.1:") + port, {}},
        {sent, QStringLiteral("进入学习"), QStringLiteral("E0")},
        {received, QStringLiteral("学习数据"),
         spacedHex(first.left(64)) + QStringLiteral(" …（共 100 字节）")},
        {received, QStringLiteral("学习数据"), spacedHex(second)},
        {sent, QStringLiteral("IR3 帧，数据 4 字节"), QStringLiteral("E5 12 34 AB CD")},
        {received, QStringLiteral("应答"), QStringLiteral("00")},
        {event, QStringLiteral("Ping 127.0.0.1 无应答"), {}},
        {event, QStringLiteral("主机关闭了连接"), {}},
    };
    const QList<Row> rows = rowsOf(*table(logWindow)->model());
    QCOMPARE(describe(rows), describe(expected));
    QCOMPARE(port, fixture.control<QLineEdit>(control::portBox)->text());
    // In memory the run is whole.
    QCOMPARE(log.at(3).bytes, first);

    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
    const QAbstractItemModel *model = table(logWindow)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, TrafficModel::TimeColumn).data().toString();
        QVERIFY2(time.match(text).hasMatch(), qPrintable(text));
    }
}

void TestTrafficWindow::statusBarMenuOpensTheLog()
{
    HostWindowFixture fixture;
    QVERIFY(!fixture.window().trafficWindow()); // made only when first opened

    QStringList entries;
    QString shortcut;
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            entries << action->text();
            shortcut = action->shortcut().toString();
        }
        if (!menu->actions().isEmpty())
            menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // A right click on the status text goes on to the status bar.
    auto *part0 = fixture.control<QLabel>(control::statusPart0);
    const QPoint inside(10, 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside, part0->mapToGlobal(inside));
    QApplication::sendEvent(part0, &rightClick);

    QCOMPARE(entries, QStringList{QStringLiteral("通讯记录…")});
    QCOMPARE(shortcut, QStringLiteral("F12"));
    TrafficWindow *logWindow = fixture.window().trafficWindow();
    QVERIFY(logWindow);
    QTRY_VERIFY(logWindow->isVisible());

    // The controls a screen reader and a test find.
    QTableView *view = table(logWindow);
    QVERIFY(view);
    QCOMPARE(view->accessibleName(), QStringLiteral("通讯记录列表"));
    auto *save = logWindow->findChild<QPushButton *>(QStringLiteral("saveTrafficButton"));
    QVERIFY(save);
    QCOMPARE(save->text(), QStringLiteral("保存(&S)"));
    QCOMPARE(save->accessibleName(), QStringLiteral("保存通讯记录"));
    QVERIFY(logWindow->findChild<QLabel *>(QStringLiteral("droppedNote")));
    // The status text itself is unchanged by the menu.
    QCOMPARE(fixture.status(), QStringLiteral("状态：软件准备就绪"));
}

void TestTrafficWindow::boundDropsTheOldestAndSaysSo()
{
    HostWindowFixture fixture;
    TrafficLog &log = fixture.window().hostLink()->trafficLog();
    QCOMPARE(log.byteBudget(), 4 * 1024 * 1024);
    // Room for three arrivals of 1000 bytes.
    log.setByteBudget(3 * (1000 + TrafficLog::entryOverhead));
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    auto *note = logWindow->findChild<QLabel *>(QStringLiteral("droppedNote"));
    QVERIFY(note->isHidden());

    QVERIFY(fixture.connectToLoopbackHost()); // two events
    fixture.sendPiecesWithoutDelay();
    for (int piece = 0; piece < 5; ++piece) {
        fixture.hostSends(patterned(1000, piece));
        QTRY_COMPARE(log.endSerial(), 3 + piece);
    }
    // The two events and the first two arrivals are gone.
    QCOMPARE(log.droppedCount(), 4);
    QTRY_COMPARE(note->text(), QStringLiteral("较早的 4 条记录已丢弃"));
    QVERIFY(note->isVisible());
    const QList<Row> rows = rowsOf(*table(logWindow)->model());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].bytes.left(64 * 3 - 1), spacedHex(patterned(64, 2)));
    QCOMPARE(rows[2].bytes.left(64 * 3 - 1), spacedHex(patterned(64, 4)));
}

void TestTrafficWindow::closedWindowCatchesUpWhenShownAgain()
{
    HostWindowFixture fixture;
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();
    QTest::keyClick(table(logWindow), Qt::Key_Escape);
    QVERIFY(!logWindow->isVisible());

    // Recorded while the window is closed: the learn buttons without a link.
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    QTest::mouseClick(fixture.button(control::learnStopButton), Qt::LeftButton);
    QCOMPARE(log.size(), 2);
    QVERIFY(!logWindow->model()->isFollowing());
    QCOMPARE(table(logWindow)->model()->rowCount(), 0);

    QVERIFY(openWithF12(fixture) == logWindow);
    const QList<Row> rows = rowsOf(*table(logWindow)->model());
    QCOMPARE(describe(rows),
             describe({{QStringLiteral("发送"), QStringLiteral("进入学习，未发出（未连接）"),
                        QStringLiteral("E0")},
                       {QStringLiteral("发送"), QStringLiteral("停止学习，未发出（未连接）"),
                        QStringLiteral("E2")}}));
}

// The offscreen desktop is one screen of 800 × 800, and frames add 2 pixels on each side. The
// log (900 × 420) is wider than the screen, so there is no room beside the main window: it is
// made as wide as the screen and opens below the main window, covering none of it.
void TestTrafficWindow::opensBesideTheMainWindowThenWhereLeft()
{
    HostWindowFixture fixture;
    MainWindow &window = fixture.window();
    window.resize(300, 300);
    window.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry(), QRect(0, 0, 304, 304));

    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(QTest::qWaitForWindowExposed(logWindow));
    QCOMPARE(logWindow->frameGeometry(), QRect(0, 304, 800, 424));

    // Where the user moves it, it opens again.
    logWindow->move(120, 200);
    QTest::keyClick(table(logWindow), Qt::Key_Escape);
    QVERIFY(!logWindow->isVisible());
    window.move(300, 300);
    QVERIFY(openWithF12(fixture) == logWindow);
    QCOMPARE(logWindow->frameGeometry(), QRect(120, 200, 800, 424));
}

void TestTrafficWindow::saveWritesGbkLinesWithCrLf()
{
    auto dialogs = std::make_shared<ScriptedDialogs>();
    HostWindowFixture fixture([&](WindowServices &services) { services.dialogs = dialogs; });
    QTemporaryDir dir;
    dialogs->chosenFiles.push_back(dir.filePath(QStringLiteral("记录")));

    QVERIFY(fixture.connectToLoopbackHost());
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    const QByteArray code = patterned(70, 0x21);
    fixture.hostSends(code);
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();
    QTRY_COMPARE(log.endSerial(), 4);

    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QTest::mouseClick(logWindow->findChild<QPushButton *>(QStringLiteral("saveTrafficButton")),
                      Qt::LeftButton);

    QCOMPARE(dialogs->fileRequests.size(), 1u);
    QCOMPARE(dialogs->fileRequests[0].mode, UserDialogs::FileMode::Save);
    QCOMPARE(dialogs->fileRequests[0].filter.pattern, QStringLiteral("*.txt"));
    QVERIFY(dialogs->messages.empty());
    // Named without a suffix, written as a .txt file.
    QFile file(dir.filePath(QStringLiteral("记录.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();

    // One line per entry, each ended by CR LF and holding no other line break.
    QCOMPARE(text.count('\n'), text.count("\r\n"));
    QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), 4);
    const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    for (const QByteArray &line : lines) {
        QVERIFY(line.endsWith('\r'));
        const QList<QByteArray> fields = line.chopped(1).split('\t');
        QCOMPARE(fields.size(), 4);
        QVERIFY2(dateTime.match(QString::fromLatin1(fields[0])).hasMatch(), fields[0].constData());
    }
    // 发送 and 进入学习 in GBK, then the byte.
    QVERIFY(lines[2].endsWith("\t\xB7\xA2\xCB\xCD\t\xBD\xF8\xC8\xEB\xD1\xA7\xCF\xB0\tE0\r"));
    // 接收 and 学习数据, then every byte of the run, not shortened.
    QVERIFY(lines[3].endsWith("\t\xBD\xD3\xCA\xD5\t\xD1\xA7\xCF\xB0\xCA\xFD\xBE\xDD\t" +
                              code.toHex(' ').toUpper() + '\r'));
    // 事件 and 正在连接 127.0.0.1:port
    QVERIFY(lines[0].contains("\t\xCA\xC2\xBC\xFE\t\xD5\xFD\xD4\xDA\xC1\xAC\xBD\xD3 127.0.0.1:"));
}

void TestTrafficWindow::saveAsksBeforeReplacing()
{
    auto dialogs = std::make_shared<ScriptedDialogs>();
    HostWindowFixture fixture([&](WindowServices &services) { services.dialogs = dialogs; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("host.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();

    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QTest::mouseClick(fixture.button(control::learnStopButton), Qt::LeftButton);
    auto *save = logWindow->findChild<QPushButton *>(QStringLiteral("saveTrafficButton"));

    dialogs->chosenFiles = {path, path};
    dialogs->answers = {UserDialogs::Answer::Cancel, UserDialogs::Answer::Ok};
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), 1u);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("文件“host.txt”已存在，确定要替换吗？"));
    QCOMPARE(dialogs->messages[0].buttons, UserDialogs::Buttons::OkCancel);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old\r\n"));
    old.close();

    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), 2u);
    // The second dialog opened on the name chosen the first time.
    QCOMPARE(dialogs->fileRequests[1].initialPath, path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().endsWith("\t\xB7\xA2\xCB\xCD\t\xCD\xA3\xD6\xB9\xD1\xA7\xCF\xB0\xA3\xAC"
                                   "\xCE\xB4\xB7\xA2\xB3\xF6\xA3\xA8\xCE\xB4\xC1\xAC\xBD\xD3\xA3"
                                   "\xA9\tE2\r\n"));
}

void TestTrafficWindow::failedSaveIsReported()
{
    auto dialogs = std::make_shared<ScriptedDialogs>();
    HostWindowFixture fixture([&](WindowServices &services) { services.dialogs = dialogs; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no such folder/log.txt"));
    dialogs->chosenFiles = {path};
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    logWindow->saveLog();
    QCOMPARE(dialogs->messages.size(), 1u);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("无法保存文件：") + path);
    QCOMPARE(dialogs->messages[0].icon, UserDialogs::Icon::Warning);
}

// However narrow the bytes column, the cell shows whole pairs and says how long the run is.
void TestTrafficWindow::narrowCellKeepsTheLength()
{
    const QFontMetrics metrics(QApplication::font());
    const QString shortRun = QStringLiteral("E5 12 34 AB CD");
    QCOMPARE(fitRunText(shortRun, 5, metrics, 1000), shortRun);
    const QString longRun = spacedHex(patterned(64, 3)) + QLatin1Char(' ') + trafficLengthNote(100);
    QCOMPARE(fitRunText(longRun, 100, metrics, 10000), longRun);

    const QString run = spacedHex(patterned(20, 0x30));
    const QString note = QStringLiteral("…（共 20 字节）");
    const int noteWidth = metrics.horizontalAdvance(QLatin1Char(' ') + note);
    // Every width too narrow for the whole run.
    int previousPairs = 0;
    for (int width = noteWidth; width < metrics.horizontalAdvance(run) - 2; width += 4) {
        const QString shown = fitRunText(run, 20, metrics, width);
        QVERIFY2(shown.endsWith(note), qPrintable(shown));
        QVERIFY2(metrics.horizontalAdvance(shown) <= width + 2, qPrintable(shown));
        const QString pairs = shown.chopped(note.size()).trimmed();
        QVERIFY(run.startsWith(pairs));
        QCOMPARE(pairs.size() % 3, pairs.isEmpty() ? 0 : 2); // "30", "30 37", ...
        QVERIFY(pairs.size() >= previousPairs);
        previousPairs = int(pairs.size());
    }
    QVERIFY(previousPairs > 0);
    // A long run cut by the column: the note keeps its whole length, not the 64 shown.
    const QString cut = fitRunText(longRun, 100, metrics, noteWidth + 50);
    QVERIFY2(cut.endsWith(trafficLengthNote(100)), qPrintable(cut));
    QVERIFY(cut.startsWith(QStringLiteral("03 ")));
    QCOMPARE(fitRunText(longRun, 100, metrics, 5), trafficLengthNote(100));
}

void TestTrafficWindow::filterChangesTheRowsShown()
{
    HostWindowFixture fixture(
        [](WindowServices &services) { services.livenessPeriodMs = handDrivenPeriod; });
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(activate(logWindow));
    QVERIFY(converse(fixture, patterned(10, 1), patterned(10, 2)));
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();
    QTRY_COMPARE(kindsShown(logWindow), QStringLiteral("CCSRPRP"));

    auto *received = child<QCheckBox>(logWindow, "showReceivedBox");
    auto *connection = child<QCheckBox>(logWindow, "showConnectionBox");
    auto *pings = child<QCheckBox>(logWindow, "showPingBox");
    auto *only = child<QPushButton>(logWindow, "sentAndReceivedOnlyButton");
    QCOMPARE(pings->text(), QStringLiteral("Ping(&I)"));
    QVERIFY(!only->isChecked());

    // From the keyboard: Alt+I is the Ping box.
    QTest::keyClick(table(logWindow), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(!pings->isChecked()); // a mnemonic shows the press a moment first
    QCOMPARE(kindsShown(logWindow), QStringLiteral("CCSRR"));
    QVERIFY(!only->isChecked());
    QTest::mouseClick(connection, Qt::LeftButton);
    QCOMPARE(kindsShown(logWindow), QStringLiteral("SRR"));
    // Hidden one by one, it is the one-click filter: its button says so.
    QVERIFY(only->isChecked());

    // The one click on it pressed shows everything again, and again only sends and arrivals.
    QTest::mouseClick(only, Qt::LeftButton);
    QCOMPARE(kindsShown(logWindow), QStringLiteral("CCSRPRP"));
    QVERIFY(received->isChecked() && connection->isChecked() && pings->isChecked());
    QTest::keyClick(table(logWindow), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(only->isChecked());
    QCOMPARE(kindsShown(logWindow), QStringLiteral("SRR"));
    QVERIFY(received->isChecked() && !connection->isChecked() && !pings->isChecked());

    // New entries pass the same filter.
    fixture.window().hostLink()->runLivenessTick();
    fixture.hostSends(patterned(10, 3));
    QTRY_COMPARE(log.endSerial(), 9);
    QTRY_COMPARE(kindsShown(logWindow), QStringLiteral("SRRR"));

    // The host's data hidden: the sends alone, and the one-click button no longer pressed.
    QTest::mouseClick(received, Qt::LeftButton);
    QCOMPARE(kindsShown(logWindow), QStringLiteral("S"));
    QVERIFY(!only->isChecked());
    QTest::mouseClick(connection, Qt::LeftButton);
    QTest::mouseClick(pings, Qt::LeftButton);
    QTest::mouseClick(received, Qt::LeftButton);
    QCOMPARE(kindsShown(logWindow), QStringLiteral("CCSRPRPPR"));
}

void TestTrafficWindow::findNextAndPreviousWrapAround()
{
    HostWindowFixture fixture(
        [](WindowServices &services) { services.livenessPeriodMs = handDrivenPeriod; });
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(activate(logWindow));
    // The two codes hold the bytes AB CD; so does the third, past the 64 bytes shown.
    QByteArray third(100, '\x11');
    third[80] = char(0xAB);
    third[81] = char(0xCD);
    QVERIFY(converse(fixture, QByteArray("\x01\xAB\xCD", 3), QByteArray("\xAB\xCD\x02", 3)));
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();
    fixture.hostSends(third);
    QTRY_COMPARE(log.endSerial(), 8);
    QTRY_COMPARE(logWindow->model()->rowCount(), 8); // C C S R P R P R
    QTableView *view = table(logWindow);
    const auto currentRow = [view] { return view->currentIndex().row(); };
    view->setCurrentIndex(view->model()->index(0, 0));

    auto *field = child<QLineEdit>(logWindow, "trafficFindField");
    auto *notFound = child<QLabel>(logWindow, "findNote");
    QVERIFY(field->isHidden());
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(field->isVisible());
    QVERIFY(field->hasFocus());

    // Typing finds the first row from the current one on; "abcd" is the hex without spaces.
    QTest::keyClicks(field, QStringLiteral("abcd"));
    QCOMPARE(currentRow(), 3);
    QVERIFY(view->selectionModel()->isRowSelected(3, {}));
    QVERIFY(notFound->isHidden());
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(currentRow(), 5);
    QTest::keyClick(field, Qt::Key_F3);
    QCOMPARE(currentRow(), 7);
    QTest::keyClick(field, Qt::Key_F3); // around the end
    QCOMPARE(currentRow(), 3);
    QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier); // back around the start
    QCOMPARE(currentRow(), 7);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(currentRow(), 5);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);

    // Times and texts: "ping" in either case finds a ping, from the current row on.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("PING"));
    QCOMPARE(currentRow(), 6);
    // Nothing holds the text: the note says so and the current row stays.
    QTest::keyClicks(field, QStringLiteral("zz"));
    QVERIFY(notFound->isVisible());
    QCOMPARE(currentRow(), 6);
    // Only what the filter shows is found.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("ping"));
    QVERIFY(notFound->isHidden());
    QTest::mouseClick(child<QCheckBox>(logWindow, "showPingBox"), Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F3);
    QVERIFY(notFound->isVisible());

    // Esc closes the field, the second one the window.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(field->isHidden());
    QVERIFY(notFound->isHidden());
    QVERIFY(logWindow->isVisible());
    QVERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_F3); // only while the field is open
    QVERIFY(field->isHidden());
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!logWindow->isVisible());
}

void TestTrafficWindow::pauseHoldsTheRowsThenFollows()
{
    HostWindowFixture fixture;
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(activate(logWindow));
    const TrafficLog &log = fixture.window().hostLink()->trafficLog();
    QVERIFY(fixture.connectToLoopbackHost());
    fixture.sendPiecesWithoutDelay();
    // Enough rows for the table to scroll.
    for (int i = 0; i < 60; ++i) {
        fixture.hostSends(patterned(8, i));
        QTRY_COMPARE(log.endSerial(), 3 + i);
    }
    QTableView *view = table(logWindow);
    QTRY_COMPARE(view->model()->rowCount(), 62);
    QScrollBar *bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum()); // following the newest

    auto *pause = child<QPushButton>(logWindow, "pauseTrafficButton");
    auto *note = child<QLabel>(logWindow, "pauseNote");
    QCOMPARE(pause->text(), QStringLiteral("暂停(&P)"));
    QVERIFY(note->isHidden());
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(pause->isChecked());
    QVERIFY(logWindow->model()->isPaused());
    QCOMPARE(note->text(), QStringLiteral("已暂停，新增 0 条"));
    QVERIFY(note->isVisible());
    const int heldAt = bar->value();

    for (int i = 0; i < 3; ++i) {
        fixture.hostSends(patterned(8, 100 + i));
        QTRY_COMPARE(log.endSerial(), 63 + i);
    }
    QTRY_COMPARE(note->text(), QStringLiteral("已暂停，新增 3 条"));
    QCOMPARE(view->model()->rowCount(), 62);
    QCOMPARE(bar->value(), heldAt);

    // Resumed by a click: the rows come in, the note goes, and the table follows again.
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!pause->isChecked());
    QCOMPARE(view->model()->rowCount(), 65);
    QVERIFY(note->isHidden());
    QCOMPARE(bar->value(), bar->maximum());
    fixture.hostSends(patterned(8, 200));
    QTRY_COMPARE(view->model()->rowCount(), 66);
    QTRY_COMPARE(bar->value(), bar->maximum());

    // Closing the window ends a pause: opened again, it shows the log as it is.
    QTest::keyClick(view, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(pause->isChecked());
    fixture.hostSends(patterned(8, 201));
    QTRY_COMPARE(log.endSerial(), 67);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!logWindow->isVisible());
    QVERIFY(!pause->isChecked());
    QVERIFY(openWithF12(fixture) == logWindow);
    QCOMPARE(view->model()->rowCount(), 67);
    QVERIFY(note->isHidden());
}

// The log keeps its budget while the rows are paused: the entries it drops stay in view until
// the pause ends, and the dropped-entries note speaks of the rows shown.
void TestTrafficWindow::entriesDroppedWhilePausedKeepTheView()
{
    HostWindowFixture fixture;
    TrafficLog &log = fixture.window().hostLink()->trafficLog();
    log.setByteBudget(4 * (1000 + TrafficLog::entryOverhead));
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(fixture.connectToLoopbackHost()); // two events
    fixture.sendPiecesWithoutDelay();
    for (int piece = 0; piece < 4; ++piece) {
        fixture.hostSends(patterned(1000, piece));
        QTRY_COMPARE(log.endSerial(), 3 + piece);
    }
    QVERIFY(waitForRows(logWindow, log));
    const QList<Row> before = rowsOf(*table(logWindow)->model());
    auto *dropped = child<QLabel>(logWindow, "droppedNote");
    QTRY_COMPARE(dropped->text(), QStringLiteral("较早的 2 条记录已丢弃"));

    QTest::mouseClick(child<QPushButton>(logWindow, "pauseTrafficButton"), Qt::LeftButton);
    for (int piece = 4; piece < 10; ++piece) {
        fixture.hostSends(patterned(1000, piece));
        QTRY_COMPARE(log.endSerial(), 3 + piece);
    }
    QCOMPARE(log.firstSerial(), 8); // every entry in view is gone from the log
    auto *note = child<QLabel>(logWindow, "pauseNote");
    QTRY_COMPARE(note->text(), QStringLiteral("已暂停，新增 6 条"));
    QCOMPARE(describe(rowsOf(*table(logWindow)->model())), describe(before));
    QCOMPARE(dropped->text(), QStringLiteral("较早的 2 条记录已丢弃"));
    table(logWindow)->viewport()->repaint(); // paints the held rows

    QTest::mouseClick(child<QPushButton>(logWindow, "pauseTrafficButton"), Qt::LeftButton);
    const QList<Row> after = rowsOf(*table(logWindow)->model());
    QCOMPARE(after.size(), 4);
    QCOMPARE(after[0].bytes.left(64 * 3 - 1), spacedHex(patterned(64, 6)));
    QCOMPARE(after[3].bytes.left(64 * 3 - 1), spacedHex(patterned(64, 9)));
    QCOMPARE(dropped->text(), QStringLiteral("较早的 8 条记录已丢弃"));
}

void TestTrafficWindow::saveWritesWhatTheFilterShows()
{
    auto dialogs = std::make_shared<ScriptedDialogs>();
    HostWindowFixture fixture([&](WindowServices &services) {
        services.dialogs = dialogs;
        services.livenessPeriodMs = handDrivenPeriod;
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("记录.txt"));
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(converse(fixture, patterned(10, 1), patterned(10, 2)));
    QTest::mouseClick(child<QPushButton>(logWindow, "sentAndReceivedOnlyButton"), Qt::LeftButton);

    dialogs->chosenFiles = {path};
    QTest::mouseClick(child<QPushButton>(logWindow, "saveTrafficButton"), Qt::LeftButton);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    // 筛选：仅发送与接收, then the send and the two arrivals: 发送, 接收, 接收.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray("\xC9\xB8\xD1\xA1\xA3\xBA\xBD\xF6\xB7\xA2\xCB\xCD\xD3\xEB"
                                  "\xBD\xD3\xCA\xD5\r"));
    const QByteArray sent = "\t\xB7\xA2\xCB\xCD\t";
    const QByteArray received = "\t\xBD\xD3\xCA\xD5\t";
    QVERIFY(lines[1].contains(sent));
    QVERIFY(lines[2].contains(received) &&
            lines[2].endsWith(patterned(10, 1).toHex(' ').toUpper() + '\r'));
    QVERIFY(lines[3].contains(received) &&
            lines[3].endsWith(patterned(10, 2).toHex(' ').toUpper() + '\r'));

    // Pings only hidden: the note names them, and the connection events are back.
    QTest::mouseClick(child<QCheckBox>(logWindow, "showConnectionBox"), Qt::LeftButton);
    dialogs->chosenFiles = {path};
    dialogs->answers = {UserDialogs::Answer::Ok};
    QTest::mouseClick(child<QPushButton>(logWindow, "saveTrafficButton"), Qt::LeftButton);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 7); // the note, C C S R R, and what follows the last LF
    // 筛选：不显示 Ping
    QCOMPARE(lines[0], QByteArray("\xC9\xB8\xD1\xA1\xA3\xBA\xB2\xBB\xCF\xD4\xCA\xBE Ping\r"));
    QVERIFY(!lines[1].contains(sent) && !lines[1].contains(received));
}

// Every control of the filter, the find field and the pause has a name for a screen reader,
// and Tab goes through them in the order they stand, the table between.
void TestTrafficWindow::newControlsAreNamedAndInTabOrder()
{
    HostWindowFixture fixture;
    TrafficWindow *logWindow = openWithF12(fixture);
    QVERIFY(logWindow);
    QVERIFY(activate(logWindow));
    QVERIFY(table(logWindow)->hasFocus()); // the reader starts in the table
    logWindow->openFind();
    // Rows with cells to move between: Tab still leaves the table.
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    QTest::mouseClick(fixture.button(control::learnStopButton), Qt::LeftButton);
    QTRY_COMPARE(table(logWindow)->model()->rowCount(), 2);
    table(logWindow)->setCurrentIndex(table(logWindow)->model()->index(0, 0));

    const QList<QPair<const char *, QString>> chain = {
        {"showReceivedBox", QStringLiteral("显示接收")},
        {"showConnectionBox", QStringLiteral("显示连接事件")},
        {"showPingBox", QStringLiteral("显示Ping")},
        {"sentAndReceivedOnlyButton", QStringLiteral("仅显示发送与接收")},
        {"trafficFindField", QStringLiteral("查找通讯记录")},
        {"trafficTable", QStringLiteral("通讯记录列表")},
        {"pauseTrafficButton", QStringLiteral("暂停显示新记录")},
        {"saveTrafficButton", QStringLiteral("保存通讯记录")},
    };
    child<QWidget>(logWindow, chain[0].first)->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), QLatin1StringView(chain[i].first));
        QCOMPARE(focused->accessibleName(), chain[i].second);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1StringView(chain[0].first));
}

QTEST_MAIN(TestTrafficWindow)
#include "tst_traffic_window.moc"
