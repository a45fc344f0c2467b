#include "link/native_connect.h"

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

// Waits for a connect under way on a non-blocking socket: true once it is up, false when it
// failed or the time is over. A signal does not cut the wait short.
bool awaitConnect(int fd, int timeoutMs)
{
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(timeoutMs);
    pollfd entry{fd, POLLOUT, 0};
    int ready = 0;
    do {
        const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
        ready = ::poll(&entry, 1, int(std::max<decltype(left)>(left, 0)));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

qintptr connectBlocking(const QString &address, int port, int timeoutMs)
{
    if (port < 1 || port > 65535)
        return -1;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<quint16>(port));
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr) != 1)
        return -1;

    // Non-blocking for the connect alone, so that the wait for the host's answer has an end of
    // our own instead of the system's (over two minutes on Linux).
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const auto *raw = reinterpret_cast<const sockaddr *>(&target);
    bool ok = ::connect(fd, raw, sizeof target) == 0;
    if (!ok && errno == EINPROGRESS)
        ok = awaitConnect(fd, timeoutMs);
    const int flags = ok ? ::fcntl(fd, F_GETFL) : -1;
    if (!ok || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Closing the socket also ends the system's own attempt.
        ::close(fd);
        return -1;
    }
    return fd;
}

void closeDescriptor(qintptr descriptor)
{
    if (descriptor >= 0)
        ::close(static_cast<int>(descriptor));
}

} // namespace lumetra
