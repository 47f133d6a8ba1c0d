/*
 * Keeps a TCP link to a listener on the local host, proves at both ends that they hold the same
 * token, then exchanges framed commands. Start leads through connectNow to onConnected, which
 * greets; readSocket passes messages to handshake until connected_ is set and to handle after
 * that. A failed or lost connection starts retryTimer_. Lookups and clears share one pending slot
 * that repeatTimer_ resends until acknowledged. QSOs go one at a time from qsos_ under logTimer_,
 * wait while the other side compacts, and are appended to a file when they cannot be confirmed.
 */
#include "bridge/BridgeLinkClient.h"

#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/BridgeLinkToken.h"
#include "bridgelink/SocketOptionModule.h"
#include "common/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The 8 is the length of the value that follows and must change with it. This header opens a new
// file when the QSO text brings none.
const QString kHeaderlessHeader = QStringLiteral("<PROGRAMID:8>Harnwick<EOH>");

}  // namespace

BridgeLinkClient::BridgeLinkClient(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  retryTimer_.setSingleShot(true);
  retryTimer_.setInterval(kRetryMs);
  connect(&retryTimer_, &QTimer::timeout, this, &BridgeLinkClient::connectNow);
  repeatTimer_.setSingleShot(true);
  // Single shot and rearmed after a successful send, so a link that fails ends the repeats. The
  // saved parameters go out unchanged, with their original request number.
  connect(&repeatTimer_, &QTimer::timeout, this, [this] {
    Common::DebugLog(QStringLiteral("TCPClientModule.ResendLookupOrClear"));
    if (send("ResendLookupOrClear", pendingCommand_, pendingParameters_)) repeatTimer_.start(kRepeatMs);
  });
  logTimer_.setSingleShot(true);
  connect(&logTimer_, &QTimer::timeout, this, [this] {
    Common::DebugLog(QStringLiteral("TCPClientModule.LogFailure"));
    logFailure(QStringLiteral("Unable to log QSO: no confirmation from Vantrell within %1 seconds; unlogged QSO appended to ")
                   .arg(options_.logWaitMs / 1000));
  });
  handshakeTimer_.setSingleShot(true);
  connect(&handshakeTimer_, &QTimer::timeout, this, [this] {
    reject(QStringLiteral("no proof within %1 seconds").arg(kHandshakeMs / 1000));
  });
  connect(&socket_, &QTcpSocket::connected, this, &BridgeLinkClient::onConnected);
  connect(&socket_, &QTcpSocket::disconnected, this, &BridgeLinkClient::onDisconnected);
  // A refused connection raises this without disconnected, so the retry starts here. Should both
  // signals come, start() restarts the one timer and a single retry is pending.
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (!connected_ && started_) retryTimer_.start();
  });
  connect(&socket_, &QTcpSocket::readyRead, this, &BridgeLinkClient::readSocket);
}

// The socket outlives the timers as a member; its closing must not reach them.
BridgeLinkClient::~BridgeLinkClient() { socket_.disconnect(this); }

void BridgeLinkClient::Start() {
  started_ = true;
  connectNow();
}

void BridgeLinkClient::Stop() {
  // Cleared first, so that the disconnect below does not start another retry in onDisconnected.
  started_ = false;
  retryTimer_.stop();
  socket_.disconnectFromHost();
}

void BridgeLinkClient::connectNow() {
  // A second Start while connecting or connected does nothing, and a retry that fires after Stop
  // ends here.
  if (!started_ || socket_.state() != QAbstractSocket::UnconnectedState) return;
  socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(options_.basePort + 3));
}

// Only a greeting with a fresh nonce goes out until the listener has proved
// it holds this run's token.
void BridgeLinkClient::onConnected() {
  // Half a frame left from the previous connection would otherwise be joined to this one's first
  // bytes.
  cutter_.Clear();
  // Each frame goes at once: spots and acknowledgements are small and waited for.
  SocketOptionModule::SetNoTCPDelay(socket_);
  buffersSized_ = false;
  token_ = BridgeLinkToken::Read(options_.tokenPath);
  if (token_.isEmpty()) {
    refusals_.Tell(
        QStringLiteral("no token"),
        [&] { return QStringLiteral("BridgeLinkClient: no token in ") + options_.tokenPath + QStringLiteral("; later tries are counted"); },
        [&](qint64 n) { return QStringLiteral("BridgeLinkClient: %1 tries found no token in %2").arg(n).arg(options_.tokenPath); });
    socket_.abort();
    retryTimer_.start();
    return;
  }
  nonce_ = BridgeLinkHandshake::NewNonce();
  // Empty means the challenge is still awaited; handshake() takes its stage from this.
  harnwickNonce_.clear();
  socket_.write(TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), nonce_));
  handshakeTimer_.start(kHandshakeMs);
}

