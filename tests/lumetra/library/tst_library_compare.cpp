#include "library/compare_dialog.h"
#include "library/comparison_follower.h"
#include "library/key_search_field.h"
#include "link/receive_panel.h"
#include "support/library_window_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTextEdit>

using lumetra::CompareDialog;
using lumetra::LibraryPanel;
using lumetra::UserDialogs;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

namespace {

// A pair of the codes view with a background of its own: its line, its text and its colour.
struct MarkedPair
{
    int line;
    QString text;
    QColor colour;
};

QList<MarkedPair> markedPairs(const QTextEdit *view)
{
    QList<MarkedPair> marked;
    int line = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid();
         block = block.next(), ++line) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().background().style() != Qt::NoBrush) {
                marked.append({line, fragment.text(), fragment.charFormat().background().color()});
            }
        }
    }
    return marked;
}

QStringList textsOf(const QList<MarkedPair> &pairs)
{
    QStringList texts;
    for (const MarkedPair &pair : pairs)
        texts.append(QStringLiteral("%1:%2").arg(pair.line).arg(pair.text));
    return texts;
}

} // namespace

class TestLibraryCompare : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuOffersCompareAndFind();
    void compareNeedsACodeAndARow_data();
    void compareNeedsACodeAndARow();
    void slightDifferenceMarkedPairByPair();
    void cutOffCodeAndFlawsAreNamed();
    void longCodesShowTheirStart();
    void compareWhileFilteredUsesTheRowInSight();
    void opensBesideTheMainWindowThenWhereLeft();
    void followsWhatItCompares_data();
    void followsWhatItCompares();
    void arrivalsInOneTurnComparedOnceAndNotWhileClosed();

private:
    QMenu *openMenuAt(QPoint inViewport);
    QPoint rowPoint(int row) const;
    QPoint belowTheRows() const;
    void chooseInMenu(QMenu *menu, const QString &text);
    void compareFromMenu(QPoint inViewport);
    CompareDialog *dialog() const;
    QString labelText(const QString &name) const;
    QTextEdit *codesView() const;

    std::unique_ptr<LibraryWindowFixture> m_fixture;
};

void TestLibraryCompare::init()
{
    m_fixture = std::make_unique<LibraryWindowFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestLibraryCompare::cleanup()
{
    m_fixture.reset();
}

// A right click at a place of the list's viewport, through the window as the desktop delivers
// it, so that the window makes the context menu event of it. On a row already selected the
// click keeps the selection, several rows included.
QMenu *TestLibraryCompare::openMenuAt(QPoint inViewport)
{
    QTreeWidget *list = m_fixture->list();
    QWidget &window = m_fixture->window();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      list->viewport()->mapTo(&window, inViewport));
    auto *menu = list->findChild<QMenu *>(LibraryPanel::menuName);
    if (!QTest::qWaitFor([menu] { return menu && menu->isVisible(); }))
        return nullptr;
    return menu;
}

QPoint TestLibraryCompare::rowPoint(int row) const
{
    return m_fixture->list()->visualItemRect(m_fixture->list()->topLevelItem(row)).center();
}

// Empty space: a press there clears the selection.
QPoint TestLibraryCompare::belowTheRows() const
{
    return {10, m_fixture->list()->viewport()->height() - 10};
}

void TestLibraryCompare::chooseInMenu(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(text)) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}

void TestLibraryCompare::compareFromMenu(QPoint inViewport)
{
    QMenu *menu = openMenuAt(inViewport);
    QVERIFY(menu);
    chooseInMenu(menu, QStringLiteral("与接收框比较"));
    QTRY_VERIFY(!menu->isVisible());
}

CompareDialog *TestLibraryCompare::dialog() const
{
    return m_fixture->window().findChild<CompareDialog *>(CompareDialog::objectNameOfDialog);
}

QString TestLibraryCompare::labelText(const QString &name) const
{
    const auto *label = dialog()->findChild<QLabel *>(name);
    return label && label->isVisibleTo(dialog()) ? label->text() : QString();
}

