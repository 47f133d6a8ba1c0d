/*
 * Runs a DX cluster link through a TNC on a serial port, with the link's state inferred from the
 * text that comes back. Commands go out through port_. Arriving bytes pass through intake_, which
 * cuts them into lines for handleLine to answer, match against the TNC's messages, parse, and turn
 * into signals and pane text. state_, the visible buttons and held_ together decide whether an
 * automatic attempt may start, and the minute timers retry attempts, finish disconnects and keep
 * the link alive. Initialize must run before the option changes have any effect here, since it
 * installs their handlers.
 */
#include "sources/PacketSource.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/SpotLineTokenizer.h"
#include "intake/SpotTimeTokens.h"
#include "platform/AnsiCodec.h"
#include "sources/ClusterLineParser.h"
#include "sources/ClusterSources.h"
#include "sources/TelnetModule.h"

#include <QFile>
#include <QRegularExpression>

#include <utility>

using Category = ClusterLineParser::Category;

namespace {

const QString kCallsign = QStringLiteral("PacketCallsign");
const QString kEnabled = QStringLiteral("PacketEnabled");
const QString kAutoConnect = QStringLiteral("PacketAutoConnect");
const QString kKeepAlive = QStringLiteral("PacketKeepAliveCheck");
const QString kHidden = QStringLiteral("SourceHidden(4)");
// A section of the saved settings, not a control of the options model: it holds the pane's colours
// and the directory of the last transmitted file.
const QString kDisplay = QStringLiteral("PacketDisplay");
const QString kCR = QStringLiteral("\r");

// Indexes into the six pane colours for text that starts here: the operator's echoed lines and the
// source's own notes. The slot of a received line comes from ClusterLineParser::DisplayOf instead.
constexpr std::int16_t kTransmittedSlot = 4;
constexpr std::int16_t kErrorSlot = 5;

}  // namespace

// Wires the timers and the port but starts nothing: Load starts the connect timer, and the others
// start as the link or a file needs them. The default colours stand until Initialize reads the
// saved ones.
PacketSource::PacketSource(ClusterSources& sources, QObject* parent)
    : QObject(parent), sources_(sources), port_(ClusterSources::App()), models_(ClusterSources::App(), sources.Options()) {
  for (int slot = 0; slot < 6; ++slot) colours_[slot] = kDefaultColours[slot];
  for (QTimer* t : {&connectTimer_, &disconnectTimer_, &keepAliveTimer_}) t->setInterval(kMinuteMs);
  // A repeating timer used for one shot: its handler stops it before writing the command.
  packetCmdTimer_.setInterval(kPacketCmdDelayMs);
  fileTimer_.setInterval(kFileLineIntervalMs);
  // Single shot, because sendNextFileLine starts it again after a line while more remain.
  fileTimer_.setSingleShot(true);
  connect(&connectTimer_, &QTimer::timeout, this, &PacketSource::ConnectTimer_Timer);
  connect(&disconnectTimer_, &QTimer::timeout, this, &PacketSource::DisconnectTimer_Timer);
  connect(&keepAliveTimer_, &QTimer::timeout, this, &PacketSource::KeepAliveTimer_Timer);
  connect(&packetCmdTimer_, &QTimer::timeout, this, &PacketSource::PacketCmdTimer_Timer);
  connect(&fileTimer_, &QTimer::timeout, this, &PacketSource::sendNextFileLine);
  connect(&port_, &TNCComm::received, this, &PacketSource::HandleIncomingChar);
  connect(&port_, &TNCComm::lost, this, &PacketSource::PortLost);
  nextTurn_.setSingleShot(true);
  // A zero interval fires when control is back in the event loop, so a long run of received text
  // is handled in turns and the window and the other timers get theirs in between.
  nextTurn_.setInterval(0);
  connect(&nextTurn_, &QTimer::timeout, this, &PacketSource::HandleIncomingChar);
}

PacketSource::~PacketSource() = default;

// Options are read from the model at the moment of use and not copied here, so a changed callsign
// or command counts from the next use on.
QString PacketSource::opt(const QString& control) const { return sources_.Options().value(control); }
bool PacketSource::checked(const QString& control) const { return sources_.Options().checked(control); }

QString PacketSource::StateName(std::int16_t state) {
  switch (state) {
    case PacketDisconnecting: return QStringLiteral("Disconnecting");
    case PacketDisconnected: return QStringLiteral("Disconnected");
    case PacketConnecting: return QStringLiteral("Connecting");
    case PacketConnected: return QStringLiteral("Connected");
    default: return QStringLiteral("Unknown");
  }
}

