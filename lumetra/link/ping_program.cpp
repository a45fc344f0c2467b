// Running the system's ping program with a deadline, and reading its reply time.
#include "link/ping_program.h"

#include "link/link_log.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace lumetra {

namespace {

// Where Debian puts the program; PATH of a desktop session may lack them.
const QStringList fallbackFolders{QStringLiteral("/usr/bin"), QStringLiteral("/bin")};

// What the program waits for a reply, as its -W option reads it: seconds with a dot.
QString waitSeconds(qint64 ms)
{
    return QString::number(double(std::max<qint64>(ms, 1)) / 1000.0, 'f', 3);
}

} // namespace

QString findPingProgram()
{
    const QString name = QStringLiteral("ping");
    QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(name, fallbackFolders);
    return program;
}

int runPingProgram(const QString &program, const QString &address, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max<qint64>(timeoutMs - clock.elapsed(), 0); };
    if (program.isEmpty() || address.isEmpty() || timeoutMs <= 0)
        return -1;

    QProcess process;
    // -n: the address is already dotted, a reverse lookup would only spend the time-out.
    process.setProgram(program);
    process.setArguments({QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
                          QStringLiteral("-W"), waitSeconds(left()), address});
    // Untranslated output with a dot before the fraction, whatever the user's language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);

    // The program's own -W normally ends it in time; the kill covers a slow start and a
    // program that waits longer than it was asked to.
    const bool finished = process.waitForStarted(int(left())) &&
                          process.waitForFinished(int(std::max<qint64>(left(), 1)));
    if (process.error() == QProcess::FailedToStart)
        qCInfo(lcLink, "%s did not start: %s", qUtf8Printable(program),
               qUtf8Printable(process.errorString()));
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    const int replyMs = replyTimeFromPingOutput(process.readAllStandardOutput());
    return replyMs <= timeoutMs ? replyMs : -1;
}

int replyTimeFromPingOutput(const QByteArray &output)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (const QByteArray &line : output.split('\n')) {
        // Only an echo reply carries "bytes from"; an error report starts with "From".
        if (!line.contains(" bytes from "))
            continue;
        // "time=0.045 ms" (iputils, busybox), "time<1ms" for a reply within a millisecond.
        if (line.contains(" time<"))
            return 0;
        const qsizetype at = line.indexOf(" time=");
        if (at < 0)
            continue;
        const qsizetype wholeAt = at + 6;
        qsizetype pos = wholeAt;
        while (pos < line.size() && isDigit(line.at(pos)))
            ++pos;
        const QByteArray whole = line.mid(wholeAt, pos - wholeAt);
        if (pos < line.size() && line.at(pos) == '.') {
            ++pos;
            while (pos < line.size() && isDigit(line.at(pos)))
                ++pos;
        }
        while (pos < line.size() && line.at(pos) == ' ')
            ++pos;
        bool ok = false;
        // Whole milliseconds: the fraction is dropped, as the socket path's clock drops it.
        const int wholeMs = whole.toInt(&ok);
        if (ok && line.mid(pos).startsWith("ms"))
            return wholeMs;
    }
    return -1;
}

} // namespace lumetra