QTextEdit *TestLibraryCompare::codesView() const
{
    return dialog()->findChild<QTextEdit *>(CompareDialog::codesName);
}

void TestLibraryCompare::menuOffersCompareAndFind()
{
    m_fixture->addRows({QStringLiteral("Power"), QStringLiteral("Mute")});
    QTreeWidget *list = m_fixture->list();
    QMenu *menu = openMenuAt(rowPoint(1));
    QVERIFY(menu);
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries.append(action->text().section(QLatin1Char('\t'), 0, 0));
    // 撤销 and 重做 come first, with the operation they would take back or do again.
    QCOMPARE(entries, (QStringList{QStringLiteral("撤销 加入码库 “Mute”"), QStringLiteral("重做"),
                                   QString(), QStringLiteral("与接收框比较"),
                                   QStringLiteral("查找按键"), QStringLiteral("查找重复"),
                                   QStringLiteral("最近打开"), QStringLiteral("批量学习…")}));
    // The menu opens at the row clicked, moved left only as far as the screen's edge asks.
    const QPoint clicked = list->viewport()->mapToGlobal(rowPoint(1));
    const QRect screen = menu->screen()->availableGeometry();
    QCOMPARE(menu->pos(),
             QPoint(qMin(clicked.x(), screen.x() + screen.width() - menu->width()), clicked.y()));

    chooseInMenu(menu, QStringLiteral("查找按键"));
    auto *field = list->parentWidget()->findChild<QLineEdit *>(lumetra::KeySearchField::fieldName);
    QTRY_VERIFY(field->isVisible());
    QTRY_VERIFY(field->hasFocus());
}

void TestLibraryCompare::compareNeedsACodeAndARow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    const QString friendly = QStringLiteral("友情提示");
    const QString learnFirst = QStringLiteral("请先学习红外数据");
    QTest::newRow("empty receive box, first")
        << 0 << QList<int>{} << QString() << learnFirst << friendly;
    QTest::newRow("spaces alone in the receive box")
        << 2 << QList<int>{0} << QStringLiteral(" \u3000 ") << learnFirst << friendly;
    QTest::newRow("empty list") << 0 << QList<int>{} << QStringLiteral("0A0B")
                                << QStringLiteral("请先建立红外数据库或者打开现有数据库")
                                << friendly;
    QTest::newRow("no row selected") << 2 << QList<int>{} << QStringLiteral("0A0B")
                                     << QStringLiteral("请先选中需要替换的遥控按钮") << friendly;
}

void TestLibraryCompare::compareNeedsACodeAndARow()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(QString, received);
    QFETCH(QString, message);
    QFETCH(QString, title);

    for (int i = 0; i < rows; ++i)
        m_fixture->addRows({QStringLiteral("K%1").arg(i + 1)});
    m_fixture->selectRows(selected);
    m_fixture->setReceiveText(received);
    compareFromMenu(selected.isEmpty() ? belowTheRows() : rowPoint(selected.first()));

    const auto &messages = m_fixture->dialogs().messages;
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, title);
    QCOMPARE(messages[0].icon, UserDialogs::Icon::Warning);
    QCOMPARE(messages[0].buttons, UserDialogs::Buttons::Ok);
    QVERIFY(!dialog() || !dialog()->isVisible());
}