// ---- Start-up and shutdown ----------------------------------------------------------

void PacketSource::Initialize() {
  Common::Trap("PacketDisplayModule.Initialize", [&] {
    port_.InitializePort();
    LoadDisplayColors();  // for the configuration window's swatches too, before the window first opens
    models_.Initialize();
    models_.LoadModels();
    Q_EMIT modelsListed();
    // Installed last, so that a change of the enable box finds the model list already loaded.
    installHandlers();
  });
}

void PacketSource::Terminate() {
  Common::Trap("TNCModule.Terminate", [&] {
    models_.Terminate();
    port_.ClosePort();
  });
}

void PacketSource::installHandlers() {
  OptionsModel& o = sources_.Options();
  o.onChange(kEnabled, [this] { enabledChanged(); });
  o.onChange(kHidden, [this] { hiddenChanged(); });
  o.onChange(kKeepAlive, [this] {
    if (checked(kKeepAlive)) keepAliveTimer_.start();
    else keepAliveTimer_.stop();
  });
}

// The enable box: on opens the port (and is cleared again when it cannot), reads the
// chosen model and offers the automatic connection; off ends the link and closes the port.
void PacketSource::enabledChanged() {
  // Clearing the box below calls this handler again from inside itself; without the flag that call
  // would run the whole switch-off for a port that never opened.
  if (enabling_) return;
  Common::Trap("Config.PacketEnabled_Click", [&] {
    Common::DebugLog(QStringLiteral("Config.PacketEnabled_Click, PacketEnabled.Value = ") +
                     (checked(kEnabled) ? QStringLiteral("True") : QStringLiteral("False")));
    if (checked(kEnabled)) {
      held_ = false;  // enabled again: the automatic connection offered anew
      port_.OpenPort();
      // The box is cleared again and the rest skipped, so SourceEnabled is not told of a source
      // that has no port.
      if (!port_.PortOpened()) {
        enabling_ = true;
        sources_.Options().setChecked(kEnabled, false);
        enabling_ = false;
        return;
      }
      Q_EMIT showRequested();
      models_.LoadModels();
      Q_EMIT modelsListed();
      models_.LoadModelParameters();
      AutoConnect();
      sources_.SourceEnabled(kSourceIndex, true);
      return;
    }
    sources_.SourceEnabled(kSourceIndex, false);
    // The log-off commands have to go out before ClosePort below. They reach the port although the
    // box is already off, because ClearConnection writes to it directly and not through Transmit,
    // which refuses when the source is off.
    ClearConnection();
    UpdateCaption();
    // ClearConnection has just hidden both buttons; Connect is shown again at once and does not
    // wait for the disconnect to be confirmed.
    setButtons(true, false);
    Q_EMIT closeRequested();
    port_.ClosePort();
    sources_.SetSourceHiddenGuarded(kSourceIndex, false);
  });
}

// Clearing the box shows the window in any state, but setting it hides the window only while the
// lamp shows a connection, so that a failing attempt stays in view.
void PacketSource::hiddenChanged() {
  if (ClusterModule::IgnoreSourceHiddenClick(kSourceIndex)) return;
  if (!checked(kHidden)) Q_EMIT showRequested();
  else if (lamp_ == SourceLamp::Connected) Q_EMIT hideRequested();
}

void PacketSource::Load() {
  Common::DebugLog(QStringLiteral("PacketUI.Form_Load"));
  connectTimer_.start();
  tickCount_ = 0;
  // With a target of 1 the first tick, a minute from now, already checks for an attempt to repeat.
  tickTarget_ = 1;
  state_ = PacketUnknown;
  clusterReady_ = false;
  setLamp(SourceLamp::Disconnected);
  setButtons(true, false);
  intake_.Clear();
  // Until the node's greeting, its login and password prompts wait for the
  // answer on their own line, without a line end; they may come in the same
  // chunk as the TNC's connect message.
  intake_.SetLoginPrompts(true);
  UpdateCaption();
  disconnectTimer_.stop();
  keepAliveTimer_.stop();
  packetCmdTimer_.stop();
}

// ---- Lamp, buttons, state -------------------------------------------------------------

void PacketSource::setLamp(SourceLamp lamp) {
  lamp_ = lamp;
  Q_EMIT lampChanged(lamp);
}

