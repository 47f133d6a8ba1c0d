/*
 * Receives the UDP messages of WSJT-X instances, turns them into signals and sends commands such
 * as highlights back. readPending() moves datagrams of accepted senders into a bounded queue; a
 * one-shot timer then runs handleData(), which parses them, ties each message to a client number
 * and passes it to the handler for its type. Requests queued by handlers and public setters go out
 * after the waiting datagrams, while some highlights are written at once. Statuses must first
 * supply callsign, band and decoding state before decodes count. While linked_ is false, new
 * datagrams bypass the queue and only their logged QSOs are used.
 */
#include "bridge/WSJTXEndpoint.h"

#include "bridge/WSJTXModule.h"
#include "bridgelink/SocketOptionModule.h"
#include "common/ErrorLog.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

// Larger than the biggest payload a UDP datagram can carry, so receiveDatagram() cuts none short.
constexpr qint64 kMaxDatagram = 65536;
constexpr quint8 kHoundMode = 7;  // WSJT-X's special operation mode of a hound in a fox-and-hound QSO
const QStringList kCQWords = {QStringLiteral("CQ"), QStringLiteral("QRZ"), QStringLiteral("DE")};
const QStringList k73Words = {QStringLiteral("73"), QStringLiteral("RR73")};

}  // namespace

// Only sets up the timers and connections; nothing arrives until Bind() succeeds, which also
// starts the heartbeat timer.
WSJTXEndpoint::WSJTXEndpoint(Options options, QObject* parent, Clock clock)
    : QObject(parent),
      options_(std::move(options)),
      clock_(std::move(clock)),
      socket_(new QUdpSocket(this)),
      refusedSenders_(seconds()),
      refusedInstances_(seconds()),
      unread_(seconds()),
      refusedDeCalls_(seconds()) {
  if (!clock_) clock_ = [] { return QDateTime::currentDateTimeUtc(); };
  // Single-shot with 1 ms: datagrams and requests arriving close together share one run of
  // handleData(), and signal handlers that queue a request do not cause a send inside their own
  // call.
  dispatchTimer_.setSingleShot(true);
  dispatchTimer_.setInterval(1);
  connect(&dispatchTimer_, &QTimer::timeout, this, &WSJTXEndpoint::handleData);
  heartbeatTimer_.setInterval(kHeartbeatPeriodMs);
  connect(&heartbeatTimer_, &QTimer::timeout, this, &WSJTXEndpoint::CheckHeartbeats);
  // Each start() begins the 500 ms anew and the slot reads pendingLookup_ only when it fires.
  // Three statuses 200 ms apart, each with a different DX call, thus give one lookup, for the
  // third call, 500 ms after it.
  lookupTimer_.setSingleShot(true);
  lookupTimer_.setInterval(500);
  connect(&lookupTimer_, &QTimer::timeout, this, [this] { Q_EMIT lookupRequested(pendingLookup_); });
  connect(socket_, &QUdpSocket::readyRead, this, &WSJTXEndpoint::readPending);
  dropReportTimer_.setSingleShot(true);
  dropReportTimer_.setInterval(kDropReportDelayMs);
  connect(&dropReportTimer_, &QTimer::timeout, this, &WSJTXEndpoint::reportSystemDrops);
}

WSJTXEndpoint::~WSJTXEndpoint() = default;

// May be called again to rebind, as it closes the socket first. On failure it returns false with
// the socket closed and, if error is not null, a text for the operator.
bool WSJTXEndpoint::Bind(QString* error) {
  socket_->close();
  const bool multicast = options_.address.isMulticast();
  // A multicast group is not an address of this computer, so the socket binds to any IPv4 address
  // and joins the group afterwards. Sharing the port lets other programs here listen to the same
  // group; a unicast port keeps the platform's default.
  const QHostAddress local = multicast ? QHostAddress(QHostAddress::AnyIPv4) : options_.address;
  const auto mode = multicast ? QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint
                              : QAbstractSocket::DefaultForPlatform;
  bool ok = socket_->bind(local, options_.port, mode);
  if (ok && multicast) ok = joinGroup();
  if (!ok) {
    if (error) {
      *error = QStringLiteral("Cannot accept WSJT-X requests via UDP port %1 because %2")
                   .arg(options_.port)
                   .arg(socket_->error() == QAbstractSocket::AddressInUseError
                            ? QStringLiteral("another application is already using this port")
                            : socket_->errorString());
    }
    // Closed only after the message is built, because closing a QIODevice clears its error string.
    socket_->close();
    return false;
  }
  socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
  Common::DebugLog(QStringLiteral("WSJTXEndpoint: receive buffer of %1 bytes granted, %2 asked")
                       .arg(ReceiveBufferBytes())
                       .arg(kReceiveBufferBytes));
  // The drop count is taken relative to this value, so that drops from before this point are not
  // reported. A negative value turns the counting off.
  dropBase_ = SocketOptionModule::DroppedDatagrams(*socket_);
  systemDrops_ = dropsSaid_ = 0;
  heartbeatTimer_.start();
  return true;
}