// The listener's challenge must carry Harnwick's proof; Brindle's own goes back,
// and Harnwick's welcome brings the link up. Anything else ends the connection.
bool BridgeLinkClient::handshake(const TCPCommon::ParsedMessage& m) {
  const QString command = m.Command.toLower();
  if (harnwickNonce_.isEmpty()) {
    const std::vector<QString> f = TCPCommon::FieldValues(m.Parameters);
    const QString nonce = TCPCommon::Field(f, 1);
    // The nonce's form is checked before the proof is computed from it. The proof covers the token
    // and both nonces, so one made for an earlier connection does not match this one's fresh
    // nonce.
    if (command != QLatin1String("hnwchallenge") || !BridgeLinkHandshake::IsNonce(nonce) ||
        !BridgeLinkHandshake::SameProof(BridgeLinkHandshake::HarnwickProof(token_, nonce_, nonce), TCPCommon::Field(f, 2))) {
      reject(QStringLiteral("it did not prove it holds this run's token"));
      return false;
    }
    harnwickNonce_ = nonce;
    socket_.write(TCPCommon::ComposeFrame(QStringLiteral("hnwproof"), BridgeLinkHandshake::BrindleProof(token_, nonce_, nonce)));
    return true;
  }
  if (command != QLatin1String("hnwwelcome")) {
    reject(QStringLiteral("it sent \"%1\" before its welcome").arg(m.Command.left(40)));
    return false;
  }
  linked();
  return true;
}

void BridgeLinkClient::linked() {
  handshakeTimer_.stop();
  token_.clear();
  // Must precede SendStatus, since SendCommand refuses to write while this is false.
  connected_ = true;
  // 1 goes out on this object's first link; later links send 3 when decoderPresent_ is set and 2
  // when not.
  SendStatus(firstConnect_ ? 1 : (decoderPresent_ ? 3 : 2));
  firstConnect_ = false;
  Q_EMIT linkUp();
  // A QSO queued while the link was down goes now.
  if (!qsos_.empty() && !logTimer_.isActive() && !sentDuringCompaction_) sendNextQSO();
}

// Tried again every two seconds: each reason is told once, then counted.
void BridgeLinkClient::reject(const QString& why) {
  const int port = options_.basePort + 3;
  refusals_.Tell(
      QStringLiteral("listener ") + why,
      [&] {
        return QStringLiteral("BridgeLinkClient: the listener on port %1 is not taken for Harnwick: %2; later ones are counted")
            .arg(port)
            .arg(why);
      },
      [&](qint64 n) {
        return QStringLiteral("BridgeLinkClient: the listener on port %1 was not taken for Harnwick %2 times: %3").arg(port).arg(n).arg(why);
      });
  handshakeTimer_.stop();
  token_.clear();
  // onDisconnected runs inside abort(); connected_ is still false, so no linkDown is sent for a
  // link that was not up.
  socket_.abort();
  if (started_) retryTimer_.start();
}

// logTimer_ is left running: a QSO already sent may have arrived, so it is not sent again on the
// next link but waits for an acknowledgement or goes to the file on timeout.
void BridgeLinkClient::onDisconnected() {
  const bool was = connected_;
  connected_ = false;
  handshakeTimer_.stop();
  repeatTimer_.stop();
  if (was) Q_EMIT linkDown();
  if (started_) retryTimer_.start();
}

void BridgeLinkClient::readSocket() {
  if (!buffersSized_) {
    buffersSized_ = true;
    SocketOptionModule::SetRcvBufferSize(socket_, 65536);
    SocketOptionModule::SetSendBufferSize(socket_, 65536);
    Common::DebugLog(SocketOptionModule::GetSocketStatus(socket_));
  }
  // One read can hold the welcome and the first commands together, so connected_ is tested for
  // each message, not once per read.
  for (const TCPCommon::ParsedMessage& m : cutter_.Feed(socket_.readAll())) {
    if (!connected_) {
      if (!handshake(m)) return;
      continue;
    }
    handle(m);
  }
  TCPCommon::TellSkipped(cutter_, refusals_, peer());
}

