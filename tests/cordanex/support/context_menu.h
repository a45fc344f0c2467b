#pragma once

// Choosing an entry of a box's right-click menu as the user does: a right click on the box,
// then the entry picked with the keyboard while the menu is open.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace menus {

struct Choice
{
    QStringList entries; // the texts of all the menu's entries, in order
    QString chosen;      // the chosen entry's text; empty when there was no such enabled entry
};

// Right-clicks the viewport at pos and chooses the enabled entry whose object name is
// entryName; without one, the menu is closed.
inline Choice chooseFromContextMenu(QWidget *viewport, const QPoint &pos, const QString &entryName)
{
    Choice choice;
    QTimer::singleShot(0, viewport, [&choice, entryName] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *found = nullptr;
        for (QAction *action : menu->actions()) {
            choice.entries += action->text();
            if (!found && action->objectName() == entryName && action->isEnabled())
                found = action;
        }
        if (!found) {
            menu->close();
            return;
        }
        choice.chosen = found->text();
        menu->setActiveAction(found);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &rightClick);
    return choice;
}

} // namespace menus
