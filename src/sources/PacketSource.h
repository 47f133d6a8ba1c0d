#pragma once

#include "intake/SpotQueueEntry.h"
#include "intake/SpotSource.h"
#include "sources/ClusterHost.h"
#include "sources/LineIntake.h"
#include "sources/ReceivePane.h"
#include "sources/SolarReport.h"
#include "sources/TNCComm.h"
#include "sources/TNCModule.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>

class ClusterSources;
struct TelnetParseRecord;

// The packet cluster source: a DX cluster node reached over the radio through
// a TNC on a serial port. There is no protocol of its own: the source writes
// the TNC model's commands to the port and infers the link from the TNC's
// connect and disconnect messages in the text that comes back. It retries an
// attempt each minute, keeps an idle link alive, sends the packet command
// once the link is up, and turns the node's lines into spots (network: the
// node's callsign), solar reports and talk alerts. The window (PacketUI)
// shows its receive pane and caption and calls the operator's commands here.
// Arriving text is handled at once, also while a dequeue runs; only a full
// spot queue holds it back, in the port's buffer.
class PacketSource : public QObject, public SpotSource {
  Q_OBJECT

 public:
  static constexpr int kSourceIndex = SourceIndex::kPacket;  // the packet source's lamp and hide box
  enum ConnectionState : std::int16_t {
    PacketUnknown = 0,
    PacketDisconnecting = 1,
    PacketDisconnected = 2,
    PacketConnecting = 3,
    PacketConnected = 4,
  };
  static constexpr int kMinuteMs = 60000;
  static constexpr int kPacketCmdDelayMs = 5000;
  static constexpr std::int16_t kKeepAliveMinutes = 5;
  static constexpr std::int16_t kBackOffMinutes = 60;
  // Lines of a transmitted file go out one at a time, this far apart.
  static constexpr int kFileLineIntervalMs = 250;
  static constexpr qint64 kMaxTransmitFile = 1024 * 1024;
  static constexpr std::uint32_t kDefaultColours[6] = {16777215, 0, 65280, 16711935, 16711680, 255};

  explicit PacketSource(ClusterSources& sources, QObject* parent = nullptr);
  ~PacketSource() override;

  TNCComm& Port() { return port_; }
  TNCModule& Models() { return models_; }
  ReceivePane& Pane() { return pane_; }

  std::int16_t State() const { return state_; }
  static QString StateName(std::int16_t state);
  QString ConnectionStateName() const { return StateName(state_); }
  bool ClusterReady() const { return clusterReady_; }
  SourceLamp Lamp() const { return lamp_; }
  bool ConnectVisible() const { return connectVisible_; }
  bool DisconnectVisible() const { return disconnectVisible_; }
  std::int16_t ConnectTickTarget() const { return tickTarget_; }
  bool KeepAliveActive() const { return keepAliveTimer_.isActive(); }
  bool DisconnectTimerActive() const { return disconnectTimer_.isActive(); }
  bool PacketCmdPending() const { return packetCmdTimer_.isActive(); }
  QString Caption() const { return caption_; }

  // Start-up: the port settings and the model list; the enable box then opens the port.
  void Initialize();
  // Shutdown: the chosen model saved and the port closed.
  void Terminate();
  // The window's load: state unknown, lamp red, Connect shown, the connect timer running.
  void Load();

  // The operator's Connect and Disconnect: a disconnect holds the link down,
  // the automatic connection waiting for the next Connect (or the source
  // enabled again); OperatorConnect is a macro's connect to a callsign.
  void ConnectCmd_Click();
  void DisconnectCmd_Click();
  void OperatorConnect(const QString& callsign);
  // Starts an attempt: the port reopened, the TNC's initialisation and connect commands written.
  void MakeConnection(const QString& callsign);
  // Log-off, the TNC's disconnect and terminal-mode commands; the link counts as down
  // at the TNC's disconnect message or a minute later.
  void ClearConnection();
  void ConnectionCleared();
  void PortLost(const QString& why);
  // The main window's clock: connects when the source is on, set to connect, and down.
  void AutoConnect();

  // The port's arrival: one turn of reading; the next turn follows while the port holds more.
  void HandleIncomingChar();
  // One chunk of text from the TNC (the message generator's).
  void ProcessIncoming(const QString& data);
  bool DataWaiting() const { return intake_.Waiting(); }

