#pragma once

// Opens a window of the tool's own (a top-level child of the main window) where placeBeside()
// says, on the desktop's screens. Called at its first show only: afterwards the window opens
// wherever the user last left it.

class QWidget;

namespace lumetra {

void placeBesideMainWindow(QWidget *window);

} // namespace lumetra