void TestLibraryCompare::slightDifferenceMarkedPairByPair()
{
    m_fixture->addRows({QStringLiteral("K1")});
    QVERIFY(m_fixture->panel()->AppendRow("Power", "8", "0A1B2C3E"));
    m_fixture->addRows({QStringLiteral("K3"), QStringLiteral("K4")});
    // The lowest selected row is compared, as every library operation takes it; the receive
    // box is trimmed as 加入码库 trims it.
    m_fixture->selectRows({3, 1});
    m_fixture->setReceiveText(QStringLiteral("  0A1B2C3D\u3000"));
    compareFromMenu(rowPoint(3));

    QVERIFY(dialog());
    QTRY_VERIFY(dialog()->isVisible());
    QVERIFY(!dialog()->isModal());
    QCOMPARE(dialog()->windowTitle(), QStringLiteral("与接收框比较"));
    QCOMPARE(labelText(CompareDialog::verdictName),
             QStringLiteral("有 1 个字节不同，同一按键的两次学习常有少量差异。"));
    QCOMPARE(labelText(CompareDialog::figuresName),
             QStringLiteral("接收框：4 个字节\n码库【Power】：4 个字节\n"
                            "不同的字节：1 个（第 4 个）\n相同的字节：75.0%"));
    QCOMPARE(labelText(CompareDialog::warningsName), QString());

    QTextEdit *view = codesView();
    QVERIFY(view->isReadOnly());
    // The pairs of the two lines stand one above the other: every hex digit and the space take
    // one width, and both line heads another.
    const QFontMetrics metrics(view->font());
    for (const QChar c : QStringLiteral("0123456789ABCDEF "))
        QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('0')));
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("接收框")),
             metrics.horizontalAdvance(QStringLiteral("码\u3000库")));
    QCOMPARE(view->toPlainText(), QStringLiteral("1 接收框 0A 1B 2C 3D\n  码\u3000库 0A 1B 2C 3E"));
    QCOMPARE(textsOf(markedPairs(view)), (QStringList{"0:3D", "1:3E"}));

    // Nothing in the list changed, and the same window shows the next comparison.
    QCOMPARE(m_fixture->keyNames(), (QStringList{"K1", "Power", "K3", "K4"}));
    QCOMPARE(m_fixture->selectedRows(), (QList<int>{1, 3}));
    m_fixture->setReceiveText(QStringLiteral("0A1B2C3E"));
    compareFromMenu(rowPoint(3));
    QCOMPARE(m_fixture->window().findChildren<CompareDialog *>().size(), 1);
    QCOMPARE(labelText(CompareDialog::verdictName), QStringLiteral("两段红外码完全相同。"));
    QVERIFY(markedPairs(view).isEmpty());
}

void TestLibraryCompare::cutOffCodeAndFlawsAreNamed()
{
    // 20 bytes in the library; the receive box holds its first 5 and a digit more.
    const QByteArray full = "000102030405060708090A0B0C0D0E0F10111213";
    QVERIFY(m_fixture->panel()->AppendRow("Power", "40", full));
    m_fixture->selectRows({0});
    m_fixture->setReceiveText(QString::fromLatin1(full.left(11)));
    compareFromMenu(rowPoint(0));

    QTRY_VERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(labelText(CompareDialog::verdictName),
             QStringLiteral("接收框的红外码比码库中的短很多，可能没有学习完整。"
                            "它与码库中红外码的开头相同。"));
    QCOMPARE(labelText(CompareDialog::warningsName),
             QStringLiteral("接收框的红外码有奇数个字符，最后一个没有参与比较。"));

    // Rows of 16 bytes, each led by the position of its first byte; the bytes only the library
    // has are marked in a colour of their own.
    const QString plain = codesView()->toPlainText();
    QCOMPARE(plain.split(QLatin1Char('\n')),
             (QStringList{QStringLiteral(" 1 接收框 00 01 02 03 04"),
                          QStringLiteral("   码\u3000库 00 01 02 03 04 05 06 07 08 09 0A 0B 0C "
                                         "0D 0E 0F"),
                          QString(), QStringLiteral("17 接收框"),
                          QStringLiteral("   码\u3000库 10 11 12 13")}));
    const QList<MarkedPair> marked = markedPairs(codesView());
    QCOMPARE(marked.size(), 15);
    QCOMPARE(marked.first().text, QStringLiteral("05"));
    QCOMPARE(marked.last().text, QStringLiteral("13"));
    for (const MarkedPair &pair : marked)
        QCOMPARE(pair.colour, marked.first().colour);

    // A differing pair has another colour than a pair only one side has.
    m_fixture->setReceiveText(QStringLiteral("FF0102030405060708090A0B0C0D0E0F10"));
    compareFromMenu(rowPoint(0));
    const QList<MarkedPair> mixed = markedPairs(codesView());
    QCOMPARE(textsOf(mixed).mid(0, 2), (QStringList{"0:FF", "1:00"}));
    QCOMPARE(textsOf(mixed).mid(2), (QStringList{"4:11", "4:12", "4:13"}));
    QVERIFY(mixed[0].colour != mixed[2].colour);
}

