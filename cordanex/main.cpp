#include "desktop/termination_signals.h"
#include "window/application_setup.h"
#include "window/assistant_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    cordanex::setUpApplication(application);

    cordanex::AssistantWindow window;
    window.show();

    // A logout or kill closes the window as its close button does.
    desktop::TerminationSignals termination;
    QObject::connect(&termination, &desktop::TerminationSignals::received,
                     &QApplication::closeAllWindows);
    return application.exec();
}