void PacketSource::setButtons(bool connectVisible, bool disconnectVisible) {
  connectVisible_ = connectVisible;
  disconnectVisible_ = disconnectVisible;
  Q_EMIT buttonsChanged(connectVisible, disconnectVisible);
}

// Changes the state together with the caption that names it. Code that sets state_ directly has to
// see to the caption itself, as linkUp does once the lamp is set.
void PacketSource::setState(std::int16_t state) {
  state_ = state;
  UpdateCaption();
}

void PacketSource::UpdateCaption() {
  Common::Trap("PacketUI.UpdateCaption", [&] {
    // The operator's caption names the window; without one its callsign, else what the window is.
    QString name = opt(QStringLiteral("PacketCaption")).trimmed();
    if (name.isEmpty()) name = opt(kCallsign).trimmed();
    if (name.isEmpty()) name = QStringLiteral("PacketCluster");
    caption_ = TelnetModule::WindowCaption(name, ConnectionStateName(), sources_.ErrorLogHasEntries());
    Q_EMIT captionChanged(caption_);
  });
}

void PacketSource::note(const QString& text) {
  pane_.AppendLine(text + QStringLiteral("\r\n"), GetReceivePaneColor(kErrorSlot), sources_.SlashedZero());
}

// ---- Writing to the TNC ---------------------------------------------------------------

// The model's commands go out as the model file has them, with the TNC's command prefix.
void PacketSource::writeCommand(std::int16_t slot, const QString& tail) { port_.WritePort(models_.TNCCommand(slot) + tail); }

// True means that the source is on and the text was handed to the port; the state of the link is
// not asked, so text typed before a connection goes to the TNC itself.
bool PacketSource::Transmit(const QString& text) {
  return Common::Trap("PacketUI.Transmit", false, [&] {
    Common::DebugLog(QStringLiteral("PacketUI.Transmit: ") + text);
    if (!checked(kEnabled)) return false;
    // The operator's text and what its codes expand to go out unchanged: a CR
    // inside starts the node's next command. Spots from outside arrive cleaned.
    const std::uint32_t colour = GetReceivePaneColor(kTransmittedSlot);
    for (QChar ch : text) pane_.Append(ch, colour, sources_.SlashedZero());
    pane_.AppendNewline();
    port_.WritePort(text + kCR);
    return true;
  });
}

bool PacketSource::TransmitFile(const QString& path) {
  return Common::Trap("PacketDisplayModule.TransmitFile", false, [&] {
    // fileLines_ is the mark of a running transfer, and the last line leaves it before it is sent.
    // A file of one line is therefore finished when this method returns, and the next may follow
    // at once.
    if (TransmitInProgress()) return false;
    Common::SaveSetting(ClusterSources::App(), kDisplay, QStringLiteral("TransmitFileDirectory"),
                        Common::ContainingDirectory(path));
    QFile f(path);
    // A file of exactly 1048576 bytes still passes; one byte more is refused with the same message
    // as a file that does not open.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxTransmitFile) {
      Common::ShowMessage(QStringLiteral("unable to open selected file"));
      return false;
    }
    QByteArray bytes = f.readAll();
    bytes.replace('\0', QByteArray());
    // CR LF stands first in the pattern so that it counts as one break; with CR first, each such
    // pair would add an empty line, which the node would get as a bare CR.
    QStringList lines = AnsiCodec::FromAnsi(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Drops the empty piece after the final line end: "a", CR LF, "b", CR LF splits into "a", "b"
    // and "", and two lines go out. Blank lines inside the file are kept. An empty file leaves no
    // lines, and the call still returns true.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    fileLines_ = lines;
    // The first line goes out now and the others 250 ms apart, so the last of 41 lines leaves
    // about ten seconds after the first.
    if (!fileLines_.isEmpty()) sendNextFileLine();
    return true;
  });
}

// One line of the file as if typed; the rest follow at the pace of the timer.
// A source turned off meanwhile ends the transfer.
void PacketSource::sendNextFileLine() {
  if (fileLines_.isEmpty()) return;
  if (!Transmit(fileLines_.takeFirst())) fileLines_.clear();
  if (!fileLines_.isEmpty()) fileTimer_.start();
}

// ---- The connection -------------------------------------------------------------------

void PacketSource::ConnectCmd_Click() {
  held_ = false;
  connectToNode();
}

void PacketSource::DisconnectCmd_Click() {
  // The operator's disconnect holds: the automatic connection waits for the next Connect.
  held_ = true;
  ClearConnection();
}

