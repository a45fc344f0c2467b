#pragma once

// What the main window reaches outside itself, gathered so that a test can replace it: the
// settings file, the pinger and the period of the liveness check, the dialogs, the folder of
// recovery files and the clock that names them, the list of recent library files.

#include "library/user_dialogs.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace lumetra {

class Pinger;

struct WindowServices
{
    QString settingsPath;
    std::shared_ptr<Pinger> pinger;
    // Period of the liveness check while the link is up, in milliseconds.
    int livenessPeriodMs = 3000;
    // The message boxes and the file dialog of every window of the tool.
    std::shared_ptr<UserDialogs> dialogs = makeDesktopDialogs();
    // Where a termination signal writes an unsaved library and the start looks for one; none
    // (empty) writes and offers nothing.
    QString recoveryFolder;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
    // The list of 最近打开, a file of its own; empty: Lumetra-recent.txt beside the settings
    // file (none when there is no settings file either).
    QString recentFilesPath;
};

// Where the list of 最近打开 is kept with these services.
QString recentFilesPathOf(const WindowServices &services);

// The desktop's services: the fixed settings file, the system's ICMP echo and the recovery
// folder in the user's data ($XDG_DATA_HOME/Lumetra).
WindowServices desktopServices();

} // namespace lumetra
