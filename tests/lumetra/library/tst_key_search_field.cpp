#include "library/key_search_field.h"
#include "support/host_window_fixture.h"
#include "support/library_window_fixture.h"

#include <QHeaderView>
#include <QScrollBar>

using lumetra::KeySearchField;
using lumetra::LibraryPanel;
using lumetra::MainWindow;
using lumetra::UserDialogs;
using lumetra::test::HostWindowFixture;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

namespace {

const QStringList kKeys = {QStringLiteral("Power"),    QStringLiteral("POWER OFF"),
                           QStringLiteral("Mute"),     QStringLiteral("电视开机"),
                           QStringLiteral("电视关机"), QStringLiteral("音量+"),
                           QStringLiteral("VOL+")};

} // namespace

class TestKeySearchField : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ctrlFOpensTheFieldOverTheList();
    void typingFilters_data();
    void typingFilters();
    void escapeRestoresTheList();
    void escapeKeepsTheUsersChoice_data();
    void escapeKeepsTheUsersChoice();
    void escapeClosesTheSearchFirstThenTheWindow_data();
    void escapeClosesTheSearchFirstThenTheWindow();
    void enterAndF3GoToTheNextMatch();
    void foundKeyIsWhatIr1Sends();
    void hiddenRowsAreNeverTheSelectedRow();
    void deleteWhileFiltered();
    void renameAndReplaceWhileFiltered();
    void rowsAddedWhileFilteredGoToTheEnd();
    void saveWritesEveryRowWhileFiltered();

private:
    QLineEdit *field() const;
    void openSearch();
    void search(const QString &text);

    std::unique_ptr<LibraryWindowFixture> m_fixture;
};

void TestKeySearchField::init()
{
    m_fixture = std::make_unique<LibraryWindowFixture>();
    QVERIFY(m_fixture->isReady());
    m_fixture->addRows(kKeys);
}

void TestKeySearchField::cleanup()
{
    m_fixture.reset();
}

QLineEdit *TestKeySearchField::field() const
{
    return m_fixture->list()->parentWidget()->findChild<QLineEdit *>(KeySearchField::fieldName);
}

void TestKeySearchField::openSearch()
{
    m_fixture->list()->setFocus();
    QTest::keySequence(m_fixture->list(), QKeySequence::Find);
    QVERIFY(field() && field()->isVisible());
    QTRY_VERIFY(field()->hasFocus());
}

void TestKeySearchField::search(const QString &text)
{
    openSearch();
    LibraryWindowFixture::type(field(), text);
    QCOMPARE(field()->text(), text);
}

void TestKeySearchField::ctrlFOpensTheFieldOverTheList()
{
    QTreeWidget *list = m_fixture->list();
    // Ctrl+F belongs to the list: from another box it opens nothing.
    m_fixture->keyNameBox()->setFocus();
    QTest::keySequence(m_fixture->keyNameBox(), QKeySequence::Find);
    QVERIFY(field() && field()->isHidden());

    QHash<QWidget *, QRect> before;
    for (QWidget *widget : m_fixture->window().findChildren<QWidget *>())
        before.insert(widget, widget->geometry());
    openSearch();
    QCOMPARE(field()->accessibleName(), QStringLiteral("查找按键"));
    // Over the header, as wide as the rows, inside the list; a child of the list's parent, where
    // a screen reader finds it (a list's accessible children are its cells).
    QCOMPARE(field()->parentWidget(), list->parentWidget());
    const auto fieldInList = [&] {
        return QRect(list->mapFrom(list->parentWidget(), field()->pos()), field()->size());
    };
    QCOMPARE(fieldInList().topLeft(), list->header()->geometry().topLeft());
    QCOMPARE(field()->width(), list->viewport()->width());
    QVERIFY(list->rect().contains(fieldInList()));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != field())
            QCOMPARE(it.key()->geometry(), it.value());
    }

    // Again while open: the focus goes back to the field with its text selected.
    LibraryWindowFixture::type(field(), QStringLiteral("po"));
    list->setFocus();
    QTest::keySequence(list, QKeySequence::Find);
    QTRY_VERIFY(field()->hasFocus());
    QCOMPARE(field()->selectedText(), QStringLiteral("po"));
    // And from the field itself.
    field()->deselect();
    QTest::keySequence(field(), QKeySequence::Find);
    QCOMPARE(field()->selectedText(), QStringLiteral("po"));
    // Tab goes from the field to the rows it filters, Shift+Tab from them back to the field.
    QTest::keyClick(field(), Qt::Key_Tab);
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Backtab);
    QTRY_VERIFY(field()->hasFocus());
}

