#pragma once

// Opens a window of the tool's own (a top-level child of the main window) where placeBeside()
// says, on the desktop's screens, keeping clear of the control it is about where it can. Called
// at its first show only: afterwards the window opens wherever the user last left it.

class QWidget;

namespace lumetra {

void placeBesideMainWindow(QWidget *window, const QWidget *keepClear = nullptr);

} // namespace lumetra
