#include "window/library_recovery.h"

#include "desktop/termination_signals.h"
#include "window/main_window.h"

#include <QCoreApplication>

namespace lumetra {

void installLibraryRecovery(MainWindow &window)
{
    auto *termination = new desktop::TerminationSignals(&window);
    QObject::connect(termination, &desktop::TerminationSignals::received, &window, [&window] {
        window.closeForTermination();
        // Every event loop ends, also one a dialog runs, and none started afterwards waits for
        // an answer.
        QCoreApplication::exit(0);
    });
    // Asked once the window is up and the event loop runs, not while the window is being made.
    QMetaObject::invokeMethod(&window, &MainWindow::offerRecoveredLibrary, Qt::QueuedConnection);
}

} // namespace lumetra
