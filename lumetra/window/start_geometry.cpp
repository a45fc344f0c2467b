#include "window/start_geometry.h"

#include <algorithm>

namespace lumetra {

int startExtent(int stored, int fallback, int minimum, int maximum)
{
    const int wanted = stored != 0 ? stored : fallback;
    return std::min(std::max(wanted, minimum), maximum);
}

QSize startClientSize(QSize stored, QSize fallback, QSize minimum, QSize maximum)
{
    return {startExtent(stored.width(), fallback.width(), minimum.width(), maximum.width()),
            startExtent(stored.height(), fallback.height(), minimum.height(), maximum.height())};
}

QPoint startFramePosition(QSize frame, const QRect &available)
{
    // The half of a negative room (a frame larger than the area) would put the top-left off it.
    const int roomX = std::max(available.width() - frame.width(), 0);
    const int roomY = std::max(available.height() - frame.height(), 0);
    return {available.left() + roomX / 2, available.top() + roomY / 2};
}

} // namespace lumetra