// Where the system routes the group, and on the loopback interface, where
// instances on this computer often send; either will do.
bool WSJTXEndpoint::joinGroup() {
  bool joined = socket_->joinMulticastGroup(options_.address);
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    // The join stands to the left of the || so that it is tried on the loopback interface even
    // when the routed join has already succeeded.
    if (i.flags().testFlags(QNetworkInterface::IsLoopBack | QNetworkInterface::IsUp))
      joined = socket_->joinMulticastGroup(options_.address, i) || joined;
  }
  return joined;
}

quint16 WSJTXEndpoint::LocalPort() const { return socket_->localPort(); }

// Asks the socket instead of returning kReceiveBufferBytes, since the system may grant a different
// size from the one requested.
int WSJTXEndpoint::ReceiveBufferBytes() const {
  return socket_->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
}

// What the system dropped since the last look; a burst's drops are told once it is over.
void WSJTXEndpoint::countSystemDrops() {
  if (dropBase_ < 0) return;
  const qint64 dropped = SocketOptionModule::DroppedDatagrams(*socket_) - dropBase_;
  if (dropped <= systemDrops_) return;
  systemDrops_ = dropped;
  // A running timer is left alone, so the delay counts from the first drop noticed and a long
  // burst cannot postpone the report for ever.
  if (!dropReportTimer_.isActive()) dropReportTimer_.start();
}

// The first drops are one line with their count; later ones a line each time the count reaches another power of ten.
void WSJTXEndpoint::reportSystemDrops() {
  countSystemDrops();
  // Stopped after the recount, which may just have started it again; the drops it found are
  // already included in this report.
  dropReportTimer_.stop();
  // Finds the smallest power of ten above the last reported count. After a line at 12 drops the
  // next is due at 100, and after one at 100 it is due at 1000; a jump from 12 to 5000 gives a
  // single line.
  qint64 power = 1;
  while (power <= dropsSaid_) power *= 10;
  if (dropsSaid_ == 0) {
    Common::WriteErrorLog(QStringLiteral("WSJTXEndpoint: the system dropped %1 datagrams that came faster than they were "
                                         "read, its receive buffer of %2 bytes full (net.core.rmem_max bounds it); "
                                         "later drops are counted")
                              .arg(systemDrops_)
                              .arg(ReceiveBufferBytes()));
  } else if (systemDrops_ >= power) {
    Common::WriteErrorLog(QStringLiteral("WSJTXEndpoint: %1 datagrams dropped by the system so far").arg(systemDrops_));
  } else {
    return;
  }
  dropsSaid_ = systemDrops_;
}

// Changes only how later input is treated. Datagrams already queued still run through the
// handlers, which is why those test linked_ again before emitting most of their signals. Messages
// arriving while unlinked do not reach clients_.
void WSJTXEndpoint::SetLinked(bool linked) { linked_ = linked; }

// Loopback senders are accepted whatever the configuration says; others must be listed in
// allowedSenders.
bool WSJTXEndpoint::acceptedSender(const QHostAddress& sender) const {
  if (sender.isLoopback()) return true;
  for (const QHostAddress& allowed : options_.allowedSenders) {
    // The tolerant comparison lets an IPv4 address match the same address in its IPv6-mapped form,
    // as a dual-stack socket may report it.
    if (sender.isEqual(allowed, QHostAddress::TolerantConversion)) return true;
  }
  return false;
}

void WSJTXEndpoint::refuseSender(const QNetworkDatagram& d) {
  const QString sender = d.senderAddress().toString();
  refusedSenders_.Tell(
      sender,
      [&] {
        return QStringLiteral("WSJTXEndpoint: datagram from %1 port %2 refused: not a configured sender; "
                              "later ones from it are counted")
            .arg(sender)
            .arg(d.senderPort());
      },
      [&](qint64 n) { return QStringLiteral("WSJTXEndpoint: %1 datagrams from %2 refused: not a configured sender").arg(n).arg(sender); });
}

// Reads while the queue has room; the rest waits in the socket for the dispatcher's run to make room.
void WSJTXEndpoint::readPending() {
  while (int(datagrams_.size()) < kDatagramQueue && socket_->hasPendingDatagrams()) {
    QNetworkDatagram d = socket_->receiveDatagram(kMaxDatagram);
    if (!d.isValid()) break;
    if (!acceptedSender(d.senderAddress())) {
      refuseSender(d);
      continue;
    }
    // Reported once, with the first datagram from an accepted sender.
    if (!socketReported_) {
      socketReported_ = true;
      Common::DebugLog(SocketOptionModule::GetSocketStatus(*socket_));
    }
    if (d.data().size() < 2) continue;
    // Unlinked datagrams are parsed here and now, without a client number, so no instance is
    // admitted and no reply is sent.
    if (!linked_) {
      keepLoggedQSOs(d.data());
      continue;
    }
    datagrams_.push_back({d.senderAddress(), quint16(d.senderPort()), d.data()});
  }
  if (!datagrams_.empty() && !dispatchTimer_.isActive()) dispatchTimer_.start();
  countSystemDrops();
}

