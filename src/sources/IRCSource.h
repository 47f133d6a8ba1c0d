#pragma once

#include "common/RepeatCount.h"
#include "intake/SpotQueueEntry.h"
#include "intake/SpotSource.h"
#include "sources/ClusterHost.h"
#include "sources/LineIntake.h"
#include "sources/ReceivePane.h"
#include "sources/SolarReport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <cstdint>

class OptionsModel;

// The IRC spot source: one connection to an IRC server, the login and the
// channel's join, a 10-second supervision (automatic connection, closing an
// attempt that makes no progress, keep-alive), the line handler that turns
// the spotting robots' channel lines into spots and solar reports, and the
// lines the operator sends. Its window (IRCUI) shows the receive pane.
// Arriving text waits while a dequeue runs or is due, and while the queue has no room.
class IRCSource : public QObject, public SpotSource {
  Q_OBJECT

 public:
  static constexpr int kLinkTickMs = 10000;
  static constexpr std::int16_t kKeepAliveTicks = 30;
  static constexpr quint16 kDefaultPort = 6667;
  static constexpr int kTypedLinePaceMs = 1000;
  static constexpr int kMaxFileBytes = 1 << 20;
  static constexpr std::uint32_t kDefaultColours[6] = {16777215, 0, 16711680, 255, 32768, 16711935};

  IRCSource(OptionsModel& options, ClusterHost& host, QObject* parent = nullptr);
  ~IRCSource() override;

  void Load();
  void ConnectCmd_Click();
  void DisconnectCmd_click();
  void MakeConnection();
  void LinkTimer_Timer();
  // One turn of reading; the one-shot timer starts the next while the socket holds more.
  void HandleIncomingData();
  void StartIncomingDataTimer() { incomingDataTimer_.start(); }
  bool DataWaiting() const { return waiting_ || intake_.Waiting(); }
  void UpdateCaption();

  // A line as it stands (a macro's result): echoed and sent when connected and enabled.
  bool Transmit(const QString& text);
  // What the outgoing spots write (a CTCP line to the robot); the failure's description, or empty.
  QString Send(const QString& text);
  enum class TypedResult { Sent, NotConnected, NothingToSend };
  // Enter in the transmit pane: a channel or private message, a raw command or a CTCP request.
  TypedResult SendTyped(const QString& text, bool privateOn, const QString& privateDest);
  // The lines of a file, each sent as Enter would send it, one every kTypedLinePaceMs.
  bool TransmitFile(const QString& path, bool privateOn, const QString& privateDest);
  int QueuedLines() const { return int(paced_.size()); }

  std::int16_t WinsockState() const;
  bool JoinPending() const { return joinPending_; }
  bool Joined() const { return joined_; }
  SourceLamp Lamp() const { return lamp_; }
  bool ConnectVisible() const { return connectVisible_; }
  bool LinkTimerActive() const { return linkTimer_.isActive(); }
  QString Caption() const { return caption_; }
  ReceivePane& Pane() { return pane_; }
  std::uint32_t Colour(int slot) const;
  void SetColour(int slot, std::uint32_t colour);
  // The receive pane's colours as stored (section IRCDisplay), the defaults where none is.
  void LoadDisplayColors();
  // The pane takes a received line's IRC colour codes as colours.
  void AppendColorLine(const QString& line, std::uint32_t defaultColour);

  // As a spot source: an outgoing spot goes to the robot as a CTCP line, and
  // without a robot there is no one to take it.
  int sourceIndex() const override { return SourceIndex::kIRC; }
  SourceName sourceName() const override;
  void resumeIncoming() override;
  QString spotRefusal() const override;
  SpotSendResult sendSpot(const QString& line) override;

 Q_SIGNALS:
  void lampChanged(SourceLamp lamp);
  void connectVisibleChanged(bool visible);
  void captionChanged(const QString& caption);
  void spotReceived(const SpotQueueEntry& spot);
  void solarReported(const SolarReport& report);
  void talkAlert();
  void hideRequested();

 private:
  QString opt(const char* control) const;
  bool enabled() const;
  void setLamp(SourceLamp lamp);
  void setConnectVisible(bool visible);
  void connectToIRC();
  void closeSocket();
  void onConnected();
  void onDisconnected();
  void onError(QAbstractSocket::SocketError error);
  void onReadyRead();
  bool holdBack();
  void handleLine(const QString& line);
  void tellMalformed(const QString& line, int step);
  bool sendLine(const QString& text, bool record);
  void show(const QString& text, int slot, bool colourCodes);
  void sendNextPaced();
  QString nowText(const QString& separator) const;

  OptionsModel& options_;
  ClusterHost& host_;
  QTcpSocket socket_;
  QTimer linkTimer_;
  QTimer incomingDataTimer_;
  QTimer paceTimer_;
  ReceivePane pane_;
  LineIntake intake_{ClusterLineFramer::Controls::Keep};
  std::array<std::uint32_t, 6> colours_{};
  QStringList paced_;

  bool joinPending_ = false;
  bool joined_ = false;
  std::int16_t lastLinkState_ = 0;
  std::int16_t keepAliveCount_ = 0;
  SourceLamp lamp_ = SourceLamp::Disconnected;
  bool connectVisible_ = true;
  bool closingByUs_ = false;
  bool peerClosed_ = false;
  bool failed_ = false;
  bool handling_ = false;
  bool waiting_ = false;  // held back while a dequeue ran
  bool hostMissing_ = false;       // told once; no attempt until the host is set
  bool portIllegal_ = false;       // the same for a host text whose port is no port
  bool operatorDisconnected_ = false;  // no automatic connection until the next Connect
  QString caption_;
  Common::RepeatCount malformed_;  // lines skipped, by server
};
