// ICMP echo on the operating system's sockets, or through its ping program where the user may
// open none.
#include "link/pinger.h"

#include "link/link_log.h"
#include "link/ping_program.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <optional>

namespace lumetra {

namespace {

// ICMP type values of an echo request and reply. An echo header is 8 bytes: type, code, checksum,
// identifier and sequence, the last three 16-bit in network order.
constexpr int echoRequestType = 8;
constexpr int echoReplyType = 0;
constexpr std::size_t headerSize = 8;

// A dotted address is taken as it is, without a lookup. Any other text goes to the system resolver
// for IPv4 only, and the first address it lists is used; empty text and a failed lookup give no
// address.
std::optional<in_addr> resolveIpv4(const QString &address)
{
    const QByteArray text = address.toLatin1();
    if (text.isEmpty())
        return std::nullopt;
    in_addr result{};
    if (::inet_pton(AF_INET, text.constData(), &result) == 1)
        return result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (const int error = ::getaddrinfo(text.constData(), nullptr, &hints, &found); error != 0) {
        qCInfo(lcLink, "cannot resolve %s: %s", text.constData(), ::gai_strerror(error));
        return std::nullopt;
    }
    if (found == nullptr)
        return std::nullopt;
    result = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return result;
}

// The ones' complement of the 16-bit ones' complement sum: bytes are read as big-endian words, an
// odd last byte gets a zero low byte, and carries are folded back in. The header 08 00 00 00 12 34
// 00 01 sums to 0x1A35 and gives 0xE5CA.
quint16 internetChecksum(const unsigned char *data, std::size_t size)
{
    quint32 sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    if (size % 2 != 0)
        sum += quint32(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<quint16>(~sum & 0xFFFF);
}

// Closes the descriptor on every return path of ping(); a failed socket() leaves -1, which is not
// closed. Copies are deleted so no descriptor is closed twice.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

class SystemPinger final : public Pinger
{
public:
    // Returns the reply time in milliseconds, or -1. The clock starts before the name lookup, so
    // the lookup's time counts against timeoutMs as well.
    int ping(const QString &address, int timeoutMs) override
    {
        QElapsedTimer clock;
        clock.start();
        const std::optional<in_addr> target = resolveIpv4(address);
        if (!target)
            return -1;

        // The datagram socket needs no privileges where the system allows it (the kernel
        // then owns the identifier); the raw socket needs them and sees every ICMP packet.
        // Both are tried at every ping: two failing system calls cost nothing beside the
        // tick's period, and an administrator may open ping_group_range while the tool runs.
        FileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (socket.get() >= 0)
            return exchange(socket.get(), false, *target, timeoutMs, clock);
        // Saved here because the raw socket call below overwrites errno, and the fallback's
        // message reports why the datagram socket failed.
        const int datagramError = errno;
        FileDescriptor rawSocket(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (rawSocket.get() >= 0)
            return exchange(rawSocket.get(), true, *target, timeoutMs, clock);
        return pingWithProgram(*target, timeoutMs, clock, datagramError);
    }

private:
    // Where the user may open no ICMP socket (ping_group_range left at "1 0", no
    // CAP_NET_RAW), the system's ping program, which holds the privilege, sends the echo.
    int pingWithProgram(in_addr target, int timeoutMs, const QElapsedTimer &clock,
                        int datagramError)
    {
        const QString program = findPingProgram();
        // exchange() lets only the first call through, so the message appears once in the pinger's
        // life, also when pings run on several threads.
        if (!m_fallbackReported.exchange(true)) {
            if (program.isEmpty())
                qCWarning(lcLink, "no ICMP socket (%s) and no ping program: every ping fails",
                          std::strerror(datagramError));
            else
                qCInfo(lcLink, "no ICMP socket (%s): pinging through %s",
                       std::strerror(datagramError), qUtf8Printable(program));
        }
        // The program gets only the time left after the lookup and the failed socket calls; with
        // none left, -1 is returned without starting it.
        const qint64 left = timeoutMs - clock.elapsed();
        if (program.isEmpty() || left <= 0)
            return -1;
        std::array<char, INET_ADDRSTRLEN> dotted{};
        ::inet_ntop(AF_INET, &target, dotted.data(), dotted.size());
        return runPingProgram(program, QString::fromLatin1(dotted.data()), int(left));
    }

    int exchange(int fd, bool raw, in_addr target, int timeoutMs, const QElapsedTimer &clock)
    {
        const quint16 identifier = static_cast<quint16>(::getpid());
        // Each call takes the next sequence, which wraps at 16 bits, so a late reply to an earlier
        // ping does not count for this one.
        const quint16 sequence = static_cast<quint16>(m_sequence.fetch_add(1));

        std::array<unsigned char, headerSize> request{};
        request[0] = echoRequestType;
        request[4] = static_cast<unsigned char>(identifier >> 8);
        request[5] = static_cast<unsigned char>(identifier);
        request[6] = static_cast<unsigned char>(sequence >> 8);
        request[7] = static_cast<unsigned char>(sequence);
        // Computed while bytes 2 and 3 are still zero, as the checksum requires; the code in byte
        // 1 stays zero for an echo.
        const quint16 checksum = internetChecksum(request.data(), request.size());
        request[2] = static_cast<unsigned char>(checksum >> 8);
        request[3] = static_cast<unsigned char>(checksum);

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = target;
        if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr *>(&to),
                     sizeof to) != static_cast<ssize_t>(request.size())) {
            qCInfo(lcLink, "echo request not sent: %s", qUtf8Printable(qt_error_string(errno)));
            return -1;
        }

        std::array<unsigned char, 1500> reply{};
        for (;;) {
            // The time left is taken again on each pass, so stray packets that wake the poll do
            // not stretch the wait past timeoutMs.
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return -1;
            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(left));
            // A signal that interrupts the poll retries with the time left; a timeout (0) or any
            // other error ends the ping.
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return -1;
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t size = ::recvfrom(fd, reply.data(), reply.size(), 0,
                                            reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (size < 0)
                continue;
            // The reply must match this request and come from the target; the time returned
            // includes the name lookup.
            if (isOurReply(reply.data(), std::size_t(size), raw, identifier, sequence) &&
                from.sin_addr.s_addr == target.s_addr)
                return static_cast<int>(clock.elapsed());
        }
    }

    static bool isOurReply(const unsigned char *data, std::size_t size, bool raw,
                           quint16 identifier, quint16 sequence)
    {
        if (raw) {
            // A raw socket hands over the IP header too.
            if (size < 20)
                return false;
            // The low nibble of the first byte is the IP header length in 32-bit words: 0x45 gives
            // 20 bytes.
            const std::size_t ipHeader = std::size_t(data[0] & 0x0F) * 4;
            if (size < ipHeader + headerSize)
                return false;
            data += ipHeader;
            size -= ipHeader;
        }
        if (size < headerSize || data[0] != echoReplyType)
            return false;
        const quint16 replySequence = quint16(data[6] << 8 | data[7]);
        const quint16 replyIdentifier = quint16(data[4] << 8 | data[5]);
        // The identifier is compared only on a raw socket, which sees every echo reply on the
        // host; on a datagram socket the kernel chose the identifier, so only the sequence is
        // compared.
        return replySequence == sequence && (!raw || replyIdentifier == identifier);
    }

    // Atomic so pings running at once on one pinger still take distinct sequences.
    std::atomic<quint32> m_sequence{1};
    std::atomic<bool> m_fallbackReported{false};
};

} // namespace

// Each call makes a pinger with its own sequence counter and its own once-only fallback message.
std::shared_ptr<Pinger> makeSystemPinger()
{
    return std::make_shared<SystemPinger>();
}

} // namespace lumetra
