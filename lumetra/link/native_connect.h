#pragma once

// The blocking TCP connect of the connect worker, on the operating system's sockets.

#include <QString>
#include <QtGlobal>

namespace lumetra {

// Connects a new TCP socket to the dotted IPv4 address and port, blocking until the connection
// is up, has failed, or timeoutMs have passed without an answer. The connected descriptor (in
// blocking mode), or -1 for an empty or malformed address, a port outside 1 to 65535, a failed
// connect or one that timed out.
qintptr connectBlocking(const QString &address, int port, int timeoutMs);

void closeDescriptor(qintptr descriptor);

} // namespace lumetra
