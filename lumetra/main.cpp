#include "desktop/termination_signals.h"
#include "window/application_setup.h"
#include "window/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    lumetra::setUpApplication(app);
    lumetra::MainWindow window(lumetra::desktopServices());

    // A logout or kill closes the window as its close button does: the settings are written.
    desktop::TerminationSignals termination;
    QObject::connect(&termination, &desktop::TerminationSignals::received,
                     &QApplication::closeAllWindows);
    return app.exec();
}
