#pragma once

// Watching a program started by a test from outside, as a desktop session would.

#include <QProcess>
#include <QString>
#include <QtGlobal>

// Whether the process has a handler installed for the signal, as /proc shows it. A program
// that catches SIGTERM has got past the point where a signal would kill it outright.
bool catchesSignal(qint64 pid, int signalNumber);

// Starts one of the tools on the offscreen platform with its settings and data under configDir
// (XDG_CONFIG_HOME and XDG_DATA_HOME), as a session would start it; true once it has started.
bool startOffscreen(QProcess &process, const QString &program, const QString &configDir);
