/*
 * Listens on the loopback address for Brindle and carries commands both ways once that peer has
 * proved it holds the token. A connection starts as a candidate; readCandidate checks its greeting
 * and proof, then link makes it socket_ and refuses the others. From there readSocket cuts the
 * bytes into messages for pending_, and dispatch passes them in order to handle, which emits
 * signals or updates the client table. A full queue, or a spot that has to wait, halts this flow
 * until dispatch or resumeIncoming takes it up again.
 */
#include "bridgelink/BridgeLinkServer.h"

#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/SocketOptionModule.h"
#include "common/ErrorLog.h"
#include "intake/SpotQueue.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

BridgeLinkServer::BridgeLinkServer(QString token, QObject* parent)
    : QObject(parent), token_(std::move(token)), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &BridgeLinkServer::accept);
  // A single shot of zero length: starting it several times before it fires gives one run of
  // dispatch, called from the event loop and not from within a socket's signal.
  dispatchTimer_.setSingleShot(true);
  dispatchTimer_.setInterval(0);
  connect(&dispatchTimer_, &QTimer::timeout, this, &BridgeLinkServer::dispatch);
}

// The sockets are children, deleted after the members their signals reach.
BridgeLinkServer::~BridgeLinkServer() {
  if (socket_) socket_->disconnect(this);
  for (const auto& c : candidates_) c->socket->disconnect(this);
  server_->disconnect(this);
}

// Can be called again to move to another port: closing the server ends the listening but not a
// link already made. After a failure nothing listens. The status pointer may be null.
bool BridgeLinkServer::Listen(quint16 basePort, QString* status) {
  server_->close();
  // Added up as int, so a sum above 65535 is noticed instead of wrapping round to a low port.
  const int port = int(basePort) + kPortOffset;
  if (basePort == 0 || port > 65535) {
    if (status) *status = QStringLiteral("Not running, bad port = %1").arg(basePort);
    return false;
  }
  if (!server_->listen(QHostAddress(QHostAddress::LocalHost), quint16(port))) {
    if (status) {
      *status = server_->serverError() == QAbstractSocket::AddressInUseError
                    ? QStringLiteral("closed because specified port is in use")
                    : QStringLiteral("closed because specified port cannot be opened");
    }
    return false;
  }
  if (status) *status = TCPCommon::WinsockStatus(2);
  return true;
}

quint16 BridgeLinkServer::Port() const { return server_->serverPort(); }

bool BridgeLinkServer::Listening() const { return server_->isListening(); }

bool BridgeLinkServer::PortInUse() const { return server_->serverError() == QAbstractSocket::AddressInUseError; }

void BridgeLinkServer::Close() {
  server_->close();
  // The list is emptied before the loop, and each socket is disconnected before its abort, so the
  // waiting connections end without a report.
  for (auto& c : std::exchange(candidates_, {})) {
    c->socket->disconnect(this);
    c->socket->abort();
    c->socket->deleteLater();
  }
  // Left connected to its handlers on purpose: the abort raises disconnected, and that handler
  // clears the link and calls lost.
  if (socket_) socket_->abort();
}

