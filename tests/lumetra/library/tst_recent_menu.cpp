#include "library/recent_files.h"
#include "library/recent_menu.h"
#include "support/library_window_fixture.h"

#include <QMenu>
#include <QUndoStack>

using lumetra::RecentMenu;
using lumetra::UserDialogs;
using lumetra::test::LibraryWindowFixture;
namespace control = lumetra::control;

class TestRecentMenu : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void openedAndSavedFilesComeFirst();
    void listReadAtStart();
    void emptyListSaysSo();
    void openRecent_data();
    void openRecent();
    void missingFileSaysSoAndLeavesTheList_data();
    void missingFileSaysSoAndLeavesTheList();
    void recoveryFileNotListed();

private:
    void start(const QByteArray &recentFiles = {});
    QMenu *recentMenu() const;
    QStringList entries() const;
    QStringList listedInFile() const;
    void chooseRecent(int number);
    QString database(const QString &name, const QByteArray &rows);

    std::unique_ptr<LibraryWindowFixture> m_fixture;
};

void TestRecentMenu::cleanup()
{
    m_fixture.reset();
}

void TestRecentMenu::start(const QByteArray &recentFiles)
{
    m_fixture = std::make_unique<LibraryWindowFixture>(recentFiles);
    QVERIFY(m_fixture->isReady());
}

QMenu *TestRecentMenu::recentMenu() const
{
    return m_fixture->list()->findChild<QMenu *>(RecentMenu::menuName);
}

// The entries as the menu shows them, filled as when it opens.
QStringList TestRecentMenu::entries() const
{
    QMetaObject::invokeMethod(recentMenu(), &QMenu::aboutToShow);
    QStringList texts;
    for (const QAction *action : recentMenu()->actions())
        texts.append(action->text());
    return texts;
}

QStringList TestRecentMenu::listedInFile() const
{
    return QString::fromUtf8(m_fixture->readFile(QStringLiteral("Lumetra-recent.txt")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// From the keyboard: the list's menu, Up from its end to 最近打开 (批量学习… comes after it),
// Right into it, and the entry's number.
void TestRecentMenu::chooseRecent(int number)
{
    QMenu *menu = m_fixture->openListMenu();
    QVERIFY(menu);
    for (qsizetype step = 0; step < menu->actions().size(); ++step) {
        QTest::keyClick(menu, Qt::Key_Up);
        if (menu->activeAction() && menu->activeAction()->text() == QStringLiteral("最近打开"))
            break;
    }
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("最近打开"));
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), recentMenu());
    QTest::keyClick(recentMenu(), Qt::Key(Qt::Key_0 + number));
    QTRY_VERIFY(!menu->isVisible());
}

QString TestRecentMenu::database(const QString &name, const QByteArray &rows)
{
    return m_fixture->writeFile(name, rows);
}

void TestRecentMenu::openedAndSavedFilesComeFirst()
{
    start();
    QVERIFY(!QFile::exists(m_fixture->recentFilesPath()));
    const QString first = database(QStringLiteral("sites/会议室.ir"), "Power|2|01\r\n");
    const QString second = m_fixture->filePath(QStringLiteral("sites/hall"));
    auto &dialogs = m_fixture->dialogs();

    // 打开 with the dialog, then 保存 under a new name (".ir" added), then 打开 the first again.
    dialogs.chosenFiles.push_back(first);
    m_fixture->click(control::openButton);
    QCOMPARE(listedInFile(), QStringList{first});
    dialogs.chosenFiles.push_back(second);
    m_fixture->click(control::saveButton);
    QVERIFY(QFile::exists(second + QStringLiteral(".ir")));
    QCOMPARE(listedInFile(), (QStringList{second + QStringLiteral(".ir"), first}));
    dialogs.answers.push_back(UserDialogs::Answer::Ok); // 是否放弃数据保存
    dialogs.chosenFiles.push_back(first);
    m_fixture->click(control::openButton);
    const QStringList paths{first, second + QStringLiteral(".ir")};
    QCOMPARE(listedInFile(), paths);
    QCOMPARE(m_fixture->readFile(QStringLiteral("Lumetra-recent.txt")),
             (first + QLatin1Char('\n') + second + QStringLiteral(".ir\n")).toUtf8());

    // Numbered for the keyboard, the path shortened, the whole path as tooltip and status tip.
    QStringList expected;
    for (int i = 0; i < paths.size(); ++i) {
        expected.append(
            QStringLiteral("&%1 ").arg(i + 1) +
            lumetra::shortenedPath(paths[i], QDir::homePath(), RecentMenu::shownPathCharacters));
    }
    QCOMPARE(entries(), expected);
    QCOMPARE(recentMenu()->actions().first()->toolTip(), QDir::toNativeSeparators(first));
    QCOMPARE(recentMenu()->actions().first()->statusTip(), QDir::toNativeSeparators(first));
    QVERIFY(recentMenu()->toolTipsVisible());

    // A file name that does not exist, taken by the open dialog, reads as empty and is not
    // listed.
    dialogs.answers.push_back(UserDialogs::Answer::Ok);
    dialogs.chosenFiles.push_back(m_fixture->filePath(QStringLiteral("typo.ir")));
    m_fixture->click(control::openButton);
    QCOMPARE(m_fixture->list()->topLevelItemCount(), 0);
    QCOMPARE(listedInFile(), paths);
}

void TestRecentMenu::listReadAtStart()
{
    // The files named in the list need not exist until one is chosen.
    const QByteArray text = "/srv/ir/R&D.ir\r\nrelative.ir\n\n/srv/ir/tv.ir\n/srv/ir/R&D.ir\n";
    start(text);
    QCOMPARE(entries(), (QStringList{QStringLiteral("&1 /srv/ir/R&&D.ir"),
                                     QStringLiteral("&2 /srv/ir/tv.ir")}));
    // Reading writes nothing: the file stays as it was until the list changes.
    QCOMPARE(m_fixture->readFile(QStringLiteral("Lumetra-recent.txt")), text);
}

