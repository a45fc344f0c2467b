#pragma once

class QApplication;

namespace cordanex {

// What the program sets up before its window is created: Qt's own texts in Chinese, the
// olive-green look and the application icon.
void setUpApplication(QApplication &application);

} // namespace cordanex