// Takes the callsign from the caller and not from the options, and lifts an earlier hold just as
// the Connect button does.
void PacketSource::OperatorConnect(const QString& callsign) {
  held_ = false;
  MakeConnection(callsign);
}

void PacketSource::connectToNode() {
  Common::Trap("PacketUI.ConnectCmd_Click", [&] {
    if (opt(kCallsign).trimmed().isEmpty()) {
      Common::ShowMessage(QStringLiteral("No callsign specified"));
      return;
    }
    MakeConnection(opt(kCallsign));
  });
}

// A lost port's retries, one a minute: the pane tells those the port's log
// tells, the first saying why the port does not open, so that a device gone
// for days does not fill the pane.
void PacketSource::tellNotReopened() {
  if (!port_.ReopenTold()) return;
  const qint64 n = port_.FailedReopens();
  // The first failure gives the port's own error text; later ones give the running count, so n =
  // 10 reads "10 attempts have failed since it was lost".
  if (n == 1)
    note(QStringLiteral("the TNC serial port cannot be opened (") + port_.LastOpenError() +
         QStringLiteral("); trying again in a minute"));
  else
    note(QStringLiteral("the TNC serial port still cannot be opened; ") + QString::number(n) +
         QStringLiteral(" attempts have failed since it was lost; trying again each minute"));
}

// A port not selected, in use or refused ends the attempt: its box told why,
// nothing is written, and the automatic connection waits for the operator's
// Connect or a new enabling, so that the box does not come back each second.
void PacketSource::portRefused() {
  held_ = true;
  setLamp(SourceLamp::Disconnected);
  setState(PacketDisconnected);
  setButtons(true, false);
  note(QStringLiteral("not connected: the TNC serial port is not open"));
}

// Starts an attempt and returns without waiting for the link: the state stays at Connecting until
// recognise finds the TNC's connect message. Until then ConnectTimer_Timer calls this again, so it
// must bear being run repeatedly in that state.
void PacketSource::MakeConnection(const QString& callsign) {
  const bool done = Common::Trap("PacketUI.MakeConnection", false, [&] {
    // Connecting again while connected would leave a working link with a red lamp.
    if (state_ == PacketConnected) {
      note(QStringLiteral("already connected to ") + opt(kCallsign).trimmed());
      return true;
    }
    setLamp(SourceLamp::Disconnected);
    if (callsign.isEmpty()) {
      Common::ShowMessage(QStringLiteral("no PacketCluster Callsign specfied"));
      return true;
    }
    setLamp(SourceLamp::Connecting);
    port_.OpenPort();  // reopened, so that a port changed meanwhile is the one used
    // A port that does not open is treated in two ways. One that was never lost ends the attempt
    // and sets the hold. One that was lost goes on into the Connecting state, so that the connect
    // timer keeps trying to open it.
    if (!port_.PortOpened() && !port_.PortLost()) {
      portRefused();
      return true;
    }
    if (port_.PortLost()) tellNotReopened();
    writeCommand(TNCModel::kInitCmd);
    writeCommand(TNCModel::kPacketConnectCmd, callsign + kCR + kCR);
    setState(PacketConnecting);
    intake_.SetLoginPrompts(true);
    // Hiding Connect also keeps AutoConnect from starting a second attempt over this one.
    setButtons(false, true);
    // An earlier disconnect may still have its minute running; its tick would call
    // ConnectionCleared and mark the new attempt as down.
    disconnectTimer_.stop();
    keepAliveCountdown_ = kKeepAliveMinutes;
    if (checked(kKeepAlive)) keepAliveTimer_.start();
    else keepAliveTimer_.stop();
    return true;
  });
  // An attempt that broke off in the middle must not leave the lamp at Connecting.
  if (!done) setLamp(SourceLamp::Disconnected);
}

void PacketSource::ClearConnection() {
  Common::Trap("PacketUI.ClearConnection", [&] {
    setLamp(SourceLamp::Disconnected);
    // The node's log-off goes first, while the link can still carry it; after the TNC's disconnect
    // command it would no longer reach the node.
    port_.WritePort(opt(QStringLiteral("PacketClusterByeCmd")) + kCR);
    writeCommand(TNCModel::kPacketDisconnectCmd, kCR + kCR);
    writeCommand(TNCModel::kTermCmd);
    setState(PacketDisconnecting);
    // Neither button is offered while the disconnect is pending. ConnectionCleared brings Connect
    // back, and until then AutoConnect holds off as well.
    setButtons(false, false);
    keepAliveTimer_.stop();
    // Covers a TNC that never sends its disconnect message: after a minute the link is taken as
    // down anyway.
    disconnectTimer_.start();
  });
}

