#pragma once

#include "intake/SpotQueueEntry.h"
#include "intake/SpotSource.h"
#include "sources/ClusterHost.h"
#include "sources/LineIntake.h"
#include "sources/ReceivePane.h"
#include "sources/SolarReport.h"
#include "sources/TelnetModule.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>

class ClusterSources;
struct TelnetParseRecord;

// One telnet cluster source: its connection to a node, the login, the link
// supervision (a 60-second tick with keep-alive, time-outs and automatic
// reconnection), the line handler that turns the node's lines into spots and
// solar reports, and what is sent to the node. The window (ClusterUI) shows
// its receive pane and caption and calls the operator's commands here.
class ClusterSource : public QObject, public SpotSource {
  Q_OBJECT

 public:
  static constexpr int kLinkTickMs = 60000;
  static constexpr int kConnectTimeoutMs = 30000;
  static constexpr std::int16_t kLoginTicks = 5;
  static constexpr std::int16_t kKeepAliveTicks = 30;
  // A node that closes the link sooner than this after the login is told of once in the pane.
  static constexpr int kShortSessionSeconds = 3 * kLinkTickMs / 1000;
  // The node's log-off command: a line of its own, as the node ends a line only at LF.
  static constexpr const char* kGoodbye = "bye";

  enum class TransmitResult { Sent, NotConnected, NotEnabled };

  ClusterSource(ClusterSources& module, std::int16_t index, QObject* parent = nullptr);
  ~ClusterSource() override;

  std::int16_t ClusterIndex() const { return index_; }
  std::int16_t LinkState() const { return linkState_; }
  std::int16_t LinkTickCount() const { return tickCount_; }
  std::int16_t LinkTickLimit() const { return tickLimit_; }
  const QString& NodeCallsign() const { return nodeCallsign_; }
  bool LinkTimerActive() const { return linkTimer_.isActive(); }
  SourceLamp Lamp() const { return lamp_; }
  bool ConnectVisible() const { return connectVisible_; }
  std::int16_t WinsockState() const;
  qint64 BytesAvailable() const { return socket_.bytesAvailable(); }
  ReceivePane& Pane() { return pane_; }
  QString Caption() const;

  // The window's load: link down, lamp red, Connect shown, timers off.
  void Load();
  // The Connect button (a refused connect is then told in a message box) and the automatic connect.
  void ConnectCmd_Click();
  void DoConnect();
  // The operator's disconnect: the goodbye, the socket closed, and no supervision until the next connect.
  void DisconnectCmd_Click();
  void ConnectionTerminated();
  // Echoes the text into the receive pane and sends each of its lines with CR LF.
  TransmitResult Transmit(const QString& theData, bool removeSlashedZero = false);
  // One turn of reading; the one-shot timer starts the next while the socket holds more.
  void StartIncomingDataTimer();
  void HandleIncomingData();
  // Text read but waiting for room in the spot queue, or held back while a dequeue ran.
  bool DataWaiting() const { return waiting_ || intake_.Waiting(); }
  void UpdateCaption();
  // A double-clicked line of the receive pane: a message number is read, a spot is tuned; nothing else.
  void ActOnClickedLine(const QString& line);

  // Lines for the login and commands: each line of the text (ended by CR, LF
  // or CR LF) goes out as a line of its own, ended by CR LF. A line sent
  // without a record (the password) never reaches the log.
  bool SendLine(const QString& text, bool record);
  // The goodbye a node acts on, "bye" as a line of its own, echoed in the pane;
  // false when the link is not up.
  bool SayGoodbye();
  // The socket closed by the node, or never open.
  bool Closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  // Closes the socket after the goodbye, without telling the window of a lost link.
  void EndLink();

  // The link timer's tick, public so supervision can be driven without waiting a minute.
  void LinkTimer_Timer();

  // As a spot source: named by its caption and host; an outgoing spot is a transmitted line.
  int sourceIndex() const override { return index_; }
  SourceName sourceName() const override;
  void resumeIncoming() override;
  SpotSendResult sendSpot(const QString& line) override;

 Q_SIGNALS:
  void lampChanged(SourceLamp lamp);
  void connectVisibleChanged(bool visible);
  void captionChanged(const QString& caption);
  void spotReceived(const SpotQueueEntry& spot);
  void solarReported(const SolarReport& report);
  void talkAlert();
  void hideRequested();
  void showRequested();
  void qsyRequested(const QString& freqText, const QString& mode, const QString& callsign);

 private:
  QString opt(const char* control) const;
  bool checked(const char* control) const;
  bool autoConnect() const;
  void setLamp(SourceLamp lamp);
  void setConnectVisible(bool visible);
  void setLinkState(std::int16_t state, const char* name);
  void MakeConnection();
  void closeSocket();
  void onConnected();
  void onDisconnected();
  void onError(QAbstractSocket::SocketError error);
  void onConnectTimeout();
  void tellShortSession();
  bool shortSession() const;
  // `source` names what reported the error: the socket, or the program's own connect timer.
  void socketFailed(int number, const QString& description, const QString& source);
  void onReadyRead();
  void reportFraming(const ClusterLineFramer::Result& r);
  void handleLine(QString line);
  void loggedInTest(const TelnetParseRecord& rec);
  void classify(const QString& line, TelnetParseRecord& rec);
  void backToLoggedIn();
  void show(const QString& line, std::int16_t slot, bool hiddenWhenMsgsOnly);
  void raiseTalkAlert();
  void setSourceHidden(bool hidden);
  void appendError(const QString& text);
  QString nowText(const QString& separator) const;

  ClusterSources& module_;
  const std::int16_t index_;
  QTcpSocket socket_;
  QTimer linkTimer_;
  QTimer incomingDataTimer_;
  QTimer connectTimer_;
  ReceivePane pane_;
  LineIntake intake_{ClusterLineFramer::Controls::Drop};

  std::int16_t linkState_ = TelnetModule::LinkDisconnected;
  std::int16_t tickCount_ = 0;
  std::int16_t tickLimit_ = kLoginTicks;
  bool userConnectPending_ = false;
  QString nodeCallsign_;
  SourceLamp lamp_ = SourceLamp::Disconnected;
  bool connectVisible_ = true;
  bool closingByUs_ = false;
  bool peerClosed_ = false;
  bool failed_ = false;
  bool handling_ = false;
  bool waiting_ = false;  // held back while a dequeue ran
  double loginTime_ = 0;  // UTC date value of the login sent; 0 before any
  bool shortSessionTold_ = false;
  bool saidGoodbye_ = false;  // the node's close is then the answer
  QString caption_;
};