void TestLibraryCompare::longCodesShowTheirStart()
{
    const QByteArray code = QByteArray(3000, '\x5A').toHex().toUpper();
    QVERIFY(m_fixture->panel()->AppendRow("Flood", "6000", code));
    m_fixture->selectRows({0});
    m_fixture->setReceiveText(QString::fromLatin1(code));
    compareFromMenu(rowPoint(0));

    QTRY_VERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(labelText(CompareDialog::verdictName), QStringLiteral("两段红外码完全相同。"));
    const QStringList lines = codesView()->toPlainText().split(QLatin1Char('\n'));
    const int rows = CompareDialog::shownBytes / CompareDialog::bytesPerRow;
    QCOMPARE(lines.size(), rows * 3 - 1 + 2);
    QCOMPARE(lines.last(), QStringLiteral("（只显示前 2048 个字节）"));
    QVERIFY(lines[lines.size() - 4].startsWith(QStringLiteral("2033 接收框 5A")));
}

void TestLibraryCompare::compareWhileFilteredUsesTheRowInSight()
{
    m_fixture->addRows({QStringLiteral("Power"), QStringLiteral("电视开机")});
    m_fixture->selectRows({0});
    m_fixture->list()->setFocus();
    QTest::keySequence(m_fixture->list(), QKeySequence::Find);
    auto *field = m_fixture->list()->parentWidget()->findChild<QLineEdit *>(
        lumetra::KeySearchField::fieldName);
    LibraryWindowFixture::type(field, QStringLiteral("电视"));
    m_fixture->setReceiveText(QStringLiteral("02"));

    // Row 0 is out of sight and no longer selected; a right click beside the rows selects none.
    compareFromMenu(belowTheRows());
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(1));
    QCOMPARE(m_fixture->dialogs().messages[0].text, QStringLiteral("请先选中需要替换的遥控按钮"));

    m_fixture->clickRow(1);
    compareFromMenu(rowPoint(1));
    QTRY_VERIFY(dialog() && dialog()->isVisible());
    QVERIFY(labelText(CompareDialog::figuresName).contains(QStringLiteral("码库【电视开机】")));
    QCOMPARE(labelText(CompareDialog::verdictName), QStringLiteral("两段红外码完全相同。"));
}

// The offscreen desktop is one screen of 800 × 800, and frames add 2 pixels on each side: a main
// window 200 wide leaves room on its right for the window (560 × 460).
void TestLibraryCompare::opensBesideTheMainWindowThenWhereLeft()
{
    QWidget &window = m_fixture->window();
    window.resize(200, 543);
    window.move(0, 0);
    QCOMPARE(window.frameGeometry(), QRect(0, 0, 204, 547));
    m_fixture->addRows({QStringLiteral("Power")});
    m_fixture->selectRows({0});
    m_fixture->setReceiveText(QStringLiteral("01"));
    m_fixture->panel()->compareWithReceived();
    QVERIFY(dialog() && dialog()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(dialog()));
    QCOMPARE(dialog()->frameGeometry(), QRect(204, 0, 564, 464));

    // Where the user moves it, it opens again, wherever the main window went meanwhile.
    dialog()->move(30, 250);
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());
    window.move(100, 100);
    m_fixture->panel()->compareWithReceived();
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialog()->frameGeometry(), QRect(30, 250, 564, 464));
}

