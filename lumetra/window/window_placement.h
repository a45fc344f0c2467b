#pragma once

// Where a window of the tool's own (the traffic log, the comparison) opens the first time:
// wholly on a screen, and beside the main window rather than over the list or the boxes it is
// about. Rectangles are outer frames in desktop coordinates; screens are the screens' available
// areas (without panels and docks).

#include <QList>
#include <QRect>
#include <QSize>

namespace lumetra {

// Right of the main window where a screen has room for the whole window there, else left of it
// (moved up or down only as far as that screen needs); otherwise on the screen that shows the
// most of the main window, right of it, left of it, below or above it, moved onto the screen,
// whichever covers the least of keepClear (the part of the main window the window is about),
// then the least of the main window (the first of them on a tie). A window larger than that
// screen is made as large as the screen. Without screens, right of the main window.
QRect placeBeside(const QRect &mainFrame, QSize frameSize, const QList<QRect> &screens,
                  const QRect &keepClear = QRect());

} // namespace lumetra