// The port failed under an open link: shown in the pane and retried as after the TNC's disconnection.
void PacketSource::PortLost(const QString& why) {
  Common::Trap("PacketUI.PortLost", [&] {
    note(QStringLiteral("the TNC serial port was lost: ") + why);
    keepAliveTimer_.stop();
    // Without this a command waiting out its five seconds would be written although its link is
    // gone.
    packetCmdTimer_.stop();
    disconnectTimer_.stop();
    clusterReady_ = false;
    // Drops a half-received line, which would otherwise be joined to the first text after the port
    // is back.
    intake_.Clear();
    ConnectionCleared();
  });
}

// The common end of a link, reached from the TNC's disconnect message, from the disconnect timer
// and from a lost port. It does not dial: it makes Connect visible, which lets the next
// AutoConnect call start an attempt unless the operator's hold is set.
void PacketSource::ConnectionCleared() {
  Common::Trap("PacketUI.ConnectionCleared", [&] {
    intake_.SetLoginPrompts(true);
    setLamp(SourceLamp::Disconnected);
    setState(PacketDisconnected);
    setButtons(true, false);
    if (!checked(kAutoConnect)) return;
    tickCount_ = 0;
    connectTimer_.start();
    tickTarget_ = 1;
  });
}

void PacketSource::AutoConnect() {
  Common::Trap("PacketDisplayModule.AutoConnect", [&] {
    // connectVisible_ stands for an idle link here: it is false while connecting, connected or
    // disconnecting. held_ keeps the operator's disconnect, or a refused port, from being undone
    // by the clock.
    if (checked(kEnabled) && checked(kAutoConnect) && !opt(kCallsign).isEmpty() && connectVisible_ && !held_)
      connectToNode();
  });
}

void PacketSource::ConnectTimer_Timer() {
  Common::Trap("PacketUI.ConnectTimer_Timer", [&] {
    // Ticks come once a minute and are passed over until the target is reached. Target 1 acts on
    // the next tick; target 60 passes over 59 and acts on the 60th.
    if (++tickCount_ != tickTarget_) return;
    tickCount_ = 0;
    if (state_ == PacketConnecting) {
      // Leaves Connecting before the new try, so that a try that stops early, for instance on an
      // empty callsign, is not repeated at the next tick. A try that gets through sets Connecting
      // again.
      state_ = PacketUnknown;
      tickTarget_ = 1;
      MakeConnection(opt(kCallsign));
      return;
    }
    tickTarget_ = kBackOffMinutes;
  });
}

void PacketSource::DisconnectTimer_Timer() {
  disconnectTimer_.stop();
  ConnectionCleared();
}

void PacketSource::KeepAliveTimer_Timer() {
  Common::Trap("PacketUI.KeepAliveTimer_Timer", [&] {
    if (!checked(kKeepAlive)) {
      keepAliveTimer_.stop();
      return;
    }
    // Counting from 5, four ticks bring it down to 1 and pass; the fifth reaches 0, writes a bare
    // CR and sets 5 again, which makes one CR every five minutes. Other traffic does not reset the
    // count.
    if (--keepAliveCountdown_ > 0) return;
    port_.WritePort(kCR);
    keepAliveCountdown_ = kKeepAliveMinutes;
  });
}

void PacketSource::PacketCmdTimer_Timer() {
  Common::Trap("PacketUI.PacketCmdTimer_Timer", [&] {
    packetCmdTimer_.stop();
    port_.WritePort(opt(QStringLiteral("PacketCmd")) + kCR + kCR);
  });
}

// The TNC's own messages, looked for in the upper-cased line.
void PacketSource::recognise(const QString& upperLine) {
  // An empty message has to count as not found, because every string contains the empty string: a
  // model without a connect message would otherwise be connected by any line.
  const auto found = [&](std::int16_t slot) {
    const QString message = models_.TNCCommand(slot);
    return !message.isEmpty() && upperLine.contains(message);
  };
  // During an attempt just the connect message is looked for, so a disconnect message then changes
  // nothing and the connect timer repeats the attempt. Once the link is taken as down, neither
  // message is looked for.
  if (state_ == PacketConnecting) {
    if (found(TNCModel::kPacketConnectMsg)) linkUp();
  } else if (state_ != PacketDisconnected) {
    if (found(TNCModel::kPacketDisconnectMsg)) ConnectionCleared();
  }
}