// Without Harnwick only a logged QSO matters: it goes to the link, which
// keeps it in the unlogged-QSO file. The sender was checked already.
void WSJTXEndpoint::keepLoggedQSOs(const QByteArray& bytes) {
  for (const WSJTXDatagram::Message& m : WSJTXDatagram::Parse(bytes, nullptr))
    if (m.type == WSJTXDatagram::kLoggedADIF) Q_EMIT qsoLogged(std::get<WSJTXDatagram::LoggedADIF>(m.body).adif.trimmed());
}

// Handles the datagrams first and the requests second, so a request raised by a message goes out
// in the same run.
void WSJTXEndpoint::handleData() {
  // A slot connected to one of the signals may run an event loop and let the timer fire again. The
  // outer run goes on until the queue is empty, so the nested call has nothing to do.
  if (inRun_) return;
  inRun_ = true;
  while (!datagrams_.empty()) {
    const Datagram d = std::move(datagrams_.front());
    datagrams_.pop_front();
    handleDatagram(d);
  }
  drainRequests();
  inRun_ = false;
  // QUdpSocket does not emit readyRead again while earlier datagrams lie unread. Whatever
  // readPending() left behind because the queue was full must therefore be fetched here, or
  // reception would stall.
  if (socket_->hasPendingDatagrams()) readPending();
}

void WSJTXEndpoint::handleDatagram(const Datagram& datagram) {
  QString problem;
  // Messages read before a problem are still returned, so a damaged tail is logged and the sound
  // start of the datagram is handled all the same.
  const std::vector<WSJTXDatagram::Message> messages = WSJTXDatagram::Parse(datagram.bytes, &problem);
  if (!problem.isEmpty()) {
    // A sender out of step sends many: each is told once, then counted.
    const QString sender = QStringLiteral("%1 port %2").arg(datagram.address.toString()).arg(datagram.port);
    unread_.Tell(
        sender,
        [&] {
          return problem + QStringLiteral(" (a datagram of %1 bytes from %2); later ones from it are counted")
                               .arg(datagram.bytes.size())
                               .arg(sender);
        },
        [&](qint64 n) { return QStringLiteral("WSJTXEndpoint: %1 datagrams from %2 could not be read whole").arg(n).arg(sender); });
  }
  for (const WSJTXDatagram::Message& m : messages) {
    int client = -1;
    // Done for each message, since messages in one datagram carry their own Ids. A refused
    // instance leaves client at -1, and the message still goes on, so every handler has to cope
    // with a negative number.
    admit(datagram, m.id, client);
    if (!handleMessage(m, client)) break;
  }
}

// Finds or creates the client for this address, port and Id, and sets client to its number or to
// -1 when there is no place for it.
void WSJTXEndpoint::admit(const Datagram& datagram, const QByteArray& id, int& client) {
  const WSJTXClients::Admission a = clients_.Admit(datagram.address, datagram.port, id);
  client = a.client;
  if (client < 0) {
    // An instance keeps sending: it is told once, then counted.
    const QString sender = QStringLiteral("address %1 port %2 ID %3")
                               .arg(datagram.address.toString())
                               .arg(datagram.port)
                               .arg(QString::fromUtf8(id.toPercentEncoding(" ")));
    const qint64 count = refusedInstances_.Tell(
        sender,
        [&] {
          return QStringLiteral("WSJTXModule.HandleData: ignoring attempted connection from ") + sender +
                 QStringLiteral(" because maximum WSJT-X clients exceeded");
        },
        [&](qint64 n) { return QStringLiteral("WSJTXModule.HandleData: %1 messages ignored from ").arg(n) + sender; },
        &Common::DebugLog);
    // The operator gets the notice only for the first refusal that Tell() counts; the repeated
    // messages of the same instance stay in the log.
    if (count == 1) Q_EMIT notice(QStringLiteral("New client rejected (maximum is %1)").arg(WSJTXClients::kMaxClients));
    return;
  }
  // Client numbers are used again after an instance has gone, so what the cache holds under this
  // number must go before the new instance uses it.
  if (a.created) cache_.ForgetClient(client);
  if (a.created && linked_) Q_EMIT clientCreated(client, clients_.ActiveClientCount());
  if (clients_.UpdateLocalInstance(client) && linked_) Q_EMIT localInstanceChanged(client);
}

