#include "window/application_setup.h"

#include "desktop/chinese_translation.h"
#include "window/olive_look.h"

#include <QApplication>

namespace cordanex {

void setUpApplication(QApplication &application)
{
    desktop::installQtChineseTranslation(application);
    installOliveLook(application);
    application.setWindowIcon(applicationIcon());
}

} // namespace cordanex
