#pragma once

// The system's ping program, for a user who may open no ICMP socket of their own: the
// program holds the privilege (a file capability or set-uid) that the tool's process lacks.

#include <QByteArray>
#include <QString>

namespace lumetra {

// The ping program on PATH, else in /usr/bin or /bin. Empty when there is none.
QString findPingProgram();

// One echo request to the dotted IPv4 address through the program: the reply time in
// milliseconds (0 or more), or -1 when no reply came within timeoutMs or the program could not
// be run. The program is killed when the time is up, so the call, the program's start
// included, returns within timeoutMs (and the few milliseconds a kill takes).
int runPingProgram(const QString &program, const QString &address, int timeoutMs);

// The reply time in whole milliseconds (0.045 ms gives 0) of the first echo reply in the
// program's output, or -1 when the output holds no reply.
int replyTimeFromPingOutput(const QByteArray &output);

} // namespace lumetra
