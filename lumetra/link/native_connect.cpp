#include "link/native_connect.h"

#include "link/link_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumetra {

namespace {

// Waits for a connect under way on a non-blocking socket: 0 once it is up, else why it failed
// (ETIMEDOUT when the time is over). A signal does not cut the wait short.
int awaitConnect(int fd, int timeoutMs)
{
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(timeoutMs);
    pollfd entry{fd, POLLOUT, 0};
    int ready = 0;
    do {
        const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
        ready = ::poll(&entry, 1, int(std::max<decltype(left)>(left, 0)));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return errno;
    if (ready == 0)
        return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return errno;
    return error;
}

// The status bar says only that the attempt failed; the log says why.
qintptr failed(const QString &address, int port, const QString &reason)
{
    qCInfo(lcLink, "connect to %s port %d failed: %s", qUtf8Printable(address), port,
           qUtf8Printable(reason));
    return -1;
}

} // namespace

qintptr connectBlocking(const QString &address, int port, int timeoutMs)
{
    if (port < 1 || port > 65535)
        return failed(address, port, QStringLiteral("the port is outside 1 to 65535"));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<quint16>(port));
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr) != 1)
        return failed(address, port, QStringLiteral("not a dotted IPv4 address"));

    // Non-blocking for the connect alone, so that the wait for the host's answer has an end of
    // our own instead of the system's (over two minutes on Linux).
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return failed(address, port, qt_error_string(errno));
    const auto *raw = reinterpret_cast<const sockaddr *>(&target);
    int error = ::connect(fd, raw, sizeof target) == 0 ? 0 : errno;
    if (error == EINPROGRESS)
        error = awaitConnect(fd, timeoutMs);
    if (error == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error != 0) {
        // Closing the socket also ends the system's own attempt.
        ::close(fd);
        return failed(address, port,
                      error == ETIMEDOUT ? QStringLiteral("no answer within %1 ms").arg(timeoutMs)
                                         : qt_error_string(error));
    }
    return fd;
}

void closeDescriptor(qintptr descriptor)
{
    if (descriptor >= 0)
        ::close(static_cast<int>(descriptor));
}

} // namespace lumetra