// False when the rest of the datagram is to be dropped.
bool WSJTXEndpoint::handleMessage(const WSJTXDatagram::Message& m, int client) {
  using namespace WSJTXDatagram;
  // Each std::get relies on Parse() having filled body with the struct belonging to m.type; a
  // mismatch would throw.
  switch (m.type) {
    case kHeartbeat: handleHeartbeat(std::get<Heartbeat>(m.body), client); return true;
    case kStatus: return handleStatus(std::get<Status>(m.body), client);
    case kDecode:
    case kWSPRDecode:
      // Without a dial frequency of at least 1 Hz a decode cannot be placed in a band, so the rest
      // of the datagram is dropped. A refused instance (-1) passes this test and is stopped by
      // acceptDecode().
      if (client >= 0 && clients_[client].DecodeFreq < 1) return false;
      handleDecode(m, client);
      return true;
    case kClose: handleClose(client); return true;
    case kLoggedADIF:
      // Only a known instance logs; a refused one could be anyone.
      if (client >= 0) Q_EMIT qsoLogged(std::get<LoggedADIF>(m.body).adif.trimmed());
      return true;
    case kClear:
    case kQSOLogged: return true;
    default:
      Common::DebugLog(QStringLiteral("WSJTXModule.HandleData: invalid message type = %1").arg(m.type));
      return false;
  }
}

void WSJTXEndpoint::handleHeartbeat(const WSJTXDatagram::Heartbeat& h, int client) {
  if (client < 0) return;
  WSJTXClient& c = clients_[client];
  // Runs once per connection, as the state leaves 0 below. acceptDecode() later moves it from 2 to
  // 3.
  if (c.ConnectionState == 0) {
    publishState(2);
    if (!hnReceivedStatus_ && linked_) Q_EMIT decoderConnected();
    const bool on = options_.cqHighlight || !linked_;
    // Called even with the highlight off: it then sends no colour for each word, which removes a
    // highlight the instance may still show from before.
    highlightWords(client, kCQWords, options_.cqColour, on);
    if (on) {
      for (const QString& w : kCQWords) {
        // Remembers which words were coloured where, for RemoveHighlighting(). The search keeps a
        // pair from being entered twice when a client number connects again, and the list stops
        // growing at 256 entries.
        if (std::find(cqWords_.begin(), cqWords_.end(), std::pair{client, w}) == cqWords_.end() &&
            cqWords_.size() < 256) {
          cqWords_.emplace_back(client, w);
        }
      }
    }
    c.ConnectionState = 2;
  }
  cache_.ResetQueryCounts();
  // A negative version means none has been read yet, so the version is reported with the first
  // heartbeat and not with each one.
  if (c.Version < 0) {
    c.Version = WSJTXModule::GetVersion(h.version);
    Q_EMIT versionReported(h.version);
  }
}

// Updates the client's record and finds out what changed by comparing with the old values, so each
// comparison must come before its assignment.
bool WSJTXEndpoint::handleStatus(const WSJTXDatagram::Status& s, int client) {
  if (client < 0) return true;
  WSJTXClient& c = clients_[client];
  bool changed = false;
  c.DecodeFreq = double(s.dialFrequency);
  if (s.mode != c.DecodeMode) {
    changed = true;
    c.DecodeMode = s.mode;
  }
  c.FastMode = WSJTXModule::FastMode(c.DecodeMode);
  updateMyCall(s.deCall, client);
  // Each instance's own transmit state, so that another instance's status sounds nothing.
  if (s.specialOperationMode == kHoundMode && c.TxEnabled && !s.txEnabled) Q_EMIT houndTxStopped(client);
  // Stored only after the hound test above, which needs the previous value to see transmission go
  // from enabled to disabled.
  c.TxEnabled = s.txEnabled;
  // Without a usable frequency the band, the DX call and the decoder state keep their old values;
  // mode, callsign and transmit state have been taken over already.
  if (c.DecodeFreq < 1) return true;
  if (s.dxCall != c.DXCall) {
    if (options_.lookups) {
      if (s.dxCall.trimmed().isEmpty()) {
        // lastActivatedCall_ is shared by all instances and is not reset here, so choosing the
        // same call again, or in a second instance, starts no new lookup until another call has
        // come between.
        Q_EMIT logFilterClearRequested();
      } else if (s.dxCall != lastActivatedCall_) {
        lastActivatedCall_ = s.dxCall;
        pendingLookup_ = s.dxCall;
        lookupTimer_.start();
      }
    }
    c.DXCall = s.dxCall;
  }
  // The status gives Hz and the band lookup is passed kHz: 14074000 Hz becomes 14074.
  const QString band = WSJTXModule::GetFreqBandName(c.DecodeFreq / 1000.0).toUpper();
  if (band != c.DecodeBand) {
    changed = true;
    // The first band an instance reports is no band change, so there is nothing to clear and no
    // settling time to wait for.
    if (!c.DecodeBand.isEmpty()) {
      queue({Request::Clear, client});
      c.QSYDeadline = clock_().addSecs(kQSYSettleSeconds);
      c.QSYInProgress = true;
    }
    c.DecodeBand = band;
    // Neither 0 nor 1, so acceptDecode() refuses decodes outside the fast modes until a further
    // status on this band reports decoding.
    c.DecoderState = 2;
  } else {
    c.DecoderState = (s.decoding || c.FastMode) ? 1 : 0;
    // The settling period ends only with a status that arrives after the deadline on the same
    // band; the passing of time alone does not end it. A further band change sets a new deadline.
    if (c.QSYInProgress && clock_() > c.QSYDeadline) c.QSYInProgress = false;
  }
  if (changed && linked_) Q_EMIT clientPopulated(client, band, s.mode, c.DecodeFreq);
  return true;
}

