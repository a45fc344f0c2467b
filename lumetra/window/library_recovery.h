#pragma once

namespace lumetra {

class MainWindow;

// What a run of the tool adds around its main window, for the program and the test program that
// stands in for it alike: a logout, kill or Ctrl+C (SIGTERM, SIGINT, SIGHUP) writes an unsaved
// library to a recovery file and closes the window without a question, with status 0; once the
// event loop runs, a recovery file an earlier run left is offered. Call once, before exec().
void installLibraryRecovery(MainWindow &window);

} // namespace lumetra
