#pragma once

#include "bridge/CallCache.h"
#include "bridge/DecodeAnalysis.h"
#include "bridge/WSJTXClients.h"
#include "bridge/WSJTXDatagram.h"
#include "common/RepeatCount.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>

class QNetworkDatagram;
class QUdpSocket;

// Brindle's side of the decoders: one UDP socket bound to the address the
// decoders send to, the queue of datagrams waiting for the dispatcher, the
// client table, the colour cache and the commands back to each instance.
// Arrival only queues, while the queue has room (the rest waits in the
// socket); one dispatcher run handles every queued datagram, sends the
// highlight, clear, configure and switch requests raised meanwhile, and reads
// what waited.
class WSJTXEndpoint : public QObject {
  Q_OBJECT

 public:
  struct Options {
    quint16 port = 2237;  // 0: any free port
    // Where the decoders send: a unicast address to bind, or a multicast group to join.
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    // Senders accepted besides the loopback addresses.
    QList<QHostAddress> allowedSenders;
    bool cqHighlight = false;
    WSJTXDatagram::Colour cqColour = 36864;
    bool myCallHighlight = false;
    WSJTXDatagram::Colour myCallColour = 8323199;
    bool seventyThreeHighlight = false;
    WSJTXDatagram::Colour seventyThreeColour = 65280;
    bool lookups = false;
  };
  using Clock = std::function<QDateTime()>;

  static constexpr int kDatagramQueue = 1024;
  static constexpr int kHighlightQueue = 1024;
  static constexpr int kRequestQueue = 64;
  static constexpr int kHeartbeatPeriodMs = 15000;
  static constexpr qint64 kQSYSettleSeconds = 16;
  // Asked of the system so a burst from many instances waits in the socket;
  // the system may grant less (net.core.rmem_max).
  static constexpr int kReceiveBufferBytes = 16 << 20;
  // Drops are told this long after the first one seen, so a burst is one line with its count.
  static constexpr int kDropReportDelayMs = 1000;

  explicit WSJTXEndpoint(Options options, QObject* parent = nullptr, Clock clock = {});
  ~WSJTXEndpoint() override;

  // Empties the datagram and request queues and the colour cache, as at start-up.
  void Initialize();
  // Binds the socket; false with the reason when the port cannot be had.
  bool Bind(QString* error);
  quint16 LocalPort() const;
  // The receive buffer the system granted, in bytes.
  int ReceiveBufferBytes() const;
  // Datagrams the system dropped before they could be read, counted since the bind.
  qint64 SystemDrops() const { return systemDrops_; }

  // While the main program is not linked, datagrams are read and discarded.
  void SetLinked(bool linked);
  bool Linked() const { return linked_; }
  // The main program has the decoder-connected state: no more reports of it.
  void SetHNReceivedWSJTXConnectionStatus() { hnReceivedStatus_ = true; }
  // The callsign of the weak-signal spot the operator activated last.
  void SetLastActivatedCall(const QString& call) { lastActivatedCall_ = call; }

  // Requests from the main program.
  void SetCallsignColour(int client, const QString& callsign, WSJTXDatagram::Colour foreground,
                         WSJTXDatagram::Colour background);
  void ConfigureClient(int client, const QString& callsign, const QString& mode, const QString& grid);
  void SwitchClientConfiguration(int client, const QString& configurationName);
  // Forgets every client, as when the link to the main program comes up.
  void InitializeClientArray();
  // Removes the CQ words' and MyCall highlights this program set: at shutdown.
  void RemoveHighlighting();

  // The main program's options changed: the words are highlighted anew (or
  // their highlights removed) in every instance.
  void SetCQHighlight(bool on, WSJTXDatagram::Colour colour);
  void SetSeventyThreeHighlight(bool on, WSJTXDatagram::Colour colour);
  void SetMyCallHighlight(bool on, WSJTXDatagram::Colour colour);
  void SetLookups(bool on) { options_.lookups = on; }
  const Options& CurrentOptions() const { return options_; }
  void CheckHeartbeats();

  const WSJTXClients& Clients() const { return clients_; }
  const CallCache& Cache() const { return cache_; }
  // While on, every query and update of the colour cache tells its figures (cacheStatusChanged).
  void SetCacheStatusDisplayEnabled(bool on);
  int ConnectionState() const { return connectionState_; }