void TestKeySearchField::typingFilters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("lower case finds both cases")
        << QStringLiteral("pow") << QStringList{"Power", "POWER OFF"};
    QTest::newRow("upper case finds both cases")
        << QStringLiteral("POWER") << QStringList{"Power", "POWER OFF"};
    QTest::newRow("a space is part of the text")
        << QStringLiteral("r o") << QStringList{"POWER OFF"};
    QTest::newRow("Chinese") << QStringLiteral("电视")
                             << QStringList{QStringLiteral("电视开机"), QStringLiteral("电视关机")};
    QTest::newRow("Chinese inside a name")
        << QStringLiteral("关机") << QStringList{QStringLiteral("电视关机")};
    QTest::newRow("a sign after Chinese and after ASCII")
        << QStringLiteral("+") << QStringList{QStringLiteral("音量+"), QStringLiteral("VOL+")};
    QTest::newRow("nothing matches") << QStringLiteral("xyz") << QStringList{};
}

void TestKeySearchField::typingFilters()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);

    search(typed);
    QCOMPARE(m_fixture->keyNames(true), shown);
    // The rows are only hidden: the library keeps all of them, in order.
    QCOMPARE(m_fixture->keyNames(), kKeys);

    // Taking the text back shows every row again.
    for (qsizetype i = 0; i < typed.size(); ++i)
        QTest::keyClick(field(), Qt::Key_Backspace);
    QCOMPARE(m_fixture->keyNames(true), kKeys);
}

void TestKeySearchField::escapeRestoresTheList()
{
    QTreeWidget *list = m_fixture->list();
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many.append(QStringLiteral("K%1").arg(i));
    m_fixture->addRows(many);
    // Row 46 is K40.
    m_fixture->sendBox()->setPlainText(QStringLiteral("0C0D"));
    m_fixture->selectRows({1, 46});
    list->setCurrentItem(list->topLevelItem(46), 0, QItemSelectionModel::NoUpdate);
    list->scrollToItem(list->topLevelItem(46));
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    // The filter hides row 1; a hidden row is never selected.
    search(QStringLiteral("k4"));
    QCOMPARE(m_fixture->keyNames(true).size(), 11);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{46});
    QTest::keyClick(field(), Qt::Key_Escape);

    QVERIFY(m_fixture->window().isVisible());
    QVERIFY(field()->isHidden());
    QCOMPARE(field()->text(), QString());
    QCOMPARE(m_fixture->keyNames(true).size(), kKeys.size() + 60);
    QCOMPARE(m_fixture->selectedRows(), (QList<int>{1, 46}));
    QCOMPARE(list->currentIndex().row(), 46);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    QTRY_VERIFY(list->hasFocus());
    // Putting the selection back is the program's doing: the send box keeps its text.
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0C0D"));

    // The next search starts empty.
    openSearch();
    QCOMPARE(field()->text(), QString());
}

void TestKeySearchField::escapeKeepsTheUsersChoice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("nothing picked: the old selection")
        << QStringLiteral("none") << QList<int>{0, 5};
    QTest::newRow("a click on a match") << QStringLiteral("click") << QList<int>{4};
    QTest::newRow("Enter") << QStringLiteral("enter") << QList<int>{3};
    QTest::newRow("Ctrl+A in the list takes the matches only")
        << QStringLiteral("select all") << QList<int>{3, 4};
    QTest::newRow("typing on after a click keeps the click")
        << QStringLiteral("click, then type") << QList<int>{4};
}