// Besides deciding, it moves the connection from state 2 to 3, and does so even for a decode it
// refuses. A decode needs a known operator's callsign and either a fast mode or a decoder that
// reports decoding.
bool WSJTXEndpoint::acceptDecode(int client, bool wspr) {
  if (client < 0) return false;
  WSJTXClient& c = clients_[client];
  bool accept = !c.MyCall.isEmpty() && (c.FastMode || c.DecoderState == 1);
  if (c.ConnectionState == 2) c.ConnectionState = 3;
  // Just after a band change, decodes may still belong to the old band and would be spotted on the
  // new one. WSPR decodes are exempt from this wait.
  if (!wspr && c.QSYInProgress) accept = false;
  return accept;
}

void WSJTXEndpoint::handleDecode(const WSJTXDatagram::Message& m, int client) {
  const bool wspr = m.type == WSJTXDatagram::kWSPRDecode;
  if (!acceptDecode(client, wspr)) return;
  const WSJTXClient& c = clients_[client];
  const DecodeAnalysis::Decoder decoder{c.DecodeFreq, c.DecodeBand, c.MyCall};
  DecodeAnalysis::Options o;
  o.cqHighlight = options_.cqHighlight;
  o.cqColour = options_.cqColour;
  o.seventyThreeHighlight = options_.seventyThreeHighlight;
  o.seventyThreeColour = options_.seventyThreeColour;
  o.linked = linked_;
  // Read once, so the analysis of a decode works with a single moment.
  const QDateTime now = clock_();
  const DecodeAnalysis::Result r = wspr ? DecodeAnalysis::AnalyseWSPR(decoder, std::get<WSJTXDatagram::WSPRDecode>(m.body), now)
                                        : DecodeAnalysis::AnalyseDecode(decoder, std::get<WSJTXDatagram::Decode>(m.body), now, o);
  // Three routes: immediate ones are written at once, those with colours of their own are queued,
  // and fromCache ones take their colours from the cache. If the cache has none, nothing is sent
  // now; SetCallsignColour() can supply them later.
  for (const DecodeAnalysis::Highlight& h : r.highlights) {
    if (h.immediate) {
      sendHighlight(client, h.text, h.foreground, h.background, h.highlightLast);
    } else if (!h.fromCache) {
      queue({Request::Highlight, client, h.text, {}, {}, h.foreground, h.background, h.highlightLast});
    } else {
      const auto colours = cache_.QueryCache(h.text, c.DecodeBand, c.DecodeMode, client);
      displayCacheStats();
      if (colours) queue({Request::Highlight, client, h.text, {}, {}, colours->foreground, colours->background, true});
    }
  }
  // Highlights go to the instance with or without a link, but spots are emitted only while linked.
  if (!linked_) return;
  for (const DecodeAnalysis::BridgeSpot& s : r.spots) Q_EMIT spot(s);
}

void WSJTXEndpoint::handleClose(int client) {
  if (!clients_.IsValid(client)) return;
  const WSJTXClient& c = clients_[client];
  Common::DebugLog(QStringLiteral("WSJTXModule.HandleData: received close from address ") + c.Address.toString() +
                   QStringLiteral(" port ") + QString::number(c.Port) + QStringLiteral(" ID ") + QString::fromUtf8(c.Id));
  // Must be read before Remove(), after which this client can no longer be recognised as the local
  // instance. The counts in the signals below are taken after it, so they no longer include the
  // instance that closed.
  const bool wasLocal = clients_.LocalInstanceClient() == client;
  clients_.Remove(client);
  if (wasLocal && linked_) Q_EMIT localInstanceChanged(-1);
  if (linked_) Q_EMIT clientInvalidated(client, clients_.ActiveClientCount(), clients_.LocalInstanceClient());
  if (clients_.ActiveClientCount() < 1) publishState(1);
}