 Q_SIGNALS:
  void clientCreated(int client, int activeClientCount);
  void clientInvalidated(int client, int activeClientCount, int localInstanceClient);
  void clientPopulated(int client, const QString& band, const QString& mode, double dialFrequencyHz);
  void myCallChanged(int client, const QString& myCall);
  void localInstanceChanged(int client);
  void clientsInitialized();
  void decoderConnected();  // the first heartbeat of an instance, until acknowledged
  void spot(const DecodeAnalysis::BridgeSpot& spot);
  void lookupRequested(const QString& callsign);
  void logFilterClearRequested();
  void qsoLogged(const QString& adif);
  void connectionStateChanged(int state);  // 0 start, 1 no client, 2 at least one
  void notice(const QString& text);
  void versionReported(const QString& version);
  // An instance in hound mode stopped transmitting: the operator hears a beep.
  void houndTxStopped(int client);
  // "2  87%  15": active clients, hit rate, ejections.
  void cacheStatusChanged(const QString& text);

 private:
  struct Datagram {
    QHostAddress address;
    quint16 port = 0;
    QByteArray bytes;
  };
  struct Request {
    enum Kind { Highlight, Clear, Configure, Switch };
    Request(Kind k, int c, QString t = {}, QString m = {}, QString g = {},
            WSJTXDatagram::Colour f = WSJTXDatagram::kNoColour, WSJTXDatagram::Colour b = WSJTXDatagram::kNoColour,
            bool last = false)
        : kind(k), client(c), text(std::move(t)), mode(std::move(m)), grid(std::move(g)), foreground(f), background(b),
          highlightLast(last) {}
    Kind kind;
    int client;
    QString text, mode, grid;
    WSJTXDatagram::Colour foreground, background;
    bool highlightLast;
  };

  bool joinGroup();
  void readPending();
  void countSystemDrops();
  void reportSystemDrops();
  bool acceptedSender(const QHostAddress& sender) const;
  void keepLoggedQSOs(const QByteArray& bytes);
  void handleData();
  void handleDatagram(const Datagram& datagram);
  bool handleMessage(const WSJTXDatagram::Message& message, int client);
  void handleHeartbeat(const WSJTXDatagram::Heartbeat& heartbeat, int client);
  bool handleStatus(const WSJTXDatagram::Status& status, int client);
  void handleBand(WSJTXClient& c, int client, bool& changed);
  bool acceptDecode(int client, bool wspr);
  void handleDecode(const WSJTXDatagram::Message& message, int client);
  void handleClose(int client);
  void updateMyCall(const QString& callsign, int client);
  void admit(const Datagram& datagram, const QByteArray& id, int& client);
  void refuseSender(const QNetworkDatagram& d);
  // The endpoint's clock in seconds, for its refusal counts.
  Common::RepeatCount::Clock seconds() {
    return [this] { return clock_().toSecsSinceEpoch(); };
  }
  void publishState(int state);
  void displayCacheStats();

  void queue(Request request);
  void drainRequests();
  void send(const Request& request);
  void sendHighlight(int client, const QString& text, WSJTXDatagram::Colour foreground,
                     WSJTXDatagram::Colour background, bool highlightLast);
  void highlightWords(int client, const QStringList& words, WSJTXDatagram::Colour colour, bool on);

  Options options_;
  Clock clock_;
  QUdpSocket* socket_;
  QTimer dispatchTimer_, heartbeatTimer_, lookupTimer_, dropReportTimer_;
  std::deque<Datagram> datagrams_;
  std::array<std::deque<Request>, 4> queues_;  // by kind, drained in that order
  std::array<unsigned, 4> drained_{};          // requests taken out of each queue so far
  WSJTXClients clients_;
  CallCache cache_;
  std::vector<std::pair<int, QString>> cqWords_;  // highlighted at first heartbeats, removed at shutdown
  QString pendingLookup_, lastActivatedCall_;
  Common::RepeatCount refusedSenders_, refusedInstances_;
  Common::RepeatCount unread_;          // datagrams not read whole, by sender
  Common::RepeatCount refusedDeCalls_;  // status callsigns that are none, by instance and callsign
  bool linked_ = false, hnReceivedStatus_ = false, inRun_ = false;
  bool cacheStatusDisplay_ = false;
  bool socketReported_ = false;  // the socket's options, logged at the first datagram
  int connectionState_ = 0;
  qint64 dropBase_ = -1;  // the system's count at the bind; -1 where it tells none
  qint64 systemDrops_ = 0, dropsSaid_ = 0;
};
