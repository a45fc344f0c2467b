#include "window/beside_main_window.h"

#include "window/window_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace lumetra {

void placeBesideMainWindow(QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    if (!parent)
        return;
    const QWidget *mainWindow = parent->window();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());

    // A window not yet shown has no frame; the main window's, from the same window manager, is
    // what it will get.
    const QRect mainFrame = mainWindow->frameGeometry();
    const QRect mainClient = mainWindow->geometry();
    const QMargins frame(mainClient.left() - mainFrame.left(), mainClient.top() - mainFrame.top(),
                         mainFrame.right() - mainClient.right(),
                         mainFrame.bottom() - mainClient.bottom());
    const QRect placed = placeBeside(mainFrame, window->size().grownBy(frame), screens);
    window->resize(placed.size().shrunkBy(frame));
    // A window's position is its frame's.
    window->move(placed.topLeft());
}

} // namespace lumetra
