#include "window/window_placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace lumetra {

namespace {

qint64 area(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// No larger than the screen, and moved as little as puts it wholly on it.
QRect fitInto(QRect window, const QRect &screen)
{
    window.setSize(window.size().boundedTo(screen.size()));
    window.moveLeft(std::clamp(window.left(), screen.left(), screen.right() - window.width() + 1));
    window.moveTop(std::clamp(window.top(), screen.top(), screen.bottom() - window.height() + 1));
    return window;
}

// The screen that shows the most of the main window; the first when it is on none.
QRect homeScreen(const QRect &mainFrame, const QList<QRect> &screens)
{
    return *std::max_element(
        screens.cbegin(), screens.cend(), [&mainFrame](const QRect &a, const QRect &b) {
            return area(a.intersected(mainFrame)) < area(b.intersected(mainFrame));
        });
}

enum class Side { Right, Left };

// The window at its full size touching the main window's side, on the screen that holds its
// whole width there and needs to move it up or down the least.
std::optional<QRect> besideOnAScreen(Side side, const QRect &mainFrame, QSize size,
                                     const QList<QRect> &screens)
{
    const int left = side == Side::Right ? mainFrame.right() + 1 : mainFrame.left() - size.width();
    std::optional<QRect> best;
    for (const QRect &screen : screens) {
        if (size.width() > screen.width() || size.height() > screen.height() ||
            left < screen.left() || left + size.width() - 1 > screen.right()) {
            continue;
        }
        const int top =
            std::clamp(mainFrame.top(), screen.top(), screen.bottom() - size.height() + 1);
        if (!best || std::abs(top - mainFrame.top()) < std::abs(best->top() - mainFrame.top()))
            best = QRect(QPoint(left, top), size);
    }
    return best;
}

} // namespace

QRect placeBeside(const QRect &mainFrame, QSize frameSize, const QList<QRect> &screens,
                  const QRect &keepClear)
{
    if (screens.isEmpty())
        return QRect(QPoint(mainFrame.right() + 1, mainFrame.top()), frameSize);
    for (const Side side : {Side::Right, Side::Left}) {
        if (const std::optional<QRect> placed =
                besideOnAScreen(side, mainFrame, frameSize, screens))
            return *placed;
    }

    const QRect home = homeScreen(mainFrame, screens);
    const QRect mainOnHome = mainFrame.intersected(home);
    const int width = frameSize.width();
    const int height = frameSize.height();
    const std::array<QPoint, 4> corners = {
        QPoint(mainFrame.right() + 1, mainFrame.top()),
        QPoint(mainFrame.left() - width, mainFrame.top()),
        QPoint(mainFrame.left(), mainFrame.bottom() + 1),
        QPoint(mainFrame.left(), mainFrame.top() - height),
    };
    QRect best;
    std::pair<qint64, qint64> bestCovered{-1, -1};
    for (const QPoint &corner : corners) {
        const QRect candidate = fitInto(QRect(corner, frameSize), home);
        const std::pair<qint64, qint64> covered{area(candidate.intersected(keepClear)),
                                                area(candidate.intersected(mainOnHome))};
        if (bestCovered.first < 0 || covered < bestCovered) {
            best = candidate;
            bestCovered = covered;
        }
    }
    return best;
}

} // namespace lumetra