// The window stays open on the row Power (0A1B2C3D, the second of four) against the same code
// in the receive box, and follows what happens to either: it shows the new comparison, or says
// that the row is gone.
void TestLibraryCompare::followsWhatItCompares_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("keyName");

    const QString identical = QStringLiteral("两段红外码完全相同。");
    const QString oneLonger =
        QStringLiteral("长度相差 1 个字节，其余相同，同一按键的两次学习常有少量差异。");
    const QString received = QStringLiteral("接收框中没有可以比较的红外码。");
    const QString gone = QStringLiteral("比较的按键已不在码库中：已删除，或打开了别的码库。");

    QTest::newRow("a learned code appended to the receive box") << "append" << oneLonger << "Power";
    QTest::newRow("清空接收 empties the receive box") << "clear" << received << "Power";
    QTest::newRow("进入学习 empties the receive box") << "learn" << received << "Power";
    QTest::newRow("替换选中 puts a new code into the row") << "replace" << identical << "Power";
    QTest::newRow("修改按键 renames the row") << "rename" << identical << "Mute";
    QTest::newRow("删除 deletes the row") << "delete" << gone << "";
    QTest::newRow("删除 deletes a row above it, then a code is appended")
        << "delete above" << oneLonger << "Power";
    QTest::newRow("打开 replaces the list, the same key included") << "open" << gone << "";
    QTest::newRow("the search hides the row, then a code is appended")
        << "search" << oneLonger << "Power";
    QTest::newRow("替换选中 undone: the old code is back")
        << "replace, undo" << identical << "Power";
    QTest::newRow("修改按键 undone: the old name is back")
        << "rename, undo" << identical << "Power";
    // The row put back is selected, so the menu's entry compares it again at once.
    QTest::newRow("删除 undone: the row put back is another row to the window")
        << "delete, undo" << gone << "";
}

