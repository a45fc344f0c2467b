#pragma once

namespace lumetra {

// Makes every receive box known to accessibility clients (screen readers, AT-SPI tools) as an
// editable multi-line text. The view calls it at each construction; calling it again is free.
void installReceiveViewAccessibility();

} // namespace lumetra