void WSJTXEndpoint::updateMyCall(const QString& deCall, int client) {
  // An empty callsign leaves the known one in place, as does one refused below, so a bad status
  // does not stop the decodes.
  if (deCall.isEmpty() || client < 0) return;
  // The operator's call becomes the source of every spot: only a callsign will do.
  const QString callsign = DecodeAnalysis::StationCallsign(deCall);
  if (callsign.isEmpty()) {
    // Each status repeats it: told once for the instance and callsign, then counted.
    const QString id = QString::fromUtf8(clients_[client].Id.toPercentEncoding(" "));
    const QString given = QString::fromUtf8(deCall.toUtf8().toPercentEncoding(" <>/"));
    refusedDeCalls_.Tell(
        id + u' ' + given,
        [&] {
          return QStringLiteral("WSJTXEndpoint: the status of instance %1 gives \"%2\" as the operator's "
                                "callsign, which is no callsign; it is ignored, and later ones are counted")
              .arg(id, given);
        },
        [&](qint64 n) {
          return QStringLiteral("WSJTXEndpoint: %1 statuses of instance %2 gave \"%3\", which is no callsign").arg(n).arg(id, given);
        });
    return;
  }
  WSJTXClient& c = clients_[client];
  // Statuses repeat the callsign constantly; without this test each one would send the highlights
  // again.
  if (callsign == c.MyCall) return;
  // A highlight goes only with no colour on both sides.
  if (!c.MyCall.isEmpty()) sendHighlight(client, c.MyCall, WSJTXDatagram::kNoColour, WSJTXDatagram::kNoColour, false);
  if (options_.myCallHighlight) {
    sendHighlight(client, callsign, options_.myCallColour, DecodeAnalysis::kWhite, false);
  }
  c.MyCall = callsign;
  if (linked_) Q_EMIT myCallChanged(client, callsign);
}

// Emits even when the state has not changed, and CheckHeartbeats() repeats it at every timer tick,
// so receivers must tolerate repeats.
void WSJTXEndpoint::publishState(int state) {
  connectionState_ = state;
  Q_EMIT connectionStateChanged(state);
}

void WSJTXEndpoint::CheckHeartbeats() {
  for (int client : clients_.CheckHeartbeats()) {
    // The record is read after the client has been invalidated, so clients_.CheckHeartbeats() has
    // to leave address, port and Id in place.
    const WSJTXClient& c = clients_[client];
    Common::DebugLog(QStringLiteral("WSJTXModule.CheckHeartbeats invalidating address %1 port %2 ID %3")
                         .arg(c.Address.toString())
                         .arg(c.Port)
                         .arg(QString::fromUtf8(c.Id)));
    if (linked_) Q_EMIT clientInvalidated(client, clients_.ActiveClientCount(), clients_.LocalInstanceClient());
  }
  publishState(clients_.ActiveClientCount() > 0 ? 2 : 1);
}

void WSJTXEndpoint::InitializeClientArray() {
  clients_.InitializeClientArray();
  Q_EMIT clientsInitialized();
}

// Takes in colours determined elsewhere and stores them under callsign, band, mode and client, the
// same key handleDecode() queries with. A command is queued only when UpdateCache() reports a
// change, which saves repeating a highlight already set.
void WSJTXEndpoint::SetCallsignColour(int client, const QString& callsign, WSJTXDatagram::Colour foreground,
                                      WSJTXDatagram::Colour background) {
  if (!clients_.IsValid(client)) return;
  const WSJTXClient& c = clients_[client];
  const bool changed = cache_.UpdateCache(callsign, c.DecodeBand, c.DecodeMode, {foreground, background}, client);
  displayCacheStats();
  if (changed) queue({Request::Highlight, client, callsign, {}, {}, foreground, background, true});
}

void WSJTXEndpoint::SetCacheStatusDisplayEnabled(bool on) {
  cacheStatusDisplay_ = on;
  displayCacheStats();
}

void WSJTXEndpoint::displayCacheStats() {
  if (cacheStatusDisplay_) Q_EMIT cacheStatusChanged(cache_.StatusText(clients_.ActiveClientCount()));
}

void WSJTXEndpoint::ConfigureClient(int client, const QString& callsign, const QString& mode, const QString& grid) {
  // The callsign travels in the request's text field; send() puts it back in its place when it
  // calls WriteConfigure(), which takes the mode first.
  queue({Request::Configure, client, callsign, mode, grid});
}

void WSJTXEndpoint::SwitchClientConfiguration(int client, const QString& configurationName) {
  queue({Request::Switch, client, configurationName});
}

namespace {

// queue() picks the entry by the number of the request kind, so the table must keep the order of
// those kinds and gain an entry with each new one.
struct QueueNames {
  const char* procedure;
  const char* queue;
  const char* countProcedure;
};
// By request kind; the count lines' doubled module name is how operators' logs have always read.
constexpr std::array<QueueNames, 4> kQueueNames{{
    {"WSJTXModule.SetCallsignColor", "SetClientCallsignColorQueue", "WSJTXModule.SetCallsignColor"},
    {"WSJTXModule.ClearClientBandActivity", "ClearClientBandActivityQueue", "WSJTXModule.ClearClientBandActivity"},
    {"WSJTXModule.ConfigureClient", "ConfigureClientQueue", "WSJTXModule.WSJTXModule.ConfigureClient"},
    {"WSJTXModule.SwitchClientConfiguration", "SwitchClientConfigurationQueue",
     "WSJTXModule.WSJTXModule.SwitchClientConfiguration"},
}};

}  // namespace

