/*
 * Reads and sets options on the system descriptor beneath a Qt socket. The setters share setInt,
 * while GetSocketStatus sends a table of options one by one through GetSocketOption to build its
 * text. That function returns a value or an error number in the same int, so the report prints
 * either in the same place. DroppedDatagrams goes its own way and reads the kernel's memory
 * figures for the socket.
 */
#include "bridgelink/SocketOptionModule.h"

#include <QAbstractSocket>

#include <cerrno>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace SocketOptionModule {
namespace {

// GetSocketOption tests for this before any system call.
constexpr int kNoSuchOption = -1;  // an option this system does not have

struct Option {
  const char* label;
  int number;
};

// In the report's order; the three the system lacks are reported as refused.
constexpr Option kSocketOptions[] = {
    {"SO_DEBUG", SO_DEBUG},         {"SO_ACCEPTCONN", SO_ACCEPTCONN},  {"SO_REUSEADDR", SO_REUSEADDR},
    {"SO_KEEPALIVE", SO_KEEPALIVE}, {"SO_DONTROUTE", SO_DONTROUTE},    {"SO_BROADCAST", SO_BROADCAST},
    {"SO_USELOOPBACK", kNoSuchOption}, {"SO_LINGER", SO_LINGER},       {"SO_DONTLINGER", kNoSuchOption},
    {"SO_EXCLUSIVEADDRUSE", kNoSuchOption}, {"SO_SNDBUF", SO_SNDBUF},  {"SO_RCVBUF", SO_RCVBUF},
    {"SO_ERROR", SO_ERROR},         {"SO_TYPE", SO_TYPE}};

// A refusal by the system is not reported; reading the option back shows what is in force.
void setInt(const QAbstractSocket& socket, int level, int option, int value) {
  const qintptr fd = socket.socketDescriptor();
  if (fd > 0) setsockopt(int(fd), level, option, &value, sizeof value);
}

}  // namespace

void SetRcvBufferSize(const QAbstractSocket& socket, int bytes) { setInt(socket, SOL_SOCKET, SO_RCVBUF, bytes); }
void SetSendBufferSize(const QAbstractSocket& socket, int bytes) { setInt(socket, SOL_SOCKET, SO_SNDBUF, bytes); }
// With this on, small writes go out at once instead of being held back to be joined with later
// ones.
void SetNoTCPDelay(const QAbstractSocket& socket) { setInt(socket, IPPROTO_TCP, TCP_NODELAY, 1); }

int GetSocketOption(qintptr handle, int level, int option) {
  if (option == kNoSuchOption) return ENOPROTOOPT;
  // This option fills a linger struct, not an int. The level is compared too, because option
  // numbers are unique only within a level.
  if (option == SO_LINGER && level == SOL_SOCKET) {
    linger l{};
    socklen_t length = sizeof l;
    return getsockopt(int(handle), level, option, &l, &length) == 0 ? l.l_onoff : errno;
  }
  int value = 0;
  socklen_t length = sizeof value;
  return getsockopt(int(handle), level, option, &value, &length) == 0 ? value : errno;
}

// The socket's memory figures hold the system's own drop count, readable at
// any time, not only with the next datagram to arrive.
qint64 DroppedDatagrams(const QAbstractSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  if (fd <= 0) return -1;
  quint32 info[SK_MEMINFO_VARS] = {};
  socklen_t length = sizeof info;
  // The kernel writes back how many bytes it filled; an array that ends before the drops entry
  // counts as not told.
  if (getsockopt(int(fd), SOL_SOCKET, SO_MEMINFO, info, &length) != 0 || length <= SK_MEMINFO_DROPS * sizeof(quint32))
    return -1;
  return info[SK_MEMINFO_DROPS];
}

QString GetSocketStatus(const QAbstractSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  if (fd <= 0) return QStringLiteral("no socket");
  const QString crlf = QStringLiteral("\r\n");
  QString report = QStringLiteral("Socket Options:") + crlf;
  // Reading SO_ERROR also clears the socket's pending error, so making a report uses that error
  // up.
  for (const Option& o : kSocketOptions) {
    report += QStringLiteral("    %1: %2").arg(QLatin1String(o.label)).arg(GetSocketOption(fd, SOL_SOCKET, o.number)) + crlf;
  }
  return report + crlf + QStringLiteral("TCP Options:") + crlf +
         QStringLiteral("    TCP_NODELAY: %1").arg(GetSocketOption(fd, IPPROTO_TCP, TCP_NODELAY));
}

}  // namespace SocketOptionModule