void PacketSource::linkUp() {
  state_ = PacketConnected;
  Common::DebugLog(QStringLiteral("PacketUI.ProcessIncoming: ConnectionState = PacketConnecting, resetting ClusterReady"));
  clusterReady_ = false;
  // Each connection may answer one login and one password prompt, so both marks start afresh here.
  userAnswered_ = passwordAnswered_ = false;
  intake_.SetLoginPrompts(true);
  setLamp(SourceLamp::Connected);
  UpdateCaption();
  // Started, not sent: the command follows five seconds after the connect message. With a blank
  // command the timer stays off, as it would otherwise send two bare CRs.
  if (!opt(QStringLiteral("PacketCmd")).trimmed().isEmpty()) packetCmdTimer_.start();
  if (Common::GetBooleanSetting(ClusterSources::App(), QStringLiteral("Cluster"), QStringLiteral("SourceHidden4"),
                                QStringLiteral("0"))) {
    Q_EMIT hideRequested();
    sources_.SetSourceHiddenGuarded(kSourceIndex, true);
  }
}

// ---- Received text --------------------------------------------------------------------

void PacketSource::HandleIncomingChar() {
  Common::Trap("PacketUI.HandleIncomingChar", [&] {
    UpdateCaption();
    takeTurn([this](qint64 max) { return port_.ReadBytes(max); });
  });
}

// Takes text that did not come through the port and runs it through the same intake as received
// bytes.
void PacketSource::ProcessIncoming(const QString& data) {
  if (data.isEmpty()) return;
  QByteArray bytes;
  bytes.reserve(data.size());
  // One byte for each character: codes up to 255 keep their value, so 233 stays 233, and anything
  // above becomes an asterisk.
  for (QChar ch : data) bytes += ch.unicode() > 255 ? '*' : char(ch.unicode());
  intake_.Feed(bytes, [this](const ClusterLineFramer::Result& r) { reportOverflow(r); });
  // The reader returns nothing, so this turn works on the text just fed; bytes waiting in the port
  // are left to the next turn.
  takeTurn([](qint64) { return QByteArray(); });
}

void PacketSource::reportOverflow(const ClusterLineFramer::Result& r) {
  intake_.TellOverflow(r, QStringLiteral("PacketUI.ProcessIncoming"), QStringLiteral("the TNC"));
}

void PacketSource::takeTurn(const LineIntake::Read& read) {
  const bool handled = Common::Trap("PacketUI.ProcessIncoming", false, [&] {
    const ReceivePane::Edit burst(pane_);
    // The room check is asked of the spot queue during the turn. When the queue is full the
    // remaining text stays where it is, and full_ keeps the turn from being repeated until
    // resumeIncoming is called.
    full_ = intake_.Take(read, [this] { return sources_.Host().QueueHasRoom(); },
                         [this](const QString& line) { handleLine(line); },
                         [this](const ClusterLineFramer::Result& r) { reportOverflow(r); });
    Common::DebugLog(QStringLiteral("PacketUI.ProcessIncoming complete"));
    return true;
  });
  // What a failed turn leaves in the intake is dropped, so that the next turn does not meet the
  // same text again.
  if (!handled) intake_.Clear();
  // Held by a full queue: the dequeue resumes the source once it has made room.
  if (!full_ && (intake_.Waiting() || port_.BytesAvailable() > 0)) nextTurn_.start();
}

void PacketSource::resumeIncoming() {
  // Calls that come while nothing was held back are ignored, so no needless turn is started.
  if (!full_) return;
  full_ = false;
  nextTurn_.start();
}

SourceName PacketSource::sourceName() const { return {opt(QStringLiteral("PacketCaption")), opt(kCallsign)}; }

SpotSendResult PacketSource::sendSpot(const QString& line) {
  // NotConnected is the answer when the source is off; the state of the radio link does not enter
  // into it.
  return {Transmit(line) ? SpotSendResult::Sent : SpotSendResult::NotConnected, {}};
}

