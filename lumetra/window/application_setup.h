#pragma once

class QApplication;

namespace lumetra {

// What the program sets up before its window is created: Qt's own texts in Chinese, Shift+F10
// for the context menu and the name of its menu entry.
void setUpApplication(QApplication &application);

} // namespace lumetra