// Until the user picks rows while searching, the selection is the one from before, less the
// rows out of sight; once the user picks, the pick stays.
void TestKeySearchField::escapeKeepsTheUsersChoice()
{
    QFETCH(QString, action);
    QFETCH(QList<int>, selectedAfter);

    m_fixture->selectRows({0, 5});
    search(QStringLiteral("电视"));
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
    if (action == QStringLiteral("click")) {
        m_fixture->clickRow(4);
    } else if (action == QStringLiteral("enter")) {
        QTest::keyClick(field(), Qt::Key_Return);
    } else if (action == QStringLiteral("select all")) {
        m_fixture->list()->setFocus();
        QTest::keySequence(m_fixture->list(), QKeySequence::SelectAll);
    } else if (action == QStringLiteral("click, then type")) {
        m_fixture->clickRow(4);
        LibraryWindowFixture::type(field(), QStringLiteral("关"));
        QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视关机")});
        QTest::keyClick(field(), Qt::Key_Backspace);
    }
    if (action != QStringLiteral("none"))
        QCOMPARE(m_fixture->selectedRows(), selectedAfter);

    m_fixture->list()->setFocus();
    QTest::keyClick(m_fixture->list(), Qt::Key_Escape);
    QVERIFY(field()->isHidden());
    QVERIFY(m_fixture->window().isVisible());
    QCOMPARE(m_fixture->keyNames(true), kKeys);
    QCOMPARE(m_fixture->selectedRows(), selectedAfter);
}

// While the field is open, Esc closes it wherever the focus is in the window; then Esc closes
// the window as before.
void TestKeySearchField::escapeClosesTheSearchFirstThenTheWindow_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("search field") << KeySearchField::fieldName;
    QTest::newRow("library list") << control::libraryList;
    QTest::newRow("key-name box") << control::keyNameBox;
    QTest::newRow("send box") << control::sendBox;
    QTest::newRow("receive box") << control::receiveBox;
}

void TestKeySearchField::escapeClosesTheSearchFirstThenTheWindow()
{
    QFETCH(QString, focus);

    search(QStringLiteral("电视"));
    auto *focused = m_fixture->window().findChild<QWidget *>(focus);
    QVERIFY(focused);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(field()->isHidden());
    QCOMPARE(m_fixture->keyNames(true), kKeys);
    QVERIFY(m_fixture->window().isVisible());

    // The rows were added and never saved: the window asks first, and 不保存 lets it go.
    m_fixture->dialogs().choices.push_back(1);
    QWidget *now = QApplication::focusWidget();
    QVERIFY(now);
    QTest::keyClick(now, Qt::Key_Escape);
    QTRY_VERIFY(!m_fixture->window().isVisible());
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(1));
    QCOMPARE(m_fixture->dialogs().messages[0].text, QStringLiteral("码库已修改，是否保存？"));
}

// Enter and F3 pick the next match as a click would: its data goes to the send box. Filtering
// and Esc are the program's doing and leave the box alone.
void TestKeySearchField::enterAndF3GoToTheNextMatch()
{
    m_fixture->sendBox()->setPlainText(QStringLiteral("0C0D"));
    m_fixture->selectRows({4});
    search(QStringLiteral("o"));
    // Power, POWER OFF, VOL+; row 4 went out of sight with its selection.
    QCOMPARE(m_fixture->keyNames(true), (QStringList{"Power", "POWER OFF", "VOL+"}));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0C0D"));

    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{0});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("01"));
    QTest::keyClick(field(), Qt::Key_Enter);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{1});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("02"));
    QTest::keyClick(field(), Qt::Key_F3);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{6});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("07"));
    // From the last match to the first; F3 works from the list too.
    m_fixture->list()->setFocus();
    QTest::keyClick(m_fixture->list(), Qt::Key_F3);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{0});
    QCOMPARE(m_fixture->panel()->selectedRow(), 0);
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("01"));
    // The arrow keys go on among the rows in sight.
    QTest::keyClick(m_fixture->list(), Qt::Key_Down);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{1});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("02"));
    QTest::keyClick(m_fixture->list(), Qt::Key_Down);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{6});
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("07"));

    // Narrowing the search unselects VOL+, and Esc shows every row again: neither writes.
    m_fixture->sendBox()->setPlainText(QStringLiteral("0C0D"));
    LibraryWindowFixture::type(field(), QStringLiteral("w"));
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
    QTest::keyClick(field(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_fixture->keyNames(true), kKeys);
    QCOMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("0C0D"));
    QVERIFY(m_fixture->window().isVisible());
}