// Takes acknowledgements first, as their parameter is a bare command name, and then commands whose
// first field is a client number. Names it does not know fall through without a log entry.
void BridgeLinkClient::handle(const TCPCommon::ParsedMessage& m) {
  const QString command = m.Command.toLower();
  if (command == QLatin1String("hnwack")) {
    if (m.Parameters == QLatin1String("hnwlookup") || m.Parameters == QLatin1String("hnwclear")) {
      // An acknowledgement for a lookup does not stop the repeats of a clear that has since
      // replaced it, and the reverse.
      if (m.Parameters == pendingCommand_) repeatTimer_.stop();
    } else if (m.Parameters == QLatin1String("hnwlog")) {
      // Counts only when a sent QSO is waiting. Without the test a late acknowledgement, after the
      // timeout had filed the QSO, could remove one that was not sent yet.
      if (logTimer_.isActive() || sentDuringCompaction_) {
        logTimer_.stop();
        sentDuringCompaction_ = false;
        qsos_.pop_front();
        if (!qsos_.empty()) sendNextQSO();
      }
    } else if (m.Parameters == QLatin1String("hnwhearbeat")) {
      Q_EMIT heartbeatAcknowledged();
    }
    return;
  }
  const std::vector<QString> f = TCPCommon::FieldValues(m.Parameters);
  bool ok = false;
  const int client = TCPCommon::Field(f, 1).toInt(&ok);
  if (!ok) {
    if (command == QLatin1String("hnwcc") || command == QLatin1String("hnwscc") ||
        command == QLatin1String("hnwswitchconfig")) {
      tellIgnored(command, TCPCommon::Field(f, 1));
    }
    return;
  }
  if (command == QLatin1String("hnwcc")) {
    Q_EMIT configureRequested(client, TCPCommon::Field(f, 2), TCPCommon::Field(f, 3), TCPCommon::Field(f, 4));
  } else if (command == QLatin1String("hnwscc")) {
    Q_EMIT colourReceived(client, TCPCommon::Field(f, 2), TCPCommon::Field(f, 3).toInt(), TCPCommon::Field(f, 4).toInt());
  } else if (command == QLatin1String("hnwswitchconfig")) {
    Q_EMIT switchRequested(client, TCPCommon::Field(f, 2));
  }
}

// A command for a client that is no number is told the first time, then
// counted, so a Harnwick out of step does not fill the log.
void BridgeLinkClient::tellIgnored(const QString& command, const QString& client) {
  const QString from = peer();
  refusals_.Tell(
      from + QStringLiteral(" ignored"),
      [&] {
        return QStringLiteral("BridgeLinkClient: %1 with client \"%2\" ignored; later ones from %3 are counted").arg(command, client, from);
      },
      [&](qint64 n) { return QStringLiteral("BridgeLinkClient: %1 commands with no client number from %2 ignored").arg(n).arg(from); });
}

QString BridgeLinkClient::peer() const { return socket_.peerAddress().toString() + u':' + QString::number(socket_.peerPort()); }

QString BridgeLinkClient::SendCommand(const QString& command, const QString& parameters) {
  if (Common::GetDebug())
    Common::DebugLog(QStringLiteral("TCPCommon.SendCommand, Command = ") + command + QStringLiteral(", Parameters = ") +
                     parameters);
  if (!connected_) return QStringLiteral("Error: not connected");
  // A count of 0 or more means Qt has taken the bytes, not that they arrived; lookups, clears and
  // QSOs therefore wait for hnwack.
  if (socket_.write(TCPCommon::ComposeFrame(command, parameters)) < 0) return socket_.errorString();
  // send() compares against this exact text, so the two must change together.
  return QStringLiteral("sent");
}

// A command that does not go is told with its sender's name and why.
bool BridgeLinkClient::send(const char* sender, const QString& command, const QString& parameters) {
  const QString result = SendCommand(command, parameters);
  if (result == QLatin1String("sent")) return true;
  Common::DebugLog(QStringLiteral("TCPClientModule.") + QLatin1String(sender) + QStringLiteral(" theResult = ") + result);
  return false;
}

void BridgeLinkClient::SendStatus(int status) { send("SendStatus", QStringLiteral("hnwstat"), QString::number(status)); }
void BridgeLinkClient::SendSpot(const BridgeSpot& spot) {
  if (Common::GetDebug())
    Common::DebugLog(QStringLiteral("TCPClientModule.SendWSJTXSpot, Callsign = ") + spot.callsign + QStringLiteral(", Freq = ") +
                     spot.frequency + QStringLiteral(", SpotMode = ") + spot.mode + QStringLiteral(", SpotDate = ") +
                     spot.spotDate + QStringLiteral(", SpotTime = ") + spot.spotTime);
  if (connected_) send("SendWSJTXSpot", QStringLiteral("hnwspot"), SpotParameters(spot));
}
void BridgeLinkClient::InitializeClients() { send("InitializeHNClientArray", QStringLiteral("hnwinit"), {}); }