// Discards waiting datagrams and requests unsent. The drained counters are reset together with the
// queues so that the logged positions start at 0 again; the client records are not touched.
void WSJTXEndpoint::Initialize() {
  Common::DebugLog(QStringLiteral("WSJTXModule.Initialize"));
  datagrams_.clear();
  for (auto& q : queues_) q.clear();
  drained_.fill(0);
  cache_.ClearCallCache();
  Common::DebugLog(QStringLiteral("WSJTXModule.Initialize complete"));
}

// Appends a request to the queue of its kind. A full queue drops the new request and keeps the old
// ones, and the caller is not told; only the debug log shows it.
void WSJTXEndpoint::queue(Request request) {
  // Kind and limit are taken before the request is moved into the queue.
  const size_t kind = size_t(request.kind);
  auto& q = queues_[kind];
  const int limit = request.kind == Request::Highlight ? kHighlightQueue : kRequestQueue;
  const bool full = int(q.size()) >= limit;
  if (!full) q.push_back(std::move(request));
  if (Common::GetDebug()) {
    // Told as positions in a ring of the queue's size, where the next request would go and the next one out.
    const QueueNames& n = kQueueNames[kind];
    // With a limit of 100, 250 requests drained and 3 waiting, out is 250 % 100 = 50 and in is 253
    // % 100 = 53. A full queue gives the same number for both.
    const int out = int(drained_[kind] % unsigned(limit)), in = int((drained_[kind] + q.size()) % unsigned(limit));
    const QString name = QLatin1String(n.queue);
    // Two cases: the request was refused because the queue was full, or it was accepted and took
    // the last place, so the next one would be refused.
    if (full || int(q.size()) == limit) {
      Common::DebugLog(QLatin1String(n.procedure) + QStringLiteral(": ") + name +
                       (full ? QStringLiteral(" overflow, InPtr = ") : QStringLiteral(" overflow imminent, InPtr = ")) +
                       QString::number(in) + QStringLiteral(", OutPtr = ") + QString::number(out));
      if (full && in < limit - 1)
        Common::DebugLog(QStringLiteral("   ") + name + QStringLiteral("(") + name + QStringLiteral("InPtr+1).Valid = True"));
    }
    Common::DebugLog(QLatin1String(n.countProcedure) + QStringLiteral(" ") + name + QStringLiteral("Count = ") +
                     QString::number(q.size()));
  }
  // A run in progress drains the queues before it ends, so the timer is needed only outside one.
  if (!inRun_ && !dispatchTimer_.isActive()) dispatchTimer_.start();
}

// Empties one kind after another, so order is kept within a kind but not between kinds: a
// highlight queued after a clear is still sent before it.
void WSJTXEndpoint::drainRequests() {
  for (size_t kind = 0; kind < queues_.size(); ++kind) {
    auto& q = queues_[kind];
    while (!q.empty()) {
      const Request r = std::move(q.front());
      q.pop_front();
      ++drained_[kind];
      send(r);
    }
  }
}

void WSJTXEndpoint::send(const Request& r) {
  // The instance may have closed or timed out since the request was queued; the request is then
  // dropped silently.
  if (!clients_.IsValid(r.client)) return;
  const WSJTXClient& c = clients_[r.client];
  QByteArray bytes;
  const char* procedure = "";
  switch (r.kind) {
    // Returns at once because sendHighlight() writes and logs on its own, while the other kinds
    // share the write below.
    case Request::Highlight: sendHighlight(r.client, r.text, r.foreground, r.background, r.highlightLast); return;
    case Request::Clear:
      bytes = WSJTXDatagram::WriteClear(c.Id);
      procedure = "WSJTXModule.DoClearClientBandActivity: ";
      // The need colours were for the old band.
      cache_.ClearCallCache();
      break;
    case Request::Configure:
      Common::DebugLog(QStringLiteral("WSJTXModule.DoConfigureClient: Client = ") + QString::number(r.client) +
                       QStringLiteral(", Callsign = ") + r.text + QStringLiteral(", Mode = ") + r.mode +
                       QStringLiteral(", Grid = ") + r.grid);
      bytes = WSJTXDatagram::WriteConfigure(c.Id, r.mode, r.text, r.grid);
      procedure = "WSJTXModule.DoConfigureClient: ";
      break;
    case Request::Switch:
      bytes = WSJTXDatagram::WriteSwitchConfiguration(c.Id, r.text);
      procedure = "WSJTXModule.DoSwitchClientConfiguration: ";
      break;
  }
  // A failed write is logged and not repeated; the request has already left its queue.
  if (socket_->writeDatagram(bytes, c.Address, c.Port) < 0) {
    Common::DebugLog(QLatin1String(procedure) + QString::number(int(socket_->error())) + QStringLiteral(", ") +
                     socket_->errorString());
  }
}