// Each connection waits apart, with its own deadline, until it proves it
// holds the token; the first that does becomes Brindle's link. The oldest
// waiting one gives way when too many wait, so silent connections cannot
// keep Brindle out.
void BridgeLinkServer::accept() {
  // One newConnection signal may stand for several connections, so all that are pending are taken.
  while (QTcpSocket* incoming = server_->nextPendingConnection()) {
    Common::DebugLog(QStringLiteral("TCPServer.TCPServerWinsock_ConnectionRequest"));
    if (Connected()) {
      refuse(incoming, QStringLiteral("Brindle is already connected"));
      continue;
    }
    // refuse also takes the oldest out of candidates_, which makes room before the new one is
    // added.
    if (candidates_.size() >= kMaxCandidates)
      refuse(candidates_.front()->socket, QStringLiteral("more connections wait to prove themselves"));
    auto c = std::make_unique<Candidate>();
    c->socket = incoming;
    c->harnwickNonce = BridgeLinkHandshake::NewNonce();
    // The socket's child: it goes with the socket, not in the midst of its own signal.
    auto* deadline = new QTimer(incoming);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, incoming] {
      refuse(incoming, QStringLiteral("no proof of this run's token within %1 seconds").arg(kProofWaitMs / 1000));
    });
    deadline->start(kProofWaitMs);
    c->deadline = deadline;
    candidates_.push_back(std::move(c));
    // These handlers stay in place when the connection becomes the link, so each checks at the
    // time of the signal which stage the socket has reached.
    connect(incoming, &QTcpSocket::readyRead, this, [this, incoming] {
      if (incoming == socket_) readSocket();
      else readCandidate(incoming);
    });
    connect(incoming, &QTcpSocket::disconnected, this, [this, incoming] {
      if (takeCandidate(incoming)) {
        incoming->deleteLater();
        return;
      }
      // Neither waiting nor the link: send has already cleared socket_ after a failed write and
      // reports that loss itself.
      if (incoming != socket_) return;
      // The state is noted and cleared before lost is called, so a slot it reaches finds the old
      // link gone. The socket is deleted later because this runs within its own signal.
      const bool wasAuthenticated = authenticated_;
      socket_ = nullptr;
      authenticated_ = false;
      incoming->deleteLater();
      if (wasAuthenticated) lost(QStringLiteral("lost TCP connection to Brindle; the WSJT-X spot source has been disabled"));
    });
  }
}

// Hands the entry over to the caller, or null when the socket is not waiting, which the
// disconnected handler uses as its test. A caller that ignores the result destroys the entry but
// not the socket.
std::unique_ptr<BridgeLinkServer::Candidate> BridgeLinkServer::takeCandidate(QTcpSocket* socket) {
  for (auto it = candidates_.begin(); it != candidates_.end(); ++it) {
    if ((*it)->socket != socket) continue;
    std::unique_ptr<Candidate> c = std::move(*it);
    candidates_.erase(it);
    return c;
  }
  return nullptr;
}

