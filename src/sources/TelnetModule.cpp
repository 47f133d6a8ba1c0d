#include "sources/TelnetModule.h"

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
  if (state < 0 || state > kError) return QStringLiteral("unknown");
  return QString::fromLatin1(names[state]);
}

std::int16_t WinsockStateOf(QAbstractSocket::SocketState state, bool peerClosed, bool failed) {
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
  return kClosed;
}

}  // namespace TelnetModule