void BridgeLinkClient::CreateClient(int client, int activeCount) {
  send("CreateClient", QStringLiteral("hnwcr"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                                          {QStringLiteral("ActiveClientCount"), QString::number(activeCount)}}));
}

void BridgeLinkClient::InvalidateClient(int client, int activeCount, int localInstance) {
  send("InvalidateClient", QStringLiteral("hnwinv"),
       TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                 {QStringLiteral("ActiveClientCount"), QString::number(activeCount)},
                                 {QStringLiteral("LocalInstanceClient"), QString::number(localInstance)}}));
}

// The 'f' format with no decimals writes 14074000 in full; the default format would give
// 1.4074e+07.
void BridgeLinkClient::PopulateClient(int client, const QString& band, const QString& mode, double dialHz) {
  send("PopulateClient", QStringLiteral("hnwpop"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                                           {QStringLiteral("DecodeBand"), band},
                                                           {QStringLiteral("DecodeMode"), mode},
                                                           {QStringLiteral("DecodeFreq"), QString::number(dialHz, 'f', 0)}}));
}

void BridgeLinkClient::SetClientMyCall(int client, const QString& myCall) {
  send("SetClientMyCall", QStringLiteral("hnwmy"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)},
                                                          {QStringLiteral("MyCall"), myCall}}));
}

void BridgeLinkClient::SpecifyLocalInstance(int client) {
  send("SpecifyLocalInstance", QStringLiteral("hnwloc"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QString::number(client)}}));
}

QString BridgeLinkClient::nextRequestNumber() {
  const QString n = QString::number(requestNumber_);
  // 32767 is followed by 0, which keeps the number within a signed 16-bit range.
  requestNumber_ = requestNumber_ >= 32767 ? 0 : requestNumber_ + 1;
  return n;
}

void BridgeLinkClient::AsyncPrefixLookup(const QString& callsign, const QString& prefix, const QString& grid,
                                         bool ignorable) {
  Common::DebugLog(QStringLiteral("TCPClientModule.AsyncPrefixLookup, theCallsign = ") + callsign +
                   QStringLiteral(", Ignorable = ") + (ignorable ? QStringLiteral("True") : QStringLiteral("False")));
  // The newest request replaces the one being repeated. Stopping first also covers the early
  // returns below, after which the old lookup or clear is not sent again.
  repeatTimer_.stop();
  if (!connected_) return;
  const QString parameters = TCPCommon::ComposeFields({{QStringLiteral("prefix"), prefix},
                                                       {QStringLiteral("call"), callsign},
                                                       {QStringLiteral("ignorable"), ignorable ? QStringLiteral("Y") : QStringLiteral("N")},
                                                       {QStringLiteral("grid"), grid},
                                                       {QStringLiteral("hnwuid"), nextRequestNumber()}});
  if (!send("AsyncPrefixLookup", QStringLiteral("hnwlookup"), parameters)) return;
  // Stored once the send has worked, for the timer to resend. The first repeat comes after 1000
  // ms, later ones after kRepeatMs.
  pendingCommand_ = QStringLiteral("hnwlookup");
  pendingParameters_ = parameters;
  repeatTimer_.start(1000);
}

void BridgeLinkClient::ClearLogFilter() {
  repeatTimer_.stop();
  if (!connected_) return;
  const QString parameters = TCPCommon::ComposeFields({{QStringLiteral("hnwuid"), nextRequestNumber()}});
  if (!send("ClearLogFilter", QStringLiteral("hnwclear"), parameters)) return;
  pendingCommand_ = QStringLiteral("hnwclear");
  pendingParameters_ = parameters;
  repeatTimer_.start(kRepeatMs);
}

// QSOs logged while one still waits for its acknowledgement are queued behind it.
void BridgeLinkClient::SendLogNewQSO(const QString& adif) {
  if (Common::GetDebug()) Common::DebugLog(QStringLiteral("TCPClientModule.SendLogNewQSO, ADIF = ") + adif);
  // While the link is down, a new QSO joins others already queued, and linked() takes the queue up
  // again; with an empty queue it goes straight to the file.
  if (!connected_ && qsos_.empty()) {
    SaveUnloggedQSO(adif);
    Common::DebugLog(QStringLiteral("TCPClientModule.SendLogNewQSO not connected to Harnwick"));
    inform(QStringLiteral("Unable to log QSO: not connected to Harnwick; the unlogged QSO has been appended to ") +
           options_.unloggedQSOPath);
    return;
  }
  qsos_.push_back(adif);
  // At size 1 nothing is ahead, so it goes now. At 2 or more, the acknowledgement, timeout or end
  // of compaction for the one in front moves the queue on.
  if (qsos_.size() == 1 && connected_) sendNextQSO();
}