// A local process may reconnect as soon as it is closed: each sender and
// reason is told once, then counted.
void BridgeLinkServer::refuse(QTcpSocket* socket, const QString& why) {
  // Read before the abort below, which clears the peer's address.
  const QString sender = socket->peerAddress().toString();
  refusals_.Tell(
      sender + u' ' + why,
      [&] { return QStringLiteral("BridgeLinkServer: connection from %1 refused: %2; later ones are counted").arg(sender, why); },
      [&](qint64 n) { return QStringLiteral("BridgeLinkServer: %1 connections from %2 refused: %3").arg(n).arg(sender, why); });
  Q_EMIT peerRefused(why);
  takeCandidate(socket);
  if (socket == socket_) {
    socket_ = nullptr;
    pending_.clear();
  }
  // Disconnected first, so the abort does not run the disconnected handler. Deletion is put off
  // because the call may come from the socket's own signal or from its deadline timer.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

// Brindle's greeting is answered with Harnwick's nonce and proof; its own
// proof then makes it the link. Anything else, or too much, is refused.
void BridgeLinkServer::readCandidate(QTcpSocket* socket) {
  Candidate* c = nullptr;
  for (const auto& each : candidates_)
    if (each->socket == socket) c = each.get();
  // The entry may have gone between the signal and this call; then there is nothing to judge.
  if (!c) return;
  std::vector<TCPCommon::ParsedMessage> messages = c->cutter.Feed(socket->readAll());
  // Limits what a connection can pile up before its proof. refuse destroys the entry c points to,
  // so each refusal here has to leave the function at once.
  if (c->cutter.Pending() > kCandidateBytes) return refuse(socket, QStringLiteral("too much data before its proof"));
  for (size_t i = 0; i < messages.size(); ++i) {
    const TCPCommon::ParsedMessage& m = messages[i];
    const QString command = m.Command.toLower();
    // An empty nonce means the greeting is still due. IsNonce lets no empty text through, so once
    // it is stored the next frame is taken as the proof.
    if (c->brindleNonce.isEmpty()) {
      if (command != QLatin1String("hnwhello") || !BridgeLinkHandshake::IsNonce(m.Parameters))
        return refuse(socket, QStringLiteral("the first frame is no greeting with a nonce"));
      c->brindleNonce = m.Parameters;
      socket->write(TCPCommon::ComposeFrame(
          QStringLiteral("hnwchallenge"),
          TCPCommon::ComposeFields({{QStringLiteral("nonce"), c->harnwickNonce},
                                    {QStringLiteral("proof"),
                                     BridgeLinkHandshake::HarnwickProof(token_, c->brindleNonce, c->harnwickNonce)}})));
      continue;
    }
    // With an empty token the key would be known to everyone, so no proof is accepted then.
    if (token_.isEmpty() || command != QLatin1String("hnwproof") ||
        !BridgeLinkHandshake::SameProof(BridgeLinkHandshake::BrindleProof(token_, c->brindleNonce, c->harnwickNonce), m.Parameters))
      return refuse(socket, QStringLiteral("no proof of this run's token"));
    // Commands that came in the same read behind the proof belong to the link: with the proof at
    // index 0 of three messages, one is erased and two go on.
    messages.erase(messages.begin(), messages.begin() + qsizetype(i) + 1);
    return link(socket, std::move(messages));
  }
}

// Ownership first: the winner leaves candidates_ before the others are refused. Its deadline must
// be stopped, or the timer would later refuse the working link.
void BridgeLinkServer::link(QTcpSocket* socket, std::vector<TCPCommon::ParsedMessage> following) {
  std::unique_ptr<Candidate> c = takeCandidate(socket);
  c->deadline->stop();
  // The loop runs over a list of its own, since refuse searches and changes candidates_. The
  // socket pointer is copied because reset destroys the entry that holds it.
  for (auto& other : std::exchange(candidates_, {})) {
    QTcpSocket* s = other->socket;
    other.reset();
    refuse(s, QStringLiteral("Brindle is already connected"));
  }
  socket_ = socket;
  authenticated_ = true;
  linkEndExpected_ = false;
  Common::DebugLog(QStringLiteral("TCPServer.TCPServerWinsock_ConnectionRequest: request accepted"));
  // The cutter moves along with the connection, so a frame that has only partly arrived is
  // completed by the next read.
  cutter_ = std::move(c->cutter);
  // Commands left over from an earlier link are dropped; they must not be handled as this one's.
  pending_.clear();
  socket_->write(TCPCommon::ComposeFrame(QStringLiteral("hnwwelcome"), {}));
  // Brindle's bursts of spots and the colours going back want room on both sides.
  SocketOptionModule::SetRcvBufferSize(*socket_, kBufferBytes);
  SocketOptionModule::SetSendBufferSize(*socket_, kBufferBytes);
  Common::DebugLog(SocketOptionModule::GetSocketStatus(*socket_));
  for (TCPCommon::ParsedMessage& m : following) pending_.push_back(std::move(m));
  // The timer fires from the event loop, so linked is emitted below before the first of these
  // commands is handled.
  if (!pending_.empty()) dispatchTimer_.start();
  Q_EMIT linked();
}

void BridgeLinkServer::readSocket() {
  // The limit is checked before the read, so the queue can pass kMaxPending by the messages of one
  // read, but no further.
  if (!socket_ || pending_.size() >= kMaxPending) return;
  for (TCPCommon::ParsedMessage& m : cutter_.Feed(socket_->read(kBufferBytes))) pending_.push_back(std::move(m));
  if (socket_) TCPCommon::TellSkipped(cutter_, refusals_, socket_->peerAddress().toString());
  // holding_ keeps the log to one line per pause and tells dispatch that it has to start the
  // reading again.
  if (pending_.size() >= kMaxPending && !holding_) {
    holding_ = true;
    // Nothing is lost: the socket holds the rest until the queue has room.
    Common::DebugLog(QStringLiteral("BridgeLinkServer: %1 commands wait; Brindle's further data waits in the socket")
                              .arg(pending_.size()));
  }
  // Not started while a spot waits at the front: new commands line up behind it and could not be
  // handled anyway.
  if (!pending_.empty() && !spotWaiting_) dispatchTimer_.start();
  // More than one read's worth arrived: the rest on the next turn.
  if (socket_ && socket_->bytesAvailable() > 0 && pending_.size() < kMaxPending)
    QTimer::singleShot(0, socket_, [this] { readSocket(); });
}

// Only spots depend on the room in the spot queue; other commands are held up just when they stand
// behind one.
bool BridgeLinkServer::spotMustWait(const TCPCommon::ParsedMessage& m) const {
  return m.Command.compare(QLatin1String("hnwspot"), Qt::CaseInsensitive) == 0 &&
         (SpotDatabaseModule::GetSpotDequeueInProgress() || !SpotDatabaseModule::SpotQueueHasRoom());
}

void BridgeLinkServer::dispatch() {
  dispatching_ = true;
  spotWaiting_ = false;
  const bool debug = Common::GetDebug();
  if (debug) Common::DebugLog(QStringLiteral("TCPServerModule.Dequeue"));
  // The limit per run gives the event loop its turn during a burst; the timer, started again at
  // the end, fetches the rest.
  for (int n = 0; n < kDispatchPerTurn && !pending_.empty(); ++n) {
    // In order: a spot that must wait holds every command behind it.
    if (spotMustWait(pending_.front())) {
      spotWaiting_ = true;
      break;
    }
    // Taken out before it is handled, because slots reached from handle may come back into this
    // class and change the queue.
    const TCPCommon::ParsedMessage m = std::move(pending_.front());
    pending_.pop_front();
    if (debug) {
      Common::DebugLog(QStringLiteral("TCPServerModule.Dequeue Command    = ") + m.Command);
      Common::DebugLog(QStringLiteral("TCPServerModule.Dequeue Parameters = ") + m.Parameters);
    }
    handle(m);
  }
  dispatching_ = false;
  if (debug && pending_.empty()) Common::DebugLog(QStringLiteral("TCPServerModule.Dequeue complete"));
  // Data already waiting in the socket raises no new readyRead, so the reading is resumed from
  // here once there is room.
  if (holding_ && pending_.size() < kMaxPending) {
    holding_ = false;
    readSocket();
  }
  if (!pending_.empty() && !spotWaiting_) dispatchTimer_.start();
}

// To be called when spots can be taken again; without a waiting spot it does nothing. A call that
// comes too early does no harm, as dispatch checks the spot anew and goes back to waiting.
void BridgeLinkServer::resumeIncoming() {
  if (!spotWaiting_) return;
  spotWaiting_ = false;
  dispatchTimer_.start();
}

// Reads the number at the start and ignores what follows: " 12 x" gives 12, "-1" gives -1. Text
// without leading digits gives 0, as does a number too large for an int.
int BridgeLinkServer::leadingInt(const QString& text) {
  const QString t = text.trimmed();
  qsizetype end = 0;
  if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  return t.left(end).toInt();
}

void BridgeLinkServer::handle(const TCPCommon::ParsedMessage& m) {
  const QString command = m.Command.toLower();
  if (command == QLatin1String("hnwstat")) {
    // Compared as exact text, so "01" or an empty parameter is -1 and not a valid status.
    const int status = m.Parameters == QLatin1String("0")   ? 0
                       : m.Parameters == QLatin1String("1") ? 1
                       : m.Parameters == QLatin1String("2") ? 2
                       : m.Parameters == QLatin1String("3") ? 3
                                                            : -1;
    Q_EMIT statusReported(status);
  } else if (command == QLatin1String("hnwspot")) {
    Q_EMIT spotReceived(ParseSpotParameters(m.Parameters));
  } else if (command == QLatin1String("hnwlookup") || command == QLatin1String("hnwclear") ||
             command == QLatin1String("hnwlog")) {
    // A repeated request is acknowledged as well, even though handOn then drops it.
    SendAck(command);
    handOn(command, m.Parameters);
  } else if (command != QLatin1String("hnwack")) {
    handleClientCommand(command, TCPCommon::FieldValues(m.Parameters));
  }
}

// Field 1 names the client. hnwinit and hnwloc come before the range check: the first concerns the
// whole table, and for the second a number out of range means that there is no local instance. The
// remaining commands index clients_, so they must pass the check.
void BridgeLinkServer::handleClientCommand(const QString& command, const std::vector<QString>& f) {
  const int client = leadingInt(TCPCommon::Field(f, 1));
  const bool inRange = client >= 0 && client < kClients;
  auto report = [&] { tellIgnored(command, TCPCommon::Field(f, 1)); };
  if (command == QLatin1String("hnwinit")) {
    clients_ = {};
    activeCount_ = 0;
    localInstance_ = -1;
  } else if (command == QLatin1String("hnwloc")) {
    localInstance_ = inRange ? client : -1;
  } else if (!inRange) {
    report();
    return;
  } else if (command == QLatin1String("hnwcr")) {
    clients_[size_t(client)].Valid = true;
    // The count is taken over as Brindle reports it, not worked out from the Valid flags.
    activeCount_ = leadingInt(TCPCommon::Field(f, 2));
  } else if (command == QLatin1String("hnwinv")) {
    clients_[size_t(client)].Valid = false;
    activeCount_ = leadingInt(TCPCommon::Field(f, 2));
    const int local = leadingInt(TCPCommon::Field(f, 3));
    localInstance_ = local >= 0 && local < kClients ? local : -1;
  } else if (command == QLatin1String("hnwpop")) {
    bool ok = false;
    const double hz = TCPCommon::Field(f, 4).toDouble(&ok);
    // Checked before anything is stored, so an unreadable frequency leaves band and mode as they
    // were and emits no clientsChanged.
    if (!ok) return report();
    DecoderClient& c = clients_[size_t(client)];
    c.DecodeBand = TCPCommon::Field(f, 2);
    c.DecodeMode = TCPCommon::Field(f, 3);
    // Arrives in Hz and is kept in kHz: 14074000 becomes 14074. The signal goes out only on a
    // change, so a repeated report of the same frequency stays silent.
    if (c.DecodeFreq != hz / 1000.0) {
      c.DecodeFreq = hz / 1000.0;
      Q_EMIT clientFrequencyChanged(client, c.DecodeFreq);
    }
  } else if (command == QLatin1String("hnwmy")) {
    clients_[size_t(client)].MyCall = TCPCommon::Field(f, 2);
  } else {
    return;  // not a command of the link: ignored
  }
  Q_EMIT clientsChanged();
}

// A command for a client Brindle cannot mean is told the first time, then
// counted, so a Brindle out of step does not fill the log.
void BridgeLinkServer::tellIgnored(const QString& command, const QString& client) {
  const QString peer = socket_ ? socket_->peerAddress().toString() : QString();
  // The key holds the peer but neither command nor client, so all ignored commands of one peer
  // share a count.
  refusals_.Tell(
      peer + QStringLiteral(" ignored"),
      [&] {
        return QStringLiteral("BridgeLinkServer: %1 for client %2 ignored; later ones from %3 are counted").arg(command, client, peer);
      },
      [&](qint64 n) { return QStringLiteral("BridgeLinkServer: %1 commands for no client from %2 ignored").arg(n).arg(peer); });
}

// Carried out after the acknowledgement has gone, once per distinct request.
void BridgeLinkServer::handOn(const QString& command, const QString& parameters) {
  // Each of the three commands remembers its own last parameters, and only the request directly
  // before counts: A, A, B, A is carried out as A, B, A.
  QString& last = command == QLatin1String("hnwlookup") ? lastLookup_
                  : command == QLatin1String("hnwclear") ? lastClear_
                                                         : lastLog_;
  if (parameters == last) return;
  last = parameters;
  // Runs on a later turn of the event loop, so slow slots do not hold up dispatch. With this
  // object as context, the call is dropped if the server is destroyed first.
  QTimer::singleShot(0, this, [this, command, parameters] {
    if (command == QLatin1String("hnwlog")) {
      Q_EMIT qsoToLog(parameters);
    } else if (command == QLatin1String("hnwclear")) {
      Q_EMIT logFilterClearRequested();
    } else {
      const std::vector<QString> f = TCPCommon::FieldValues(parameters);
      Q_EMIT lookupRequested(TCPCommon::Field(f, 1), TCPCommon::Field(f, 2),
                             TCPCommon::Field(f, 3) == QLatin1String("Y"), TCPCommon::Field(f, 4));
    }
  });
}

// An end at shutdown, or one announced through linkEndExpected_, goes to the debug log; other
// losses go to the error log. The flag is used up by one loss, so the next counts as unexpected
// again. linkLost is emitted in each case.
void BridgeLinkServer::lost(const QString& message) {
  if (shuttingDown_)
    Common::DebugLog(QStringLiteral("BridgeLinkServer: Brindle's link closed at shutdown"));
  else if (std::exchange(linkEndExpected_, false))
    Common::DebugLog(QStringLiteral("BridgeLinkServer: Brindle's link closed as Brindle was told to stop"));
  else
    Common::WriteErrorLog(QStringLiteral("BridgeLinkServer: ") + message);
  Q_EMIT linkLost(message);
}

// Commands are not kept for later: without a link they are logged and dropped.
void BridgeLinkServer::send(const QString& command, const QString& parameters) {
  Common::DebugLog(QStringLiteral("TCPServerModule.SendData"));
  if (!Connected()) {
    Common::DebugLog(QStringLiteral("BridgeLinkServer: %1 not sent, Brindle is not connected").arg(command));
    return;
  }
  Common::DebugLog(QStringLiteral("TCPServerModule.SendData sending message"));
  // A negative result means the write failed. socket_ is cleared before the abort, so the
  // disconnected handler finds no link and the loss is reported once, from here.
  if (socket_->write(TCPCommon::ComposeFrame(command, parameters)) < 0) {
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    authenticated_ = false;
    s->abort();
    s->deleteLater();
    lost(QStringLiteral("lost TCP connection to Brindle; the WSJT-X spot source has been disabled"));
  }
}

void BridgeLinkServer::SendAck(const QString& word) { send(QStringLiteral("hnwack"), word); }

void BridgeLinkServer::ConfigureClient(int client, const QString& callsign, const QString& mode, const QString& grid) {
  send(QStringLiteral("hnwcc"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                                          {QStringLiteral("Callsign"), callsign},
                                                          {QStringLiteral("Mode"), mode},
                                                          {QStringLiteral("Grid"), grid}}));
}

