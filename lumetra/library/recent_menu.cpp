/*
 * Ties the recent list to the panel's right-click menu. The list is loaded in the constructor,
 * note follows each databaseFileUsed signal, and fillMenu rebuilds the entries each time the menu
 * is about to show. Each entry keeps its path and hands it to openRecent, which opens through the
 * panel and drops the path only when the panel reports the file missing. Every change is written
 * to the list file at once, unless no file path was given.
 */
#include "library/recent_menu.h"

#include "library/library_panel.h"
#include "library/library_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace lumetra {

RecentMenu::RecentMenu(LibraryPanel &panel, QString filePath, std::shared_ptr<UserDialogs> dialogs,
                       QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_filePath(std::move(filePath))
    , m_dialogs(std::move(dialogs))
    , m_files(readRecentFiles(m_filePath))
{
    m_menu = panel.menu()->addMenu(QStringLiteral("最近打开"));
    m_menu->setObjectName(menuName);
    m_menu->setToolTipsVisible(true);
    connect(m_menu, &QMenu::aboutToShow, this, &RecentMenu::fillMenu);
    // Filled now too, so that the entries are there for the keyboard and the accessibility
    // tree before the menu is first opened.
    fillMenu();
    connect(&panel, &LibraryPanel::databaseFileUsed, this, &RecentMenu::note);
}

void RecentMenu::note(const QString &path)
{
    // The path is made absolute first, since RecentFiles notes no relative path.
    if (m_files.note(QFileInfo(path).absoluteFilePath()) && !m_filePath.isEmpty())
        writeRecentFiles(m_filePath, m_files);
}

void RecentMenu::fillMenu()
{
    m_menu->clear();
    if (m_files.paths().isEmpty()) {
        m_menu->addAction(QStringLiteral("（没有）"))->setEnabled(false);
        return;
    }
    int number = 0;
    for (const QString &path : m_files.paths()) {
        QString shown = shortenedPath(path, QDir::homePath(), shownPathCharacters);
        // Doubling & keeps an ampersand in a path from becoming a menu shortcut, while the &N
        // prefix gives the entries the keys 1 to 8.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry =
            m_menu->addAction(QStringLiteral("&%1 %2").arg(QString::number(++number), shown));
        const QString fullPath = QDir::toNativeSeparators(path);
        entry->setToolTip(fullPath);
        entry->setStatusTip(fullPath);
        connect(entry, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
}

void RecentMenu::openRecent(const QString &path)
{
    // Any other result, a refusal or a cancel included, leaves the entry in the list.
    if (m_panel.openDatabaseFile(path) != LibraryPanel::OpenResult::Missing)
        return;
    m_dialogs->showMessage(
        QStringLiteral("文件“%1”不存在，已从列表中移除。").arg(QFileInfo(path).fileName()),
        friendlyTitle(), UserDialogs::Icon::Warning, UserDialogs::Buttons::Ok);
    if (m_files.remove(path) && !m_filePath.isEmpty())
        writeRecentFiles(m_filePath, m_files);
}

} // namespace lumetra
