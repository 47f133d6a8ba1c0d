#pragma once

#include "common/OutsideListener.h"
#include "common/RepeatCount.h"
#include "bridgelink/BridgeSpot.h"
#include "bridgelink/TCPCommon.h"
#include "intake/SpotSource.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <deque>
#include <memory>
#include <vector>

class QTcpServer;

// Harnwick's end of the bridge link: listens on the loopback address only,
// serves one Brindle at a time, and takes a connection only once it has
// proved it holds this run's token (BridgeLinkHandshake.h), having proved
// the same of itself first. Brindle's commands are cut from the stream
// by the frame library, each delivered once and in order, and carried out
// here or told as typed signals; lookups, clears and logged QSOs are
// acknowledged at once and handed on afterwards, each only when it differs
// from the last one handed on. Commands are carried out a bounded number a
// turn; a spot waits (and every command behind it) while a dequeue pass runs
// or the spot queue has no room, and Brindle's further data waits in the
// socket, so a burst of decodes waits in Brindle's buffers instead of being lost.
class BridgeLinkServer : public QObject, public SpotSource {
  Q_OBJECT

 public:
  static constexpr int kClients = 16;
  static constexpr int kPortOffset = 3;
  // Commands waiting to be carried out; beyond this the socket is left unread.
  static constexpr size_t kMaxPending = 4096;
  // Commands carried out in one turn of the event loop.
  static constexpr int kDispatchPerTurn = 128;
  // Send and receive buffers of Brindle's connection.
  static constexpr int kBufferBytes = 65536;
  // Connections waiting to prove themselves: how many, how long each, and how much each may send.
  static constexpr size_t kMaxCandidates = 8;
  static constexpr int kProofWaitMs = 3000;
  static constexpr qsizetype kCandidateBytes = 4096;

  struct DecoderClient {
    bool Valid = false;
    QString DecodeBand, DecodeMode, MyCall;
    double DecodeFreq = 0;  // kHz
  };

  explicit BridgeLinkServer(QString token, QObject* parent = nullptr);
  ~BridgeLinkServer() override;

  // Listens on 127.0.0.1 at the base port plus 3; false with the status line's text.
  bool Listen(quint16 basePort, QString* status);
  // After a failed Listen: the port is another program's (rather than not to be had at all).
  bool PortInUse() const;
  bool Listening() const;
  quint16 Port() const;
  bool Connected() const { return socket_ && authenticated_; }
  void Close();
  // The program shuts down: a link that ends from now on is expected, no loss.
  void ShuttingDown() { shuttingDown_ = true; }
  // Brindle was told to stop: the end of the present link is expected, no loss.
  void ExpectLinkEnd() { linkEndExpected_ = Connected(); }

  // Commands to Brindle.
  void SendAck(const QString& word);
  void ConfigureClient(int client, const QString& callsign, const QString& mode, const QString& grid);
  void SetCallsignColour(int client, const QString& callsign, qint32 foreground, qint32 background);
  void SwitchConfiguration(int client, const QString& name);
  // The colours of a callsign to every instance decoding on its band (and mode, when given).
  void SendCallsignColours(const QString& callsign, const QString& band, const QString& mode, qint32 foreground,
                           qint32 background);

  // As a spot source: the bridge to WSJT-X, which takes no outgoing spots.
  int sourceIndex() const override { return SourceIndex::kBridge; }
  SourceName sourceName() const override { return {QStringLiteral("WSJT-X"), {}}; }
  void resumeIncoming() override;
  bool dequeueInProgress() const override { return dispatching_; }
  SpotSendResult sendSpot(const QString&) override { return {}; }
  size_t PendingCommands() const { return pending_.size(); }

  const std::array<DecoderClient, kClients>& Clients() const { return clients_; }
  int ActiveClientCount() const { return activeCount_; }
  int LocalInstanceClient() const { return localInstance_; }

 Q_SIGNALS:
  void statusReported(int status);  // Brindle's hnwstat: 0 fatal, 1 started, 2 no decoder, 3 decoder present
  void spotReceived(const BridgeSpot& spot);
  void lookupRequested(const QString& prefix, const QString& callsign, bool ignorable, const QString& grid);
  void logFilterClearRequested();
  void qsoToLog(const QString& adif);
  void clientFrequencyChanged(int client, double kHz);
  void clientsChanged();
  // Brindle proved itself and is the link now.
  void linked();
  // An authenticated link ended: the peer closed, failed, or a send found it gone.
  void linkLost(const QString& message);
  OUTSIDE_LISTENER void peerRefused(const QString& why);  // for the tests; the refusal is logged

 private:
  struct Candidate {
    QTcpSocket* socket = nullptr;
    TCPCommon::FrameCutter cutter;
    QString brindleNonce, harnwickNonce;
    QTimer* deadline = nullptr;
  };

  void accept();
  std::unique_ptr<Candidate> takeCandidate(QTcpSocket* socket);
  void readCandidate(QTcpSocket* socket);
  void link(QTcpSocket* socket, std::vector<TCPCommon::ParsedMessage> following);
  void readSocket();
  void dispatch();
  bool spotMustWait(const TCPCommon::ParsedMessage& message) const;
  void handle(const TCPCommon::ParsedMessage& message);
  void handleClientCommand(const QString& command, const std::vector<QString>& fields);
  void tellIgnored(const QString& command, const QString& client);
  void handOn(const QString& command, const QString& parameters);
  void refuse(QTcpSocket* socket, const QString& why);
  void lost(const QString& message);
  void send(const QString& command, const QString& parameters);
  static int leadingInt(const QString& text);

  QString token_;
  QTcpServer* server_;
  QPointer<QTcpSocket> socket_;
  std::vector<std::unique_ptr<Candidate>> candidates_;
  bool authenticated_ = false;
  TCPCommon::FrameCutter cutter_;
  std::deque<TCPCommon::ParsedMessage> pending_;
  QTimer dispatchTimer_;
  bool holding_ = false;
  bool dispatching_ = false;
  bool shuttingDown_ = false;
  bool linkEndExpected_ = false;
  bool spotWaiting_ = false;  // for the dequeue to make room
  std::array<DecoderClient, kClients> clients_{};
  int activeCount_ = 0, localInstance_ = -1;
  QString lastLookup_, lastClear_, lastLog_;
  Common::RepeatCount refusals_;  // by peer and reason
};