void BridgeLinkServer::SetCallsignColour(int client, const QString& callsign, qint32 foreground, qint32 background) {
  send(QStringLiteral("hnwscc"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                                           {QStringLiteral("Callsign"), callsign},
                                                           {QStringLiteral("ForeColor"), QString::number(foreground)},
                                                           {QStringLiteral("BackColor"), QString::number(background)}}));
}

void BridgeLinkServer::SwitchConfiguration(int client, const QString& name) {
  send(QStringLiteral("hnwswitchconfig"),
       TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                 {QStringLiteral("ConfigurationName"), name}}));
}

// Reaches the valid clients on the band, compared without regard to case; the mode must match
// exactly, and an empty mode matches all. With clients on 20m FT8, 20m FT4 and 40m FT8, a call for
// "20M" and "FT8" colours the first, and one for "20M" with no mode the first two.
void BridgeLinkServer::SendCallsignColours(const QString& callsign, const QString& band, const QString& mode,
                                           qint32 foreground, qint32 background) {
  for (int i = 0; i < kClients; ++i) {
    const DecoderClient& c = clients_[size_t(i)];
    if (!c.Valid || c.DecodeBand.compare(band, Qt::CaseInsensitive) != 0) continue;
    if (!mode.isEmpty() && c.DecodeMode != mode) continue;
    SetCallsignColour(i, callsign, foreground, background);
  }
}
