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
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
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
    QCOMPARE(save->text(), QStringLiteral("保存"));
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

QTEST_MAIN(TestTrafficWindow)
#include "tst_traffic_window.moc"
