#include "window/beside_main_window.h"

#include "window/window_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace lumetra {

void placeBesideMainWindow(QWidget *window, const QWidget *keepClear)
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
    const QRect clear =
        keepClear ? QRect(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size()) : QRect();
    const QRect placed = placeBeside(mainFrame, window->size().grownBy(frame), screens, clear);
    // The client's geometry, not the frame's position: window managers differ in where they
    // put the frame of a window placed by its frame before they have framed it, but all of them
    // put the client where it is asked to be.
    window->setGeometry(
        QRect(placed.topLeft() + QPoint(frame.left(), frame.top()), placed.size().shrunkBy(frame)));
}

} // namespace lumetra
