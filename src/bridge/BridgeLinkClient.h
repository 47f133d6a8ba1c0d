#pragma once

#include "bridgelink/BridgeSpot.h"
#include "bridgelink/TCPCommon.h"
#include "common/RepeatCount.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

// Brindle's end of the bridge link: connects to Harnwick on the loopback
// address, takes the listener for Harnwick only once it has proved it holds
// the run's token, proves the same of itself (BridgeLinkHandshake.h, the
// token itself is never sent), sends spots and client
// changes, repeats lookups and clears until acknowledged, and hands logged
// QSOs over one at a time with a 30-second wait for the acknowledgement.
// QSOs that cannot be handed over are appended to the unlogged-QSO file.
// While Harnwick compacts its spot database a QSO is held (and later ones
// queued behind it) until the compaction ends, or the wait for its
// acknowledgement is suspended and begins afresh afterwards.
class BridgeLinkClient : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRetryMs = 2000;
  static constexpr int kRepeatMs = 250;
  static constexpr int kLogWaitMs = 30000;
  static constexpr int kHandshakeMs = 5000;

  struct Options {
    quint16 basePort = 52000;
    QString tokenPath;          // where Harnwick wrote this run's token
    QString unloggedQSOPath;    // ADIF file appended with QSOs not handed over
    int logWaitMs = kLogWaitMs;
  };

  explicit BridgeLinkClient(Options options, QObject* parent = nullptr);
  ~BridgeLinkClient() override;

  void Start();
  void Stop();
  bool Connected() const { return connected_; }
  // The decoder-connected state for the status sent at each connect.
  void SetDecoderPresent(bool present) { decoderPresent_ = present; }

  void SendStatus(int status);
  void SendSpot(const BridgeSpot& spot);
  void InitializeClients();
  void CreateClient(int client, int activeCount);
  void InvalidateClient(int client, int activeCount, int localInstance);
  void PopulateClient(int client, const QString& band, const QString& mode, double dialHz);
  void SetClientMyCall(int client, const QString& myCall);
  void SpecifyLocalInstance(int client);
  void AsyncPrefixLookup(const QString& callsign, const QString& prefix, const QString& grid, bool ignorable);
  void ClearLogFilter();
  void SendLogNewQSO(const QString& adif);
  // Harnwick's CompactionStatus: true while it compacts its spot database.
  void SetCompactionStatus(bool compacting);
  bool Compacting() const { return compacting_; }
  // The operator gives up a QSO held for the compaction: it goes to the unlogged-QSO file.
  void AbortLog();
  int QueuedQSOs() const { return int(qsos_.size()); }

 Q_SIGNALS:
  void linkUp();
  void linkDown();
  void heartbeatAcknowledged();
  void configureRequested(int client, const QString& callsign, const QString& mode, const QString& grid);
  void colourReceived(int client, const QString& callsign, qint32 foreground, qint32 background);
  void switchRequested(int client, const QString& configurationName);
  // A notice for the operator; caption names its button, "Dismiss" or "Abort".
  void notice(const QString& caption, const QString& text);

 private:
  void connectNow();
  void onConnected();
  void onDisconnected();
  void readSocket();
  bool handshake(const TCPCommon::ParsedMessage& m);
  void linked();
  void reject(const QString& why);
  void handle(const TCPCommon::ParsedMessage& m);
  void tellIgnored(const QString& command, const QString& client);
  QString peer() const;  // Harnwick's address and port
  // "sent", or why the frame did not go.
  QString SendCommand(const QString& command, const QString& parameters);
  bool send(const char* sender, const QString& command, const QString& parameters);
  void sendNextQSO();
  void logFailure(const QString& why);
  void SaveUnloggedQSO(const QString& adif);
  QString nextRequestNumber();

  Options options_;
  QTcpSocket socket_;
  TCPCommon::FrameCutter cutter_;
  QTimer retryTimer_, repeatTimer_, logTimer_, handshakeTimer_;
  QString token_, nonce_, harnwickNonce_;  // while the link is proved
  void inform(const QString& text, const QString& caption = QStringLiteral("Dismiss")) { Q_EMIT notice(caption, text); }

  bool connected_ = false, started_ = false, firstConnect_ = true, decoderPresent_ = false;
  bool compacting_ = false;
  bool buffersSized_ = false;  // on the first data of a connection
  // The front QSO waits for the compaction: before its send (held) or for its acknowledgement (sent).
  bool held_ = false, sentDuringCompaction_ = false;
  QString pendingCommand_, pendingParameters_;
  int requestNumber_ = 0;
  std::deque<QString> qsos_;  // the front one is in flight while logTimer_ runs
  Common::RepeatCount refusals_;  // by listener and reason
};