  // Echoes the text and writes it with CR, stripped of control characters;
  // false (nothing shown or written) while the source is off.
  bool Transmit(const QString& text);
  // Sends a file's lines as typed lines, one every kFileLineIntervalMs;
  // false when one is already going out or the file cannot be read (told in a message box).
  bool TransmitFile(const QString& path);
  bool TransmitInProgress() const { return !fileLines_.isEmpty(); }
  // A double-clicked line: a message number is read, a spot is tuned; nothing else.
  void ActOnClickedLine(const QString& line);
  void UpdateCaption();

  // The receive pane's colour slots (section PacketDisplay, PaneColor0..5).
  void LoadDisplayColors();
  std::uint32_t GetReceivePaneColor(int slot) const;
  void UpdateDisplayColor(int slot, std::uint32_t colour);
  void ResetDisplayColors();

  // As a spot source: named by its caption and the node's callsign; an outgoing spot is a transmitted line.
  int sourceIndex() const override { return kSourceIndex; }
  SourceName sourceName() const override;
  void resumeIncoming() override;
  SpotSendResult sendSpot(const QString& line) override;

  // The timers' ticks, public so the supervision can be driven without waiting minutes.
  void ConnectTimer_Timer();
  void DisconnectTimer_Timer();
  void KeepAliveTimer_Timer();
  void PacketCmdTimer_Timer();

 Q_SIGNALS:
  void lampChanged(SourceLamp lamp);
  void buttonsChanged(bool connectVisible, bool disconnectVisible);
  void captionChanged(const QString& caption);
  void spotReceived(const SpotQueueEntry& spot);
  void solarReported(const SolarReport& report);
  void talkAlert();
  // The window shown (the source turned on, a talk alert, the hide box cleared) or hidden.
  void showRequested();
  void hideRequested();
  // The source turned off: the window saves its placement and hides.
  void closeRequested();
  // The TNC models were listed again (Models().Names(), the chosen one Models().Model()).
  void modelsListed();
  void qsyRequested(const QString& freqText, const QString& mode, const QString& callsign);

 private:
  QString opt(const QString& control) const;
  bool checked(const QString& control) const;
  void installHandlers();
  void enabledChanged();
  void hiddenChanged();
  void setLamp(SourceLamp lamp);
  void setButtons(bool connectVisible, bool disconnectVisible);
  void setState(std::int16_t state);
  void writeCommand(std::int16_t slot, const QString& tail = {});
  void linkUp();
  void recognise(const QString& upperLine);
  void handleLine(QString line);
  void takeTurn(const LineIntake::Read& read);
  void answerPrompt(const QString& line);
  void greeting(const TelnetParseRecord& rec);
  void classify(const QString& line, TelnetParseRecord& rec);
  void talkTo(const TelnetParseRecord& rec);
  void show(const QString& line, std::int16_t slot, bool hiddenWhenMsgsOnly);
  void note(const QString& text);
  void connectToNode();
  void portRefused();
  void tellNotReopened();
  void reportOverflow(const ClusterLineFramer::Result& r);
  void setSourceHidden(bool hidden);
  void sendNextFileLine();

  ClusterSources& sources_;
  TNCComm port_;
  TNCModule models_;
  ReceivePane pane_;
  LineIntake intake_{ClusterLineFramer::Controls::Mark};
  QTimer nextTurn_;
  bool full_ = false;  // held by a full spot queue
  QTimer connectTimer_;
  QTimer disconnectTimer_;
  QTimer keepAliveTimer_;
  QTimer packetCmdTimer_;
  QTimer fileTimer_;
  QStringList fileLines_;
  std::array<std::uint32_t, 6> colours_{};

  std::int16_t state_ = PacketUnknown;
  bool clusterReady_ = false;
  bool userAnswered_ = false;
  bool passwordAnswered_ = false;
  std::int16_t tickCount_ = 0;
  std::int16_t tickTarget_ = 1;
  std::int16_t keepAliveCountdown_ = 0;
  SourceLamp lamp_ = SourceLamp::Disconnected;
  bool connectVisible_ = true;
  bool disconnectVisible_ = false;
  bool enabling_ = false;
  // The operator disconnected, or an attempt's port could not be opened.
  bool held_ = false;
  QString caption_;
};
