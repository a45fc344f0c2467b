/*
 * Sets up the Qt application, creates the main window with desktop services and library recovery,
 * then runs the event loop.
 */
#include "window/application_setup.h"
#include "window/library_recovery.h"
#include "window/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    lumetra::setUpApplication(app);
    lumetra::MainWindow window(lumetra::desktopServices());
    lumetra::installLibraryRecovery(window);
    return app.exec();
}
