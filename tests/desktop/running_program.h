#pragma once

// Watching a program started by a test from outside, as a desktop session would.

#include <QtGlobal>

// Whether the process has a handler installed for the signal, as /proc shows it. A program
// that catches SIGTERM has got past the point where a signal would kill it outright.
bool catchesSignal(qint64 pid, int signalNumber);