// A key found by name is what IR1 sends, with nothing but the keyboard: Ctrl+F, the name, Enter.
void TestKeySearchField::foundKeyIsWhatIr1Sends()
{
    HostWindowFixture host;
    MainWindow &window = host.window();
    QVERIFY(host.connectToLoopbackHost());
    host.sendPiecesWithoutDelay();
    auto *panel = window.findChild<LibraryPanel *>();
    QVERIFY(panel->AppendRow("Power", "6", "0A0B0C"));
    QVERIFY(panel->AppendRow("VOL+", "8", "1122AABB"));
    auto *list = host.control<QTreeWidget>(control::libraryList);
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, first.center().y()));
    auto *sendBox = host.control<QPlainTextEdit>(control::sendBox);
    QTRY_COMPARE(sendBox->toPlainText(), QStringLiteral("0A0B0C"));

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(list, QKeySequence::Find);
    auto *searchField = list->parentWidget()->findChild<QLineEdit *>(KeySearchField::fieldName);
    QTRY_VERIFY(searchField->hasFocus());
    QTest::keyClicks(searchField, QStringLiteral("vol"));
    QTest::keyClick(searchField, Qt::Key_Return);
    QCOMPARE(sendBox->toPlainText(), QStringLiteral("1122AABB"));

    QTest::mouseClick(host.button(control::channelButtons[0]), Qt::LeftButton);
    QCOMPARE(host.takeReceivedOnHost(5), QByteArray("\xE3\x11\x22\xAA\xBB"));
    host.hostSends(QByteArray(1, '\0'));
    QTRY_COMPARE(host.status(), QStringLiteral("操作状态：IR1送成功！"));
}

// A row out of sight is not the selected row: the buttons never act on a row the user cannot
// see, and the selection a row had before the search comes back only at Esc.
void TestKeySearchField::hiddenRowsAreNeverTheSelectedRow()
{
    m_fixture->selectRows({0});
    search(QStringLiteral("电视"));
    QCOMPARE(m_fixture->panel()->selectedRow(), -1);

    m_fixture->click(control::deleteButton);
    QCOMPARE(m_fixture->keyNames(), kKeys);

    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->click(control::replaceSelectedButton);
    m_fixture->click(control::renameKeyButton);
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(2));
    for (const auto &message : m_fixture->dialogs().messages)
        QCOMPARE(message.text, QStringLiteral("请先选中需要替换的遥控按钮"));
    QCOMPARE(m_fixture->keyNames(), kKeys);

    // A selection made by the program takes no hidden row either.
    m_fixture->list()->topLevelItem(2)->setSelected(true);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});

    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{0});
    QCOMPARE(m_fixture->panel()->selectedRow(), 0);
}

void TestKeySearchField::deleteWhileFiltered()
{
    m_fixture->selectRows({2});
    search(QStringLiteral("电视"));
    // Ctrl and a click take both matches; 删除 takes the lower one, the rows after it move up.
    m_fixture->clickRow(4);
    m_fixture->clickRow(3, Qt::ControlModifier);
    QCOMPARE(m_fixture->selectedRows(), (QList<int>{3, 4}));
    m_fixture->click(control::deleteButton);

    QStringList left = kKeys;
    left.removeAt(3);
    QCOMPARE(m_fixture->keyNames(), left);
    QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视关机")});
    QCOMPARE(m_fixture->selectedRows(), QList<int>{3});

    // The user has picked rows: Esc keeps what is left of the pick, not the old selection.
    QTest::keyClick(field(), Qt::Key_Escape);
    QVERIFY(m_fixture->window().isVisible());
    QCOMPARE(m_fixture->keyNames(true), left);
    QCOMPARE(m_fixture->selectedRows(), QList<int>{3});
}