void PacketSource::handleLine(QString line) {
  Common::DebugLog(QStringLiteral("PacketUI.ProcessIncoming from ") + opt(kCallsign) + QStringLiteral(": ") + line);
  // The prompt check comes before recognise, so the line that reports the link is not itself taken
  // for a prompt. It ends with the greeting, after which a line ending like a prompt is ordinary
  // text. It also needs the line as received, before the line end is added.
  if (state_ == PacketConnected && !clusterReady_) answerPrompt(line);
  line += QStringLiteral("\r\n");
  recognise(line.toUpper());
  TelnetParseRecord rec;
  ClusterModule::Parse(line, ClusterModule::kSpotLineMode, rec);
  greeting(rec);
  classify(line, rec);
}

// A node that asks for a login over the air is answered as a telnet node is
// logged in to: the user name, then the password only after a user name,
// each expanded ("-" an empty line), each once a connection; the password is
// neither shown nor logged.
void PacketSource::answerPrompt(const QString& line) {
  using Prompt = ClusterLineFramer::Prompt;
  const Prompt prompt = ClusterLineFramer::PromptAtEnd(line.toLatin1());
  if (prompt == Prompt::None) return;
  const QString user = sources_.ExpandParameter(QStringLiteral("PacketCluster Username"), opt(QStringLiteral("PacketUserName")));
  // Without a user name the password prompt is left unanswered too, and neither mark is used up.
  if (user.isEmpty()) return;
  const bool password = prompt == Prompt::Password;
  // exchange sets the mark and returns its old value: the first password prompt finds false and
  // goes on, a second finds true and stops. The mark is set before the answer is known, so an
  // empty password also uses up the one chance.
  if (std::exchange(password ? passwordAnswered_ : userAnswered_, true)) return;
  const QString answer =
      password ? sources_.ExpandPassword(QStringLiteral("PacketCluster Password"), opt(QStringLiteral("PacketPassword"))) : user;
  if (answer.isEmpty()) return;
  Common::DebugLog(QStringLiteral("PacketUI.ProcessIncoming: answering the node's ") +
                   (password ? QStringLiteral("password prompt") : QStringLiteral("login prompt with ") + user));
  // Written straight to the port, because Transmit would echo the answer in the pane and put it in
  // the log.
  port_.WritePort((answer == QLatin1String("-") ? QString() : answer) + kCR);
}

// The node's greeting to the operator, once per connection, sends the initial command.
void PacketSource::greeting(const TelnetParseRecord& rec) {
  if (clusterReady_ || !ClusterLineParser::IsLoggedInLine(rec, opt(QStringLiteral("MyCallsign")))) return;
  Common::DebugLog(QStringLiteral("PacketUI.ProcessIncoming: sending initial cluster command"));
  // Set before the command goes out, so that a later line of the same form cannot send it twice;
  // it also ends the answering of prompts.
  clusterReady_ = true;
  intake_.SetLoginPrompts(false);
  if (checked(ClusterSettings::Control("InitialClusterCommandEnableCheck", kSourceIndex)))
    Transmit(sources_.ExpandParameter(QStringLiteral("initial cluster command"),
                                      opt(ClusterSettings::Control("InitialClusterCommand", kSourceIndex))));
}

void PacketSource::classify(const QString& line, TelnetParseRecord& rec) {
  const QString myCall = opt(QStringLiteral("MyCallsign"));
  // The link is passed as logged in whatever the state, so text from a node that has not greeted
  // yet, or text fed in without a link, is sorted in the same way.
  const Category category = ClusterLineParser::Classify(line, rec, TelnetModule::LinkLoggedIN, myCall);
  // Whether a report came out of the line is needed again below, where it has a say in how the
  // line is displayed.
  bool solarAccepted = false;
  switch (category) {
    case Category::WWV:
    case Category::SolarListing: {
      const std::optional<SolarReport> report = ClusterLineParser::SolarFrom(category, rec, UTC::CurrentTime());
      solarAccepted = report.has_value();
      if (report) Q_EMIT solarReported(*report);
      break;
    }
    case Category::DXSpot:
    case Category::DXListing: {
      ClusterLineParser::SpotContext ctx;
      // Spots from text fed in without a link carry the network name "test", which keeps them
      // apart from the node's own.
      ctx.net = state_ == PacketConnected ? opt(kCallsign) : QStringLiteral("test");
      ctx.myCallsign = myCall;
      ctx.operatorLocation = std::int16_t(sources_.Options().selected(QStringLiteral("OperatorLocation")));
      ctx.now = UTC::CurrentTime();
      if (category == Category::DXSpot && !ClusterLineParser::PlacesSpotTime(rec))
        sources_.TellUntimedSpotLine("PacketUI.ProcessIncoming", ctx.net, line);
      const std::vector<SpotQueueEntry> spots = category == Category::DXSpot
                                                    ? ClusterLineParser::SpotsFromDXLine(line, rec, ctx)
                                                    : ClusterLineParser::SpotsFromListing(line, rec, ctx);
      for (const SpotQueueEntry& s : spots) Q_EMIT spotReceived(s);
      break;
    }
    case Category::OwnTraffic:
      talkTo(rec);
      break;
    default:
      break;
  }
  // Lines of every category come here, including those that raised no signal, so the pane also
  // shows what the source does not act on.
  const ClusterLineParser::Display d = ClusterLineParser::DisplayOf(category, line, rec, solarAccepted);
  show(line, d.slot, d.hiddenWhenMsgsOnly);
}