void BridgeLinkClient::SetCompactionStatus(bool compacting) {
  if (compacting == compacting_) return;
  compacting_ = compacting;
  if (compacting) {
    // Harnwick acknowledges only after the compaction: the wait would run out meanwhile.
    if (logTimer_.isActive()) {
      logTimer_.stop();
      sentDuringCompaction_ = true;
      inform(QStringLiteral("Harnwick is compacting its Spot Database; the QSO will be logged after compaction is complete"));
    }
    return;
  }
  if (sentDuringCompaction_) {
    sentDuringCompaction_ = false;
    inform(QStringLiteral("Harnwick has finished compacting its Spot Database"));
    // The full wait starts afresh; time used before the compaction is not counted.
    logTimer_.start(options_.logWaitMs);
  } else if (held_) {
    held_ = false;
    inform(QStringLiteral("Harnwick has compacted its Spot Database; the QSO will now be logged"));
    // compacting_ is already false here, so sendNextQSO does send. With the link down the QSO
    // stays queued for linked().
    if (connected_) sendNextQSO();
  }
}

void BridgeLinkClient::AbortLog() {
  if (!held_ && !sentDuringCompaction_ && !logTimer_.isActive()) return;
  // Cleared before logFailure, which may go on to the next QSO and set held_ or the timer anew.
  held_ = sentDuringCompaction_ = false;
  logTimer_.stop();
  Common::DebugLog(QStringLiteral("TCPClientModule.AbortLog"));
  logFailure(QStringLiteral("The attempt to log the QSO to Vantrell was aborted; the unlogged QSO has been appended to "));
}

// Needs a non-empty queue, as front() has no check. The QSO stays at the front until it is
// acknowledged or filed, so one QSO at most is in flight.
void BridgeLinkClient::sendNextQSO() {
  if (compacting_) {
    if (!held_) {
      inform(QStringLiteral("Harnwick is compacting its Spot Database; the QSO will be logged after compaction is complete"),
             QStringLiteral("Abort"));
    }
    held_ = true;
    return;
  }
  if (!send("SendLogNewQSO", QStringLiteral("hnwlog"), qsos_.front())) {
    // logFailure calls back here for the next QSO, so if sends keep failing while connected_ stays
    // true, the queue empties into the file one by one.
    logFailure(QStringLiteral("Unable to log QSO: the attempt to send log directive failed; the unlogged QSO has been appended to "));
    return;
  }
  logTimer_.start(options_.logWaitMs);
}

void BridgeLinkClient::logFailure(const QString& why) {
  if (qsos_.empty()) return;
  SaveUnloggedQSO(qsos_.front());
  qsos_.pop_front();
  inform(why + options_.unloggedQSOPath);
  if (!qsos_.empty() && connected_) sendNextQSO();
}

void BridgeLinkClient::SaveUnloggedQSO(const QString& adif) {
  // Asked before the open, since opening for append creates the file and the header decision below
  // depends on it.
  const bool exists = QFileInfo::exists(options_.unloggedQSOPath);
  QDir().mkpath(QFileInfo(options_.unloggedQSOPath).absolutePath());
  QFile file(options_.unloggedQSOPath);
  if (!file.open(QIODevice::Append)) {
    Common::WriteErrorLog(QStringLiteral("TCPClientModule.SaveUnloggedQSO: cannot open %1: %2")
                              .arg(options_.unloggedQSOPath, file.errorString()));
    return;
  }
  const qsizetype eoh = adif.indexOf(QLatin1String("<EOH>"), 0, Qt::CaseInsensitive);
  QString out;
  // ADIF files end their lines in CR LF.
  const QString lineEnds = QStringLiteral("\r\n\r\n");
  // With "H<EOH> R<EOR>", eoh is 1 and 5 is the length of "<EOH>": left(6) is the header and
  // mid(6), trimmed, is "R<EOR>". A new file gets both, an existing one the record alone.
  if (!exists) out += (eoh < 0 ? kHeaderlessHeader : adif.left(eoh + 5)) + lineEnds;
  out += (eoh < 0 ? adif : adif.mid(eoh + 5)).trimmed() + lineEnds;
  // write() may only fill a buffer, so flush() is what brings a full disk to light.
  if (file.write(out.toUtf8()) < 0 || !file.flush()) {
    Common::WriteErrorLog(QStringLiteral("TCPClientModule.SaveUnloggedQSO: cannot write %1").arg(options_.unloggedQSOPath));
  }
}