void TestKeySearchField::renameAndReplaceWhileFiltered()
{
    search(QStringLiteral("电视"));
    m_fixture->clickRow(4);
    QTRY_COMPARE(m_fixture->sendBox()->toPlainText(), QStringLiteral("05"));

    m_fixture->setReceiveText(QStringLiteral("0A0B"));
    m_fixture->dialogs().answers.push_back(UserDialogs::Answer::Ok);
    m_fixture->click(control::replaceSelectedButton);
    QCOMPARE(m_fixture->dialogs().messages.size(), size_t(1));
    QCOMPARE(m_fixture->dialogs().messages[0].text,
             QStringLiteral("你确定需要替换按键【电视关机】的红外数据吗？"));
    QCOMPARE(m_fixture->list()->topLevelItem(4)->text(2), QStringLiteral("0A0B"));

    // A renamed row stays in sight until the search text changes.
    m_fixture->keyNameBox()->setText(QStringLiteral("TV off"));
    m_fixture->click(control::renameKeyButton);
    QCOMPARE(m_fixture->list()->topLevelItem(4)->text(0), QStringLiteral("TV off"));
    QCOMPARE(m_fixture->keyNames(true), (QStringList{QStringLiteral("电视开机"), "TV off"}));
    LibraryWindowFixture::type(field(), QStringLiteral("开"));
    QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视开机")});
}

void TestKeySearchField::rowsAddedWhileFilteredGoToTheEnd()
{
    m_fixture->selectRows({3});
    search(QStringLiteral("电视"));
    m_fixture->setReceiveText(QStringLiteral("0E0F"));
    m_fixture->keyNameBox()->setText(QStringLiteral("电视待机"));
    m_fixture->click(control::addToLibraryButton);
    m_fixture->keyNameBox()->setText(QStringLiteral("Mute2"));
    m_fixture->click(control::addToLibraryButton);

    QCOMPARE(m_fixture->keyNames(), (kKeys + QStringList{QStringLiteral("电视待机"), "Mute2"}));
    // A new row is shown when its name matches, like every other row.
    QCOMPARE(m_fixture->keyNames(true),
             (QStringList{QStringLiteral("电视开机"), QStringLiteral("电视关机"),
                          QStringLiteral("电视待机")}));
    QCOMPARE(m_fixture->selectedRows(), QList<int>{3});

    // 打开 replaces the rows; those of the file are filtered too.
    const QString path = m_fixture->filePath(QStringLiteral("site.ir"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gbk::fromUnicode(QStringLiteral("电视音量|2|01\r\nPower|2|02\r\n")));
    }
    m_fixture->dialogs().answers.push_back(UserDialogs::Answer::Ok);
    m_fixture->dialogs().chosenFiles.push_back(path);
    m_fixture->click(control::openButton);
    QCOMPARE(m_fixture->keyNames(), (QStringList{QStringLiteral("电视音量"), "Power"}));
    QCOMPARE(m_fixture->keyNames(true), QStringList{QStringLiteral("电视音量")});
    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(m_fixture->keyNames(true), (QStringList{QStringLiteral("电视音量"), "Power"}));
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
}

void TestKeySearchField::saveWritesEveryRowWhileFiltered()
{
    m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(QStringLiteral("all")));
    m_fixture->click(control::saveButton);
    const QByteArray unfiltered = m_fixture->readFile(QStringLiteral("all.ir"));
    QCOMPARE(unfiltered.count("\r\n"), kKeys.size());

    m_fixture->selectRows({1});
    search(QStringLiteral("电视"));
    m_fixture->clickRow(3);
    m_fixture->dialogs().chosenFiles.push_back(m_fixture->filePath(QStringLiteral("filtered")));
    m_fixture->click(control::saveButton);
    QCOMPARE(m_fixture->readFile(QStringLiteral("filtered.ir")), unfiltered);
    QVERIFY(m_fixture->dialogs().messages.empty());
}

QTEST_MAIN(TestKeySearchField)
#include "tst_key_search_field.moc"