void TestLibraryCompare::followsWhatItCompares()
{
    QFETCH(QString, change);
    QFETCH(QString, verdict);
    QFETCH(QString, keyName);

    m_fixture->addRows({QStringLiteral("K1")});
    QVERIFY(m_fixture->panel()->AppendRow("Power", "8", "0A1B2C3D"));
    m_fixture->addRows({QStringLiteral("K3"), QStringLiteral("K4")});
    m_fixture->selectRows({1});
    m_fixture->setReceiveText(QStringLiteral("0A1B2C3D"));
    compareFromMenu(rowPoint(1));
    QTRY_VERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(labelText(CompareDialog::verdictName), QStringLiteral("两段红外码完全相同。"));

    auto *receiveBox = m_fixture->window().findChild<lumetra::ReceiveView *>(control::receiveBox);
    const bool undone = change.endsWith(QLatin1String(", undo"));
    if (undone)
        change.chop(QStringLiteral(", undo").size());
    if (change == QLatin1String("append")) {
        receiveBox->appendAtEnd(QStringLiteral("3E"));
    } else if (change == QLatin1String("clear")) {
        m_fixture->click(control::clearReceiveButton);
    } else if (change == QLatin1String("learn")) {
        m_fixture->click(control::learnStartButton);
    } else if (change == QLatin1String("replace")) {
        m_fixture->setReceiveText(QStringLiteral("FF00"));
        m_fixture->dialogs().answers.push_back(UserDialogs::Answer::Ok);
        m_fixture->click(control::replaceSelectedButton);
        QCOMPARE(m_fixture->list()->topLevelItem(1)->text(2), QStringLiteral("FF00"));
    } else if (change == QLatin1String("rename")) {
        m_fixture->keyNameBox()->setText(QStringLiteral("Mute"));
        m_fixture->click(control::renameKeyButton);
    } else if (change == QLatin1String("delete")) {
        m_fixture->click(control::deleteButton);
    } else if (change == QLatin1String("delete above")) {
        m_fixture->selectRows({0});
        m_fixture->click(control::deleteButton);
        QCOMPARE(m_fixture->keyNames(), (QStringList{"Power", "K3", "K4"}));
        receiveBox->appendAtEnd(QStringLiteral("3E"));
    } else if (change == QLatin1String("open")) {
        const QString path = m_fixture->filePath(QStringLiteral("same.ir"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Power|8|0A1B2C3D\r\n");
        file.close();
        m_fixture->dialogs().answers.push_back(UserDialogs::Answer::Ok);
        m_fixture->dialogs().chosenFiles.push_back(path);
        m_fixture->click(control::openButton);
        QCOMPARE(m_fixture->keyNames(), QStringList{"Power"});
    } else {
        m_fixture->list()->setFocus();
        QTest::keySequence(m_fixture->list(), QKeySequence::Find);
        auto *field = m_fixture->list()->parentWidget()->findChild<QLineEdit *>(
            lumetra::KeySearchField::fieldName);
        LibraryWindowFixture::type(field, QStringLiteral("K"));
        QVERIFY(m_fixture->list()->topLevelItem(1)->isHidden());
        receiveBox->appendAtEnd(QStringLiteral("3E"));
    }
    if (undone) {
        // Seen to follow the change first, then the undo.
        const lumetra::ComparisonFollower *follower = m_fixture->panel()->comparisonFollower();
        QTRY_VERIFY(follower->rowGone() || follower->keyName() == "Mute" ||
                    follower->comparison().library == QByteArray::fromHex("FF00"));
        if (change == QLatin1String("replace")) {
            // The receive box holds the old code again, which the row no longer does.
            m_fixture->setReceiveText(QStringLiteral("0A1B2C3D"));
            QTRY_VERIFY(labelText(CompareDialog::verdictName) !=
                        QStringLiteral("两段红外码完全相同。"));
        }
        m_fixture->panel()->undoStack()->undo();
        QCOMPARE(m_fixture->keyNames(), (QStringList{"K1", "Power", "K3", "K4"}));
    }

    // A rename leaves the verdict as it was: the figures say when the window has followed.
    const QString named = keyName.isEmpty()
                              ? QStringLiteral("在码库中选中按键，再选“与接收框比较”。")
                              : QStringLiteral("码库【%1】").arg(keyName);
    QTRY_VERIFY2(labelText(CompareDialog::figuresName).contains(named),
                 qPrintable(labelText(CompareDialog::figuresName)));
    QTRY_COMPARE(labelText(CompareDialog::verdictName), verdict);
    QVERIFY(dialog()->isVisible());
    if (keyName.isEmpty())
        QCOMPARE(codesView()->toPlainText(), QString());
}

// The arrivals of a flood that the window handles in one turn of the event loop are compared
// once, when the frame ends; with the window closed, not at all until it is opened again.
void TestLibraryCompare::arrivalsInOneTurnComparedOnceAndNotWhileClosed()
{
    QVERIFY(m_fixture->panel()->AppendRow("Power", "8", "0A1B2C3D"));
    m_fixture->selectRows({0});
    m_fixture->setReceiveText(QStringLiteral("0A1B2C3D"));
    compareFromMenu(rowPoint(0));
    QTRY_VERIFY(dialog() && dialog()->isVisible());
    lumetra::ComparisonFollower *follower = m_fixture->panel()->comparisonFollower();
    QVERIFY(follower);
    QTRY_VERIFY(!follower->isComparisonScheduled());
    const qint64 before = follower->comparisonsMade();

    m_fixture->click(control::clearReceiveButton);
    auto *receivePanel = m_fixture->window().receivePanel();
    const QByteArray arrival(1024, '\x5A');
    for (int i = 0; i < 100; ++i)
        receivePanel->handleArrival(arrival);
    QTRY_VERIFY(!follower->isComparisonScheduled());
    QCOMPARE(follower->comparisonsMade(), before + 1);
    QCOMPARE(labelText(CompareDialog::figuresName).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("接收框：102400 个字节"));

    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());
    for (int i = 0; i < 100; ++i)
        receivePanel->handleArrival(arrival);
    QVERIFY(!follower->isComparisonScheduled());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(follower->comparisonsMade(), before + 1);

    // Opened again from the menu: the comparison of the box as it is now.
    compareFromMenu(rowPoint(0));
    QTRY_VERIFY(dialog()->isVisible());
    QCOMPARE(labelText(CompareDialog::figuresName).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("接收框：204800 个字节"));
}

QTEST_MAIN(TestLibraryCompare)
#include "tst_library_compare.moc"
