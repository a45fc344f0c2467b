#pragma once

// Qt's own texts (dialog buttons, the file dialog, the standard edit menus) in Chinese, as the
// tools' own texts are, whatever the system's locale.

class QCoreApplication;

namespace desktop {

// Loads Qt's Chinese translation from Qt's translations folder, or from a "translations"
// folder beside the program. False, and Qt's texts stay as they are, when neither holds it.
bool installQtChineseTranslation(QCoreApplication &application);

} // namespace desktop
