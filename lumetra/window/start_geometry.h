#pragma once

// Where the main window starts and how large, from the size stored in the settings file and
// the screen's available area. A stored size may be anything a hand or another program wrote:
// a captioned window is kept between a smallest usable size and the screen, as desktops do for
// the size a user drags, so that it can always be seen, reached and closed.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumetra {

// One extent (width or height) of the client area at start. A stored 0, which is also what a
// text without digits gives, takes the fallback; the result is then held between minimum and
// maximum, and where the screen is smaller than the minimum the screen wins.
int startExtent(int stored, int fallback, int minimum, int maximum);

// Both extents by startExtent.
QSize startClientSize(QSize stored, QSize fallback, QSize minimum, QSize maximum);

// The frame's top-left: centred on the available area, and never above or left of it when the
// frame is larger.
QPoint startFramePosition(QSize frame, const QRect &available);

} // namespace lumetra
