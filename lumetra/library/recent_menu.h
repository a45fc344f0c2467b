#pragma once

// 最近打开 in the library list's right-click menu: the last library files opened or saved,
// most recent first, each opened again by 打开's own step without the file dialog. The list is
// read from its file at start and written whole whenever it changes.

#include "library/recent_files.h"
#include "library/user_dialogs.h"

#include <QObject>

#include <memory>

class QMenu;

namespace lumetra {

class LibraryPanel;

class RecentMenu : public QObject
{
    Q_OBJECT

public:
    static inline const QString menuName = QStringLiteral("recentFilesMenu");
    // How long a path may be in the menu; the whole path is its tooltip and status tip.
    static constexpr int shownPathCharacters = 60;

    // filePath is where the list is kept; empty keeps none.
    RecentMenu(LibraryPanel &panel, QString filePath, std::shared_ptr<UserDialogs> dialogs,
               QObject *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    const RecentFiles &files() const { return m_files; }

public slots:
    // Opens the file as 打开 does, after its question; a file that is gone is said to be so and
    // leaves the list.
    void openRecent(const QString &path);

private:
    void note(const QString &path);
    void fillMenu();

    LibraryPanel &m_panel;
    QString m_filePath;
    std::shared_ptr<UserDialogs> m_dialogs;
    RecentFiles m_files;
    QMenu *m_menu = nullptr; // a child of the list's menu
};

} // namespace lumetra
