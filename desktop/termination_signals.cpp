#include "desktop/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace desktop {

namespace {

constexpr std::array<int, 3> caughtSignals = {SIGTERM, SIGINT, SIGHUP};

// Made once and never closed: a handler running on another thread while the last
// TerminationSignals goes away must not write into a descriptor that has been reused.
int s_pipe[2] = {-1, -1};
struct sigaction s_previous[caughtSignals.size()];
bool s_active = false;

extern "C" void writeSignalNumber(int number)
{
    // Only write(2) here; errno is kept for the code the signal interrupted. A full pipe
    // already holds a pending end, so a lost byte changes nothing.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

bool makePipe()
{
    if (s_pipe[0] >= 0)
        return true;
    if (::pipe(s_pipe) != 0)
        return false;
    for (const int fd : s_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(!s_active);
    if (!makePipe())
        return; // the signals keep their default action: the program still ends
    s_active = true;
    // Bytes left from an earlier instance's signals are not this one's to act on.
    unsigned char stale = 0;
    while (::read(s_pipe[0], &stale, 1) == 1) {
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: a blocking call elsewhere in the program is not cut short by the signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &action, &s_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!s_active)
        return;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &s_previous[i], nullptr);
    s_active = false;
}

void TerminationSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(s_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace desktop
