#include "window/application_setup.h"

#include "desktop/chinese_translation.h"

#include <QApplication>

namespace lumetra {

void setUpApplication(QApplication &application)
{
    desktop::installQtChineseTranslation(application);
}

} // namespace lumetra
