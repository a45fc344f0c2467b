#include "window/application_setup.h"
#include "window/assistant_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    cordanex::setUpApplication(application);

    cordanex::AssistantWindow window;
    window.show();
    return application.exec();
}
