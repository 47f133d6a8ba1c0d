/*
 * Supplies the texts and numbers a cluster link shows or logs, and splits outgoing text into lines
 * for a node. Socket states pass through two steps: WinsockStateOf maps Qt's state to the
 * numbering of the header, and WinsockStateString names that number. Errors are mapped in the same
 * way to the program's own error numbers. The functions keep no state, so what a socket does not
 * remember, such as a peer's close or a link that was up, comes in as an argument.
 */
#include "sources/TelnetModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/UTC.h"
#include "platform/DateValue.h"

#include <QDateTime>

#include <utility>

namespace TelnetModule {

QString LinkStateString(std::int16_t state) {
  switch (state) {
    case LinkDisconnected: return QStringLiteral("LinkDisconnected");
    case LinkConnected: return QStringLiteral("LinkConnected");
    case LinkSentUserInfo: return QStringLiteral("LinkSentUserInfo");
    case LinkLoggedIN: return QStringLiteral("LinkLoggedIN");
    case LinkChecking: return QStringLiteral("LinkChecking");
    default: return QStringLiteral("LinkState unknown value = ") + QString::number(state);
  }
}

QString WinsockStateString(std::int16_t state) {
  static const char* const names[] = {"closed",    "open",          "listening",  "connection pending",
                                      "resolving host", "host resolved", "connecting", "connected",
                                      "peer is closing", "error"};
  // The names stand in the order of WinsockState, so 7 gives "connected". kError is the last
  // index, and a new state needs its name at the matching place.
  if (state < 0 || state > kError) return QStringLiteral("unknown");
  return QString::fromLatin1(names[state]);
}

std::int16_t WinsockStateOf(QAbstractSocket::SocketState state, bool peerClosed, bool failed) {
  // Comes before the switch because a peer's close outranks whatever state Qt reports. The failed
  // flag counts only for an unconnected socket, where it tells an error from a plain close.
  if (peerClosed) return kPeerIsClosing;
  switch (state) {
    case QAbstractSocket::UnconnectedState: return failed ? kError : kClosed;
    case QAbstractSocket::HostLookupState: return kResolvingHost;
    case QAbstractSocket::ConnectingState: return kConnecting;
    case QAbstractSocket::ConnectedState: return kConnected;
    case QAbstractSocket::BoundState: return kOpen;
    case QAbstractSocket::ListeningState: return kListening;
    case QAbstractSocket::ClosingState: return kPeerIsClosing;
  }
  // Reached only by a value that is none of the enumerators above.
  return kClosed;
}

namespace {

int networkErrorNumber(bool linkWasUp, const QString& description) {
  if (linkWasUp) return Common::kConnectionAborted;
  // Must be tested before the plain "unreachable", which this text also contains; the other way
  // round, an unreachable network would be reported as an unreachable host.
  if (description.contains(QLatin1String("Network unreachable"), Qt::CaseInsensitive)) return Common::kNetworkUnreachable;
  if (description.contains(QLatin1String("unreachable"), Qt::CaseInsensitive)) return Common::kHostUnreachable;
  return Common::kConnectionTimedOut;
}

}  // namespace

int WinsockErrorNumber(QAbstractSocket::SocketError error, bool linkWasUp, const QString& description) {
  using E = QAbstractSocket::SocketError;
  switch (error) {
    case E::ConnectionRefusedError: return Common::kConnectionRefused;
    case E::RemoteHostClosedError: return Common::kConnectionReset;
    case E::HostNotFoundError: return Common::kHostNotFound;
    case E::SocketAccessError: return Common::kSocketAccessDenied;
    case E::SocketResourceError: return Common::kSocketNoBufferSpace;
    case E::SocketTimeoutError: return Common::kConnectionTimedOut;
    case E::DatagramTooLargeError: return Common::kSocketMessageTooLong;
    case E::NetworkError: return networkErrorNumber(linkWasUp, description);
    case E::AddressInUseError: return Common::kSocketAddressInUse;
    case E::SocketAddressNotAvailableError: return Common::kSocketAddressNotAvailable;
    case E::UnsupportedSocketOperationError: return Common::kSocketNotSupported;
    case E::UnfinishedSocketOperationError: return Common::kSocketInProgress;
    case E::TemporaryError: return Common::kSocketWouldBlock;
    case E::OperationError: return Common::kSocketNotConnected;
    // Proxy, TLS and unknown errors, among others, end here without a number of their own.
    default: return -1;
  }
}

QString WindowCaption(const QString& host, const QString& stateText, bool errorLogHasEntries) {
  const Common::ProgramInfo& p = Common::Program();
  const QDateTime t = DateValue::ToDateTime(UTC::CurrentTime());
  // The date follows the locale's short format, while the time is four digits without a colon,
  // such as "0905 Z".
  const QString when = t.date().toString(LocaleInfo::GetShortDateFormat()) + QStringLiteral("  ") +
                       t.time().toString(QStringLiteral("HHmm")) + QStringLiteral(" Z");
  const QString status = QStringLiteral(" [") + p.productName + QLatin1Char(' ') + QString::number(p.major) +
                         QLatin1Char('.') + QString::number(p.minor) + QLatin1Char('.') + QString::number(p.revision) +
                         QStringLiteral(": ") + stateText + QStringLiteral("] ");
  const QString notice =
      errorLogHasEntries ? QStringLiteral(">>> Check error log in ") + p.programFolder + QStringLiteral("/ErrorLog.txt") : QString();
  return (host.isEmpty() ? QStringLiteral("@ ") : host + QStringLiteral(" @ ")) + when + status + notice;
}

QStringList NodeLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
      line += c;
      continue;
    }
    // Hands over the finished line and empties the buffer in one step. An empty line between two
    // line ends is kept: "a\n\nb" gives "a", "" and "b".
    lines << std::exchange(line, QString());
    // Skips the LF of a CR LF pair, which would otherwise end a second, empty line.
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
  }
  // Adds text left without a line end. The second test makes an empty text give one empty line,
  // whereas "a\r\n" gives just "a".
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

}  // namespace TelnetModule