void WSJTXEndpoint::sendHighlight(int client, const QString& text, WSJTXDatagram::Colour foreground,
                                  WSJTXDatagram::Colour background, bool highlightLast) {
  const QString trimmed = text.trimmed();
  // Blank text is dropped here, so callers may pass a callsign that is not known yet, as
  // RemoveHighlighting() does.
  if (trimmed.isEmpty() || !clients_.IsValid(client)) return;
  const WSJTXClient& c = clients_[client];
  // WriteHighlightCallsign() takes the background first, the reverse of this method's own order.
  // Both have the same type, so the compiler would not notice a swap.
  const QByteArray bytes = WSJTXDatagram::WriteHighlightCallsign(c.Id, trimmed, background, foreground, highlightLast);
  if (socket_->writeDatagram(bytes, c.Address, c.Port) < 0) {
    Common::DebugLog(QStringLiteral("WSJTXModule.DoSetCallsignColor: ") + QString::number(int(socket_->error())) +
                     QStringLiteral(", ") + socket_->errorString());
  }
}

void WSJTXEndpoint::highlightWords(int client, const QStringList& words, WSJTXDatagram::Colour colour, bool on) {
  for (const QString& w : words) {
    sendHighlight(client, w, on ? colour : WSJTXDatagram::kNoColour,
                  on ? DecodeAnalysis::kWhite : WSJTXDatagram::kNoColour, false);
  }
}

// Writes directly instead of queueing, so the commands are out when it returns, with no event loop
// needed. Words noted for clients that have since gone are skipped by sendHighlight().
void WSJTXEndpoint::RemoveHighlighting() {
  Common::DebugLog(QStringLiteral("WSJTXModule.RemoveCQHighlighting"));
  for (const auto& [client, word] : cqWords_) {
    sendHighlight(client, word, WSJTXDatagram::kNoColour, WSJTXDatagram::kNoColour, false);
  }
  Common::DebugLog(QStringLiteral("WSJTXModule.RemoveMyCallHighlighting"));
  if (!options_.myCallHighlight) return;
  for (int i = 0; i < WSJTXClients::kMaxClients; ++i) {
    if (clients_.IsValid(i)) {
      sendHighlight(i, clients_[i].MyCall, WSJTXDatagram::kNoColour, WSJTXDatagram::kNoColour, false);
    }
  }
}

void WSJTXEndpoint::SetCQHighlight(bool on, WSJTXDatagram::Colour colour) {
  const bool wasOn = options_.cqHighlight;
  options_.cqHighlight = on;
  options_.cqColour = colour;
  // With on set, the loop below runs even if the highlight was on before, which brings a new
  // colour to the connected instances. Switching off sends no colour to remove it. Instances that
  // connect later get their words from handleHeartbeat().
  if (!on && !wasOn) return;  // only the colour to use later
  for (int i = 0; i < WSJTXClients::kMaxClients; ++i) {
    if (!clients_.IsValid(i)) continue;
    for (const QString& w : kCQWords) {
      queue({Request::Highlight, i, w, {}, {}, on ? colour : WSJTXDatagram::kNoColour,
             on ? DecodeAnalysis::kWhite : WSJTXDatagram::kNoColour, false});
      if (on && std::find(cqWords_.begin(), cqWords_.end(), std::pair{i, w}) == cqWords_.end() && cqWords_.size() < 256) {
        cqWords_.emplace_back(i, w);
      }
    }
  }
}

void WSJTXEndpoint::SetSeventyThreeHighlight(bool on, WSJTXDatagram::Colour colour) {
  const bool wasOn = options_.seventyThreeHighlight;
  options_.seventyThreeHighlight = on;
  options_.seventyThreeColour = colour;
  if (!on && !wasOn) return;
  for (int i = 0; i < WSJTXClients::kMaxClients; ++i) {
    if (!clients_.IsValid(i)) continue;
    for (const QString& w : k73Words) {
      queue({Request::Highlight, i, w, {}, {}, on ? colour : WSJTXDatagram::kNoColour,
             on ? DecodeAnalysis::kWhite : WSJTXDatagram::kNoColour, false});
    }
  }
}

void WSJTXEndpoint::SetMyCallHighlight(bool on, WSJTXDatagram::Colour colour) {
  const bool wasOn = options_.myCallHighlight;
  options_.myCallHighlight = on;
  options_.myCallColour = colour;
  if (!on && !wasOn) return;
  for (int i = 0; i < WSJTXClients::kMaxClients; ++i) {
    // An instance without a callsign yet is passed over; updateMyCall() applies these options once
    // a status gives one.
    if (!clients_.IsValid(i) || clients_[i].MyCall.isEmpty()) continue;
    queue({Request::Highlight, i, clients_[i].MyCall, {}, {}, on ? colour : WSJTXDatagram::kNoColour,
           on ? DecodeAnalysis::kWhite : WSJTXDatagram::kNoColour, false});
  }
}
