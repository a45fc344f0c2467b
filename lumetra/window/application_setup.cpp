#include "window/application_setup.h"

#include "desktop/chinese_translation.h"
#include "desktop/context_menu_key.h"

#include <QApplication>

namespace lumetra {

void setUpApplication(QApplication &application)
{
    desktop::installQtChineseTranslation(application);
    desktop::installContextMenuKey(application);
    // The desktop finds the menu entry, and with it the icon, by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.centralcontrol.Lumetra"));
}

} // namespace lumetra
