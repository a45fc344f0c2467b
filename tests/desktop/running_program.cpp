/*
 * Helpers for tests that run a tool as a separate process: one launches it offscreen with its
 * settings and data directories redirected, the other reads /proc to tell whether it has installed
 * a handler for a signal.
 */
#include "running_program.h"

#include <QFile>
#include <QProcessEnvironment>

bool catchesSignal(qint64 pid, int signalNumber)
{
    // If the process has gone, /proc has no file for it and the answer is false.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // "SigCgt:\t0000000000004a03": bit n - 1 stands for signal n.
    const QByteArray prefix = "SigCgt:";
    // readLine returns an empty array at end of file, which ends the loop.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith(prefix))
            continue;
        bool ok = false;
        const quint64 caught = line.mid(prefix.size()).trimmed().toULongLong(&ok, 16);
        // With the mask 4a03, SIGTERM (15) tests bit 14, which is set. Only the first SigCgt line
        // counts, and a mask that fails to parse gives false.
        return ok && (caught >> (signalNumber - 1)) & 1U;
    }
    return false;
}

bool startOffscreen(QProcess &process, const QString &program, const QString &configDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    // Lumetra looks for recovery files in the user's data: never the real user's in a test.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), configDir);
    // The offscreen platform lets the tool run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    return process.waitForStarted();
}