void TestRecentMenu::emptyListSaysSo()
{
    start();
    QCOMPARE(entries(), QStringList{QStringLiteral("（没有）")});
    QVERIFY(!recentMenu()->actions().first()->isEnabled());
}

// 打开 by the list: a.ir is second in it; the list holds rows or none, and the question is
// answered.
void TestRecentMenu::openRecent_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("ok");
    QTest::newRow("an empty list: no question") << false << true;
    QTest::newRow("rows, OK at the question") << true << true;
    QTest::newRow("rows, Cancel at the question") << true << false;
}

void TestRecentMenu::openRecent()
{
    QFETCH(bool, rows);
    QFETCH(bool, ok);

    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString path = files.filePath(QStringLiteral("a.ir"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Opened|2|0A\r\nAlso|2|0B\r\n");
    file.close();
    start("/srv/ir/other.ir\n" + path.toUtf8() + '\n');
    auto &dialogs = m_fixture->dialogs();
    if (rows)
        m_fixture->addRows({QStringLiteral("Mine")});
    const int steps = m_fixture->panel()->undoStack()->count();
    if (rows)
        dialogs.answers.push_back(ok ? UserDialogs::Answer::Ok : UserDialogs::Answer::Cancel);

    chooseRecent(2);

    QVERIFY(dialogs.fileRequests.empty());
    QCOMPARE(dialogs.messages.size(), size_t(rows ? 1 : 0));
    if (rows) {
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("是否放弃数据保存"));
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("操作提示"));
        QCOMPARE(dialogs.messages[0].icon, UserDialogs::Icon::None);
        QCOMPARE(dialogs.messages[0].buttons, UserDialogs::Buttons::OkCancel);
    }
    if (!ok) {
        QCOMPARE(m_fixture->keyNames(), QStringList{"Mine"});
        QCOMPARE(m_fixture->panel()->undoStack()->count(), steps);
        QCOMPARE(listedInFile(), (QStringList{"/srv/ir/other.ir", path}));
        return;
    }
    // Everything 打开 does: the rows in place, nothing selected, one step to undo, the rows as
    // saved, the file dialog's next name; and the file first in the list.
    QCOMPARE(m_fixture->keyNames(), (QStringList{"Opened", "Also"}));
    QCOMPARE(m_fixture->selectedRows(), QList<int>{});
    QCOMPARE(m_fixture->panel()->undoStack()->count(), steps + 1);
    QCOMPARE(m_fixture->panel()->undoAction()->text(), QStringLiteral("撤销 打开 “a.ir”"));
    QVERIFY(!m_fixture->panel()->hasUnsavedChanges());
    // The file dialog opens on the file (保存, cancelled in the dialog).
    dialogs.chosenFiles.push_back(std::nullopt);
    QVERIFY(!m_fixture->panel()->SaveDatabase());
    QCOMPARE(dialogs.fileRequests.size(), size_t(1));
    QCOMPARE(dialogs.fileRequests[0].initialPath, path);
    QCOMPARE(listedInFile(), (QStringList{path, "/srv/ir/other.ir"}));
    m_fixture->panel()->undoStack()->undo();
    QCOMPARE(m_fixture->keyNames(), rows ? QStringList{"Mine"} : QStringList{});
}

// gone.ir was listed first and has been deleted since: choosing it says so and takes it out
// of the list, whatever the list holds, and asks nothing else.
void TestRecentMenu::missingFileSaysSoAndLeavesTheList_data()
{
    QTest::addColumn<bool>("rows");
    QTest::newRow("an empty list") << false;
    QTest::newRow("rows in the list: no question before") << true;
}

void TestRecentMenu::missingFileSaysSoAndLeavesTheList()
{
    QFETCH(bool, rows);

    start("/nowhere/gone.ir\n/srv/ir/tv.ir\n");
    if (rows)
        m_fixture->addRows({QStringLiteral("Mine")});
    const int steps = m_fixture->panel()->undoStack()->count();

    chooseRecent(1);

    const auto &messages = m_fixture->dialogs().messages;
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, QStringLiteral("文件“gone.ir”不存在，已从列表中移除。"));
    QCOMPARE(messages[0].title, QStringLiteral("友情提示"));
    QCOMPARE(messages[0].icon, UserDialogs::Icon::Warning);
    QCOMPARE(messages[0].buttons, UserDialogs::Buttons::Ok);
    QCOMPARE(m_fixture->keyNames(), rows ? QStringList{"Mine"} : QStringList{});
    QCOMPARE(m_fixture->panel()->undoStack()->count(), steps);
    QCOMPARE(entries(), QStringList{QStringLiteral("&1 /srv/ir/tv.ir")});
    QCOMPARE(listedInFile(), QStringList{"/srv/ir/tv.ir"});
}

// A recovery file is opened as 打开 opens a file, but it is none of the user's library files.
void TestRecentMenu::recoveryFileNotListed()
{
    start();
    const QString path =
        m_fixture->writeFile(QStringLiteral("data/Lumetra/offered/recovery.ir"), "Power|2|01\r\n");
    m_fixture->panel()->openRecoveryFile(path);
    QCOMPARE(m_fixture->keyNames(), QStringList{"Power"});
    QCOMPARE(entries(), QStringList{QStringLiteral("（没有）")});
    QVERIFY(!QFile::exists(m_fixture->recentFilesPath()));
}

QTEST_MAIN(TestRecentMenu)
#include "tst_recent_menu.moc"
