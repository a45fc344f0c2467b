#include "window/window_services.h"

#include "link/pinger.h"
#include "window/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumetra {

WindowServices desktopServices()
{
    WindowServices services;
    services.settingsPath = settingsFilePath();
    // The file's folder may not exist yet on a fresh desktop; the file itself is created on
    // the first write.
    QDir().mkpath(QFileInfo(services.settingsPath).absolutePath());
    services.pinger = makeSystemPinger();
    // Made when a recovery file is first written.
    services.recoveryFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/Lumetra");
    return services;
}

// Beside the settings file and never in it: the settings file keeps the tool's own sections.
QString recentFilesPathOf(const WindowServices &services)
{
    if (!services.recentFilesPath.isEmpty() || services.settingsPath.isEmpty())
        return services.recentFilesPath;
    return QFileInfo(services.settingsPath)
        .absoluteDir()
        .filePath(QStringLiteral("Lumetra-recent.txt"));
}

} // namespace lumetra
