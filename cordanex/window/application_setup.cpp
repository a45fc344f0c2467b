#include "window/application_setup.h"

#include "desktop/chinese_translation.h"
#include "desktop/context_menu_key.h"
#include "window/olive_look.h"

#include <QApplication>

namespace cordanex {

void setUpApplication(QApplication &application)
{
    desktop::installQtChineseTranslation(application);
    desktop::installContextMenuKey(application);
    // The desktop finds the menu entry, and with it the icon, by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.centralcontrol.Cordanex"));
    installOliveLook(application);
    application.setWindowIcon(applicationIcon());
}

} // namespace cordanex