// A line to the operator from anyone but the node itself raises the talk alert.
void PacketSource::talkTo(const TelnetParseRecord& rec) {
  // The count is checked before the tokens are read. For "MYCALL de OTHER hello", Token[2] is the
  // "de" and Token[3] the caller, compared without regard to case.
  if (rec.TokenCount < 3 || rec.Token[2].toUpper() != QLatin1String("DE")) return;
  if (rec.Token[3].toUpper() == opt(kCallsign).trimmed().toUpper() || !checked(QStringLiteral("TalkAlertCheck"))) return;
  Q_EMIT talkAlert();
  // The hide box is cleared first, so that box and window agree once the window is shown for the
  // alert.
  sources_.SetSourceHiddenGuarded(kSourceIndex, false);
  Q_EMIT showRequested();
}

void PacketSource::show(const QString& line, std::int16_t slot, bool hiddenWhenMsgsOnly) {
  if (hiddenWhenMsgsOnly && checked(QStringLiteral("PacketMsgsOnly"))) return;
  pane_.AppendLine(line, GetReceivePaneColor(slot), sources_.SlashedZero());
}

void PacketSource::ActOnClickedLine(const QString& line) {
  Common::Trap("PacketDisplayModule.SelectClickedLine", [&] {
    const ClusterLineParser::ClickedLine c = ClusterLineParser::ReadClickedLine(line);
    // A message number takes precedence over a callsign: number 123 writes "r 123" to the port,
    // without an echo in the pane. A line with neither does nothing.
    if (!c.messageNumber.isEmpty()) {
      port_.WritePort(QStringLiteral("r ") + c.messageNumber + QStringLiteral("\r\n"));
      return;
    }
    if (!c.callsign.isEmpty()) Q_EMIT qsyRequested(c.freqText, c.mode, c.callsign);
  });
}

// ---- Colours --------------------------------------------------------------------------

void PacketSource::LoadDisplayColors() {
  // Loading goes through UpdateDisplayColor, which saves as well, so after the first start the
  // settings hold all six colours, the defaults included.
  for (int slot = 0; slot < 6; ++slot)
    UpdateDisplayColor(slot, std::uint32_t(Common::GetLongSetting(ClusterSources::App(), kDisplay,
                                                                  QStringLiteral("PaneColor") + QString::number(slot),
                                                                  QString::number(kDefaultColours[slot]))));
}

std::uint32_t PacketSource::GetReceivePaneColor(int slot) const {
  // A slot outside 0 to 5 is reported and answered with colour 0, so the caller can still show its
  // text.
  if (slot < 0 || slot >= 6) {
    Common::ReportError(Common::kSubscriptOutOfRange, QStringLiteral("PacketDisplayModule.GetReceivePaneColor"));
    return 0;
  }
  return colours_[std::size_t(slot)];
}

void PacketSource::UpdateDisplayColor(int slot, std::uint32_t colour) {
  if (slot < 0 || slot >= 6) {
    Common::ReportError(Common::kSubscriptOutOfRange, QStringLiteral("PacketDisplayModule.UpdateDisplayColor"));
    return;
  }
  // The new colour applies to text added from now on and is saved at once, with no separate step
  // to store it.
  colours_[std::size_t(slot)] = colour;
  Common::SaveSetting(ClusterSources::App(), kDisplay, QStringLiteral("PaneColor") + QString::number(slot),
                      QString::number(colour));
}

void PacketSource::ResetDisplayColors() {
  for (int slot = 0; slot < 6; ++slot) UpdateDisplayColor(slot, kDefaultColours[slot]);
}
