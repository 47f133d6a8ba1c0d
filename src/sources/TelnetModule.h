#pragma once

#include <QAbstractSocket>
#include <QString>
#include <QStringList>

#include <cstdint>

// The names of a cluster link's states and of a socket's states, as the
// captions and the debug log show them.
namespace TelnetModule {

enum LinkState : std::int16_t {
  LinkDisconnected = 0,
  LinkConnected = 1,  // named, never entered
  LinkSentUserInfo = 2,
  LinkLoggedIN = 3,
  LinkChecking = 4,
};

// Socket states 0..9 as the captions number them.
enum WinsockState : std::int16_t {
  kClosed = 0,
  kOpen = 1,
  kListening = 2,
  kConnectionPending = 3,
  kResolvingHost = 4,
  kHostResolved = 5,
  kConnecting = 6,
  kConnected = 7,
  kPeerIsClosing = 8,
  kError = 9,
};

QString LinkStateString(std::int16_t state);
QString WinsockStateString(std::int16_t state);

// A Qt socket's state in the numbering above; peerClosed and failed say what
// the socket itself does not keep.
std::int16_t WinsockStateOf(QAbstractSocket::SocketState state, bool peerClosed, bool failed);

// The number of a Qt socket's error (Common::ErrorNumber; -1 for one the
// socket cannot name). Qt has one error for the network
// failing: on a link that was up it aborted the link; while connecting it is
// a connect that timed out or found no route, as its description says.
int WinsockErrorNumber(QAbstractSocket::SocketError error, bool linkWasUp, const QString& description);

// A terminal window's caption: the host (or nothing) and " @ ", the UTC date
// and time, the program and its version with the link's state, and the note
// that the error log holds entries.
QString WindowCaption(const QString& host, const QString& stateText, bool errorLogHasEntries);

// The lines a text makes for a node, which ends a line only at a line feed:
// each CR LF, CR or LF ends one (a CR alone would join two commands into one
// line, of which the node runs only the last). A line end at the very end
// adds no empty line; an empty text is one empty line.
QStringList NodeLines(const QString& text);

}  // namespace TelnetModule
