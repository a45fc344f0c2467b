#pragma once

// What F1 shows: the tool in three lines, every key and where each added feature is reached.
// The one place to extend when a window or a key is added.

#include "desktop/help_window.h"

namespace lumetra {

desktop::HelpContent helpContent();

} // namespace lumetra
