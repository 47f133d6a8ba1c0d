#pragma once

#include <QString>

class QAbstractSocket;

// The buffer sizes and options of a link socket, set and read with the
// system's setsockopt and getsockopt, and a readable report of them for the
// debug log. Both programs use it: Harnwick on Brindle's connection, Brindle
// on its UDP socket and its connection to Harnwick.
namespace SocketOptionModule {

// Nothing happens for a socket that has no descriptor.
void SetRcvBufferSize(const QAbstractSocket& socket, int bytes);
void SetSendBufferSize(const QAbstractSocket& socket, int bytes);
void SetNoTCPDelay(const QAbstractSocket& socket);
// The option's value; SO_LINGER gives its on/off member. A refused call gives
// the system's error number instead.
int GetSocketOption(qintptr handle, int level, int option);
// How many datagrams the system has dropped on the socket so far because its
// receive buffer was full; -1 where the system does not tell.
qint64 DroppedDatagrams(const QAbstractSocket& socket);
// "no socket" without a descriptor; otherwise "Socket Options:" and a line per
// socket option, an empty line, "TCP Options:" and TCP_NODELAY, lines ending in CR LF.
QString GetSocketStatus(const QAbstractSocket& socket);

}  // namespace SocketOptionModule
