/*
 * Runs one telnet session with a cluster node: it connects, follows the login, turns received
 * lines into spots, solar reports and pane text, and sends lines back. Socket events, the connect
 * timer and the minute tick together drive linkState_, which stays disconnected until the socket
 * opens, becomes logged in when the node's prompt is recognised, and drops to checking while a
 * keep-alive awaits its answer. Received text passes from the socket through intake_ to
 * handleLine, which tests for the login first and then classifies the line. Deliberate closes go
 * through closeSocket, so that they are not taken for a lost link.
 */
#include "sources/ClusterSource.h"

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/NumberFormat.h"
#include "intake/SpotLineTokenizer.h"
#include "intake/SpotTimeTokens.h"
#include "platform/AnsiCodec.h"
#include "platform/DateValue.h"
#include "sources/ClusterLineParser.h"
#include "sources/ClusterSources.h"
#include "reference/SubBandTable.h"

#include <QDate>

#include <utility>

using namespace TelnetModule;
using Category = ClusterLineParser::Category;

namespace {

// A node that conveys the beacon network's spots must be used instead of the
// network's own telnet service, which speaks no cluster dialogue.
const QString kBeaconNetworkHost = QStringLiteral("telnet.remotebeacon.net");

constexpr std::int16_t kReceivedSlot = 1;
constexpr std::int16_t kTransmittedSlot = 4;
constexpr std::int16_t kErrorSlot = 5;
// The socket holds at most this much unread text while the source waits; TCP holds back the rest.
constexpr qint64 kSocketReadBuffer = 256 * 1024;

}  // namespace

ClusterSource::ClusterSource(ClusterSources& module, std::int16_t index, QObject* parent)
    : QObject(parent), module_(module), index_(index) {
  socket_.setReadBufferSize(kSocketReadBuffer);
  linkTimer_.setInterval(kLinkTickMs);
  // A single shot of one millisecond returns to the event loop between two turns of reading, so a
  // busy node does not keep the other events from running.
  incomingDataTimer_.setInterval(1);
  incomingDataTimer_.setSingleShot(true);
  connectTimer_.setInterval(kConnectTimeoutMs);
  connectTimer_.setSingleShot(true);
  connect(&linkTimer_, &QTimer::timeout, this, &ClusterSource::LinkTimer_Timer);
  connect(&incomingDataTimer_, &QTimer::timeout, this, &ClusterSource::onReadyRead);
  connect(&connectTimer_, &QTimer::timeout, this, &ClusterSource::onConnectTimeout);
  connect(&socket_, &QTcpSocket::connected, this, &ClusterSource::onConnected);
  connect(&socket_, &QTcpSocket::disconnected, this, &ClusterSource::onDisconnected);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &ClusterSource::onError);
  connect(&socket_, &QTcpSocket::readyRead, this, &ClusterSource::onReadyRead);
}

// The socket's own teardown must not reach handlers of a half-destroyed source.
ClusterSource::~ClusterSource() {
  socket_.disconnect(this);
  socket_.abort();
}

// Each row's controls carry its index, so "HostName" in row 2 is read as "HostName(2)". The model
// is asked at each call, so an edited setting counts from its next use without a reload.
QString ClusterSource::opt(const char* control) const {
  return module_.Options().value(QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(index_));
}

// Only the exact text "1" counts as checked; an empty or different value reads as off.
bool ClusterSource::checked(const char* control) const { return opt(control) == QLatin1String("1"); }

bool ClusterSource::autoConnect() const { return checked("ClusterEnabled") && checked("ClusterAutoConnect"); }

// Qt reports the same unconnected state after a close by the node and after an error, so the two
// flags carry the difference. They must be set before the caption is rebuilt from this state.
std::int16_t ClusterSource::WinsockState() const { return WinsockStateOf(socket_.state(), peerClosed_, failed_); }

void ClusterSource::setLamp(SourceLamp lamp) {
  lamp_ = lamp;
  Q_EMIT lampChanged(lamp);
}

void ClusterSource::setConnectVisible(bool visible) {
  connectVisible_ = visible;
  Q_EMIT connectVisibleChanged(visible);
}

// Changes of state after construction go through here, because the intake's handling of prompts
// has to change together with linkState_.
void ClusterSource::setLinkState(std::int16_t state, const char* name) {
  linkState_ = state;
  // Until the node's prompt completes the login, its login and password prompts may come without line ends.
  intake_.SetLoginPrompts(state == LinkSentUserInfo);
  Common::DebugLog(QLatin1String(name) + QStringLiteral(": LinkState = ") + LinkStateString(state));
}

// The time is UTC without a colon, so five past nine gives "0905"; the date follows the locale's
// short format.
QString ClusterSource::nowText(const QString& separator) const {
  const QDateTime t = DateValue::ToDateTime(UTC::CurrentTime());
  return t.date().toString(LocaleInfo::GetShortDateFormat()) + separator + t.time().toString(QStringLiteral("HHmm"));
}

void ClusterSource::appendError(const QString& text) {
  pane_.AppendLine(text + QStringLiteral("\r\n"), module_.GetReceivePaneColor(kErrorSlot), module_.SlashedZero());
}

// ---- Load, connect, disconnect ------------------------------------------------

void ClusterSource::Load() {
  Common::DebugLog(QStringLiteral("ClusterUI.Form_Load"));
  setConnectVisible(true);
  userConnectPending_ = false;
  linkTimer_.stop();
  tickCount_ = 0;
  tickLimit_ = kLoginTicks;
  setLinkState(LinkDisconnected, "ClusterUI.Form_Load");
  setLamp(SourceLamp::Disconnected);
  nodeCallsign_.clear();
  intake_.Clear();
  Common::DebugLog(QStringLiteral("ClusterUI.Form_Load complete"));
}

void ClusterSource::ConnectCmd_Click() {
  userConnectPending_ = true;
  DoConnect();
}

void ClusterSource::DoConnect() {
  Common::Trap("ClusterUI.DoConnect", [&] {
    MakeConnection();
    UpdateCaption();
  });
}

// abort() can emit the socket's signals before it returns, and closingByUs_ makes onDisconnected
// and onError ignore them. It also discards unsent bytes, so whatever the node must still receive
// has to be flushed first. Stopping the connect timer keeps an old attempt from failing the next
// one.
void ClusterSource::closeSocket() {
  closingByUs_ = true;
  socket_.abort();
  closingByUs_ = false;
  connectTimer_.stop();
}

void ClusterSource::MakeConnection() {
  const QString host = opt("HostName").trimmed();
  Common::DebugLog(QStringLiteral("ClusterUI.MakeConnection: ") + host + QStringLiteral(" (") + opt("HostCaption") +
                   QStringLiteral(")"));
  setLamp(SourceLamp::Disconnected);
  // The test is for a substring in any letter case, so a longer host name that contains this one
  // is refused too.
  if (host.contains(kBeaconNetworkHost, Qt::CaseInsensitive)) {
    Common::ShowNotice(QStringLiteral("Direct connections to ") + kBeaconNetworkHost +
                           QStringLiteral(" are not supported; instead, connected to a DX Cluster that conveys spots "
                                          "from the Remote Beacon Network"),
                       QStringLiteral("Harnwick Spot Source Connection"));
    module_.RefuseHost(index_);
    userConnectPending_ = false;
    return;
  }
  nodeCallsign_.clear();
  setLinkState(LinkDisconnected, "ClusterUI.MakeConnection");
  // The old session is cleared away before the new one starts: the socket is closed, the flags
  // behind the caption's state are reset, and the intake is emptied so that half a line from the
  // old link cannot run into the first line of the new one.
  closeSocket();
  peerClosed_ = false;
  failed_ = false;
  saidGoodbye_ = false;
  intake_.Clear();

  bool ok = false;
  // The range is checked before the cast to quint16, which would otherwise wrap: 70000 would
  // silently become port 4464. Empty text fails the conversion and is refused as well.
  const int port = opt("HostPort").trimmed().toInt(&ok);
  if (!ok || port <= 0 || port > 65535) {
    Common::DebugLog(QStringLiteral("   error while setting remote port: ") + opt("HostPort"));
    Common::ShowNotice(QStringLiteral("error while setting telnet port for ") + host +
                       QStringLiteral(": the port is not a number from 1 to 65535"));
    userConnectPending_ = false;
    return;
  }
  setLamp(SourceLamp::Connecting);
  // The call returns at once; the outcome arrives later in onConnected, onError or
  // onConnectTimeout. Both timers start afresh here, and the connect gives up after 30 seconds,
  // before the first supervision tick at 60 could start another attempt over it.
  socket_.connectToHost(host, quint16(port));
  connectTimer_.start();
  userConnectPending_ = false;
  Common::DebugLog(QStringLiteral("   connect issued: ") + host);
  tickCount_ = 0;
  linkTimer_.start();
  tickLimit_ = kLoginTicks;
}

void ClusterSource::DisconnectCmd_Click() {
  Common::Trap("ClusterUI.DisconnectCmd_click", [&] {
    // The goodbye goes first, since SendLine flushes it to the system before closeSocket aborts
    // the socket. With no connection SendLine just returns false, and the rest still brings the
    // source to its disconnected state.
    SendLine(QLatin1String(kGoodbye), false);
    closeSocket();
    // The operator's disconnect ends supervision; only the next connect starts it again.
    linkTimer_.stop();
    setLinkState(LinkDisconnected, "ClusterUI.DisconnectCmd_Click");
    UpdateCaption();
    setConnectVisible(true);
    setLamp(SourceLamp::Disconnected);
    nodeCallsign_.clear();
    userConnectPending_ = false;
  });
}

// Resets what the operator sees and forgets the node's callsign. It neither closes the socket nor
// changes the link state or the timers.
void ClusterSource::ConnectionTerminated() {
  setConnectVisible(true);
  setLamp(SourceLamp::Disconnected);
  nodeCallsign_.clear();
  userConnectPending_ = false;
}

// ---- Socket events ------------------------------------------------------------

void ClusterSource::onConnected() {
  connectTimer_.stop();
  Common::DebugLog(QStringLiteral("ClusterUI.Winsock_Connect <") + caption_ + QStringLiteral(">"));
  setConnectVisible(false);
  UpdateCaption();
  // Taken before the login is sent, as shortSession measures the session from this moment.
  loginTime_ = UTC::CurrentTime();
  module_.ClusterLogIn(*this);
  setLinkState(LinkSentUserInfo, "ClusterUI.Winsock_Connect");
  // tickCount_ was cleared when the connect was issued, so a login that is not completed is given
  // up at the fifth tick, about five minutes after that.
  tickLimit_ = kLoginTicks;
}

// The short-session test needs the link state as it was, so the state is set to disconnected last.
// peerClosed_ is set before the caption is rebuilt, as the caption shows it. The link timer keeps
// running, and its next tick reconnects if the row connects automatically.
void ClusterSource::onDisconnected() {
  if (closingByUs_) return;
  peerClosed_ = true;
  Common::DebugLog(QStringLiteral("ClusterUI.Winsock_Close <") + caption_ + QStringLiteral(">"));
  if (linkState_ != LinkDisconnected && !saidGoodbye_ && shortSession()) tellShortSession();
  UpdateCaption();
  ConnectionTerminated();
  setLinkState(LinkDisconnected, "ClusterUI.Winsock_Close");
}

// Date values count days, so the difference is multiplied by 86400 to give seconds. The limit
// works out at 3 * 60000 / 1000 = 180: a difference of 0.001 day is 86.4 seconds and short, while
// 0.0025 day is 216 and not. Before any login the time is 0 and no session counts as short.
bool ClusterSource::shortSession() const {
  return loginTime_ > 0 && (UTC::CurrentTime() - loginTime_) * 86400.0 < kShortSessionSeconds;
}

// A node ends a session when another logs in with the same callsign (two
// windows on one node, say), and the two then take turns at each reconnect:
// the operator is told once, not at every turn, until a session lasts.
void ClusterSource::tellShortSession() {
  Common::DebugLog(QStringLiteral("ClusterUI.Winsock_Close: the node closed the link right after the login"));
  // Sets the flag and tests its former value in one step. LinkTimer_Timer clears it once a
  // logged-in session has outlasted the short-session limit.
  if (std::exchange(shortSessionTold_, true)) return;
  appendError(QStringLiteral("the node closed the link right after the login, as a node does when another session "
                             "logs in with the same callsign @ ") +
              nowText(QStringLiteral(" ")));
}

void ClusterSource::onError(QAbstractSocket::SocketError error) {
  if (closingByUs_ || error == QAbstractSocket::RemoteHostClosedError) return;  // the close event tells it
  const QString description = socket_.errorString();
  socketFailed(WinsockErrorNumber(error, linkState_ != LinkDisconnected, description), description,
               QStringLiteral("Winsock"));
}

// A timeout that fires just as the connection succeeds is ignored. In any other state, such as a
// host lookup still running, the attempt is failed like a socket error.
void ClusterSource::onConnectTimeout() {
  if (socket_.state() == QAbstractSocket::ConnectedState) return;
  socketFailed(Common::kConnectionTimedOut, QStringLiteral("the node did not answer the connect"), QStringLiteral("ClusterUI.ConnectTimer"));
}

// Handles both socket errors and the connect timeout. The link timer is restarted first, so a
// retry by the tick comes a full minute after the failure. An aborted connection on a link that
// was logged in is treated apart: with automatic connection it is reopened at once, without an
// error in the pane.
void ClusterSource::socketFailed(int number, const QString& description, const QString& source) {
  const bool linkUp = linkState_ == LinkLoggedIN || linkState_ == LinkChecking;
  linkTimer_.start();
  if (linkUp && number == Common::kConnectionAborted) {
    if (autoConnect()) {
      MakeConnection();
      return;
    }
    ConnectionTerminated();
    closeSocket();
    failed_ = true;
    UpdateCaption();
    appendError(QStringLiteral("connection timed out @ ") + nowText(QStringLiteral(" ")));
    return;
  }
  Common::DebugLog(QStringLiteral("ClusterUI.Winsock_Error <") + caption_ + QStringLiteral(">, Number = ") +
                   QString::number(number) + QStringLiteral(", Description = ") + description +
                   QStringLiteral(", Source = ") + source);
  setLinkState(LinkDisconnected, "ClusterUI.Winsock_Error");
  ConnectionTerminated();
  closeSocket();
  // Set before UpdateCaption, which reads it through WinsockState.
  failed_ = true;
  UpdateCaption();
  appendError(QStringLiteral("Winsock Error # ") + QString::number(number) + QStringLiteral(" - ") + description +
              QStringLiteral(" @ ") + nowText(QStringLiteral(" ")));
}

// ---- Incoming data ------------------------------------------------------------

void ClusterSource::onReadyRead() {
  // Both the socket's signal and the incoming-data timer arrive here, so neither can start reading
  // while the host holds incoming data back.
  if (module_.Host().IncomingDataEnabled())
    HandleIncomingData();
  else
    waiting_ = true;  // the text waits in the socket for the dequeue to resume it
}

void ClusterSource::StartIncomingDataTimer() { incomingDataTimer_.start(); }

// Only schedules a turn, so the caller gets control back before any line is handled.
void ClusterSource::resumeIncoming() {
  if (socket_.state() == QAbstractSocket::ConnectedState && (DataWaiting() || socket_.bytesAvailable() > 0))
    StartIncomingDataTimer();
}

// Reads and handles one turn of text. waiting_ is cleared at the start, so if it is set again at
// the end, an arrival came in during this turn and another turn is scheduled. The returns inside
// the trapped block leave only that block, so handling_ is still cleared afterwards.
void ClusterSource::HandleIncomingData() {
  // A nested arrival (a handler letting events run) waits for the running call to finish.
  if (handling_) {
    waiting_ = true;
    return;
  }
  handling_ = true;
  waiting_ = false;
  bool full = false;
  Common::Trap([this] { return QStringLiteral("ClusterUI.HandleIncomingData, HostCaption = ") + opt("HostCaption"); },
               [&] {
                 const bool debug = Common::GetDebug();
                 if (debug) Common::DebugLog(QStringLiteral("ClusterUI.HandleIncomingData from ") + opt("HostCaption"));
                 UpdateCaption();
                 if (socket_.state() != QAbstractSocket::ConnectedState) {
                   if (debug)
                     Common::DebugLog(QStringLiteral("ClusterUI.HandleIncomingData: exit, Winsock.State = ") +
                                      WinsockStateString(WinsockState()));
                   return;
                 }
                 // Text already read but held in the intake also counts as work, even when the
                 // socket itself is empty.
                 if (socket_.bytesAvailable() == 0 && !intake_.Waiting()) {
                   Common::DebugLog(QStringLiteral("ClusterUI.HandleIncomingData: exit, Count = 0"));
                   return;
                 }
                 const ReceivePane::Edit burst(pane_);
                 // The intake pulls text through the first callback and asks the second whether
                 // the spot queue has room. When it stops for a full queue no timer is started
                 // below, as that would try again every millisecond until room appeared;
                 // resumeIncoming restarts the reading instead.
                 full = intake_.Take([this](qint64 max) { return socket_.read(max); },
                                     [this] { return module_.Host().QueueHasRoom(); },
                                     [this](const QString& line) { handleLine(line); },
                                     [this](const ClusterLineFramer::Result& r) { reportFraming(r); });
                 Common::DebugLog(QStringLiteral("ClusterUI.HandleIncomingData complete"));
               });
  handling_ = false;
  // Held by a full queue: the dequeue resumes the source once it has made room.
  if (full) return;
  // Text that came in meanwhile raised no new arrival of its own.
  if (socket_.state() == QAbstractSocket::ConnectedState && (DataWaiting() || socket_.bytesAvailable() > 0))
    StartIncomingDataTimer();
}

void ClusterSource::reportFraming(const ClusterLineFramer::Result& r) {
  for (int code : r.droppedCodes) Common::DebugLog(QStringLiteral("   incoming ascii: ") + QString::number(code));
  intake_.TellOverflow(r, QStringLiteral("ClusterUI.HandleIncomingData"), opt("HostCaption"));
}

// The line end is put back because the pane is given text that carries its own. The login test
// runs before classify, so the line that completes the login is already classified under the
// logged-in state.
void ClusterSource::handleLine(QString line) {
  Common::DebugLog(QStringLiteral("   from ") + opt("HostCaption") + QStringLiteral(": ") + line);
  line += QStringLiteral("\r\n");
  TelnetParseRecord rec;
  ClusterModule::Parse(line, ClusterModule::kSpotLineMode, rec);
  if (linkState_ == LinkSentUserInfo || linkState_ == LinkChecking) loggedInTest(rec);
  classify(line, rec);
}

// Serves both the first login and the answer to a keep-alive. The node's callsign is taken only at
// the first login, so the comparison below can differ only while checking: a matching line that
// names another callsign then raises the talk alert, if that option is on.
void ClusterSource::loggedInTest(const TelnetParseRecord& rec) {
  if (!ClusterLineParser::IsLoggedInLine(rec, opt("UserName"))) return;
  if (linkState_ == LinkSentUserInfo) {
    nodeCallsign_ = rec.Token[3].toUpper();
    Common::DebugLog(QStringLiteral("      Cluster connected: ") + opt("HostName") + QStringLiteral(", callsign = ") +
                     nodeCallsign_);
  }
  // The lamp must change before the window is shown or hidden, because setSourceHidden asks for
  // showing only when the lamp is connected.
  setLamp(SourceLamp::Connected);
  if (rec.Token[3].toUpper() != nodeCallsign_ && module_.Options().checked(QStringLiteral("TalkAlertCheck")))
    raiseTalkAlert();
  else
    setSourceHidden(Common::GetBooleanSetting(ClusterSources::App(), QStringLiteral("Cluster"),
                                              QStringLiteral("SourceHidden") + QString::number(index_),
                                              QStringLiteral("0")));
  // Has to run before the state moves to logged in: the old state is what limits the initial
  // command to once per login, and keeps it from being repeated after each keep-alive.
  if (checked("InitialClusterCommandEnableCheck") && linkState_ == LinkSentUserInfo) {
    Common::DebugLog(QStringLiteral("      sending initial cluster command"));
    module_.SendClusterCommand(
        *this, module_.ExpandParameter(QStringLiteral("initial cluster command"), opt("InitialClusterCommand")));
  }
  setLinkState(LinkLoggedIN, "ClusterUI.HandleIncomingData");
  tickLimit_ = kKeepAliveTicks;
}

// A spot or solar line proves the link alive as well as a prompt does, so it ends the check.
// During the login it changes nothing, since only the prompt completes that.
void ClusterSource::backToLoggedIn() {
  if (linkState_ != LinkChecking) return;
  setLinkState(LinkLoggedIN, "ClusterUI.HandleIncomingData");
  tickLimit_ = kKeepAliveTicks;
}

void ClusterSource::classify(const QString& line, TelnetParseRecord& rec) {
  const Category category = ClusterLineParser::Classify(line, rec, linkState_, opt("UserName"));
  bool solarAccepted = false;
  switch (category) {
    case Category::WWV:
    case Category::SolarListing: {
      backToLoggedIn();
      const std::optional<SolarReport> report = ClusterLineParser::SolarFrom(category, rec, UTC::CurrentTime());
      solarAccepted = report.has_value();
      if (report) Q_EMIT solarReported(*report);
      break;
    }
    case Category::DXSpot:
    case Category::DXListing: {
      backToLoggedIn();
      // An untimed spot is only reported here; the line still goes on to be read for spots.
      if (category == Category::DXSpot && !ClusterLineParser::PlacesSpotTime(rec))
        module_.TellUntimedSpotLine("ClusterUI.HandleIncomingData", opt("HostCaption"), line);
      const std::vector<SpotQueueEntry> spots = category == Category::DXSpot
                                                    ? ClusterLineParser::SpotsFromDXLine(line, rec, module_.SpotContextFor(index_))
                                                    : ClusterLineParser::SpotsFromListing(line, rec, module_.SpotContextFor(index_));
      for (const SpotQueueEntry& s : spots) Q_EMIT spotReceived(s);
      break;
    }
    case Category::OwnTraffic:
      // A line from a callsign other than the node's own is talk addressed to the operator, so the
      // node's own prompts raise no alert.
      if (rec.Token[2].toUpper() == QLatin1String("DE") && rec.Token[3].toUpper() != nodeCallsign_ &&
          module_.Options().checked(QStringLiteral("TalkAlertCheck")))
        raiseTalkAlert();
      break;
    default:
      break;
  }
  // The display is chosen last, as it depends on whether the solar report was accepted.
  const ClusterLineParser::Display d = ClusterLineParser::DisplayOf(category, line, rec, solarAccepted);
  show(line, d.slot, d.hiddenWhenMsgsOnly);
}

// The filter affects the pane alone; spots and reports from a hidden line have already been
// emitted.
void ClusterSource::show(const QString& line, std::int16_t slot, bool hiddenWhenMsgsOnly) {
  if (hiddenWhenMsgsOnly && checked("MsgsOnly")) return;
  pane_.AppendLine(line, module_.GetReceivePaneColor(slot), module_.SlashedZero());
}

void ClusterSource::raiseTalkAlert() {
  Q_EMIT talkAlert();
  setSourceHidden(false);
}

// Hiding is requested whatever the lamp shows, but showing only while connected, so a source that
// is down does not bring up its window.
void ClusterSource::setSourceHidden(bool hidden) {
  module_.SetSourceHiddenGuarded(index_, hidden);
  if (hidden)
    Q_EMIT hideRequested();
  else if (lamp_ == SourceLamp::Connected)
    Q_EMIT showRequested();
}

// ---- Sending --------------------------------------------------------------------

// The text goes out as given, a line of the node's for each of its lines:
// an <enter> in an initial command starts the node's next command. Whatever
// comes from outside is cleaned where it enters.
bool ClusterSource::SendLine(const QString& text, bool record) {
  // Returns true only if the socket accepted every line, which does not mean that the node has
  // received them. The write stands before the && so that a later line is still attempted after an
  // earlier one failed. A connection lost midway ends the loop, with the earlier lines already
  // handed over.
  bool written = true;
  for (const QString& l : NodeLines(text)) {
    const QString line = l + QStringLiteral("\r\n");
    if (record) module_.SendDataInstrumented(*this, line);
    if (socket_.state() != QAbstractSocket::ConnectedState) return false;
    written = socket_.write(AnsiCodec::ToAnsi(line)) >= 0 && written;
  }
  socket_.flush();  // out now: a goodbye at shutdown must not wait for the event loop
  return written;
}

// The text is both logged and echoed in the pane, so a password must go through SendLine instead.
// The echo keeps slashed zeros even when they are removed from what is sent. Sent means that the
// link was up and the row enabled; the result of the write is not part of it.
ClusterSource::TransmitResult ClusterSource::Transmit(const QString& theData, bool removeSlashedZero) {
  return Common::Trap("ClusterUI.Transmit", TransmitResult::NotConnected, [&] {
    Common::DebugLog(QStringLiteral("ClusterUI.Transmit, theData = ") + theData);
    if (socket_.state() != QAbstractSocket::ConnectedState) return TransmitResult::NotConnected;
    if (!checked("ClusterEnabled")) return TransmitResult::NotEnabled;
    const std::uint32_t colour = module_.GetReceivePaneColor(kTransmittedSlot);
    for (QChar ch : theData) pane_.Append(ch, colour, module_.SlashedZero());
    pane_.AppendNewline();
    SendLine(removeSlashedZero ? ReceivePane::DeSlash(theData) : theData, false);
    if (Common::GetDebug()) Common::WriteErrorLog(QStringLiteral("ClusterUI.Transmit: complete"));
    return TransmitResult::Sent;
  });
}

// Needs a completed login, as only that turns the lamp to connected. The remembered goodbye keeps
// onDisconnected from reporting the node's answer as a short session, and the next connect clears
// it.
bool ClusterSource::SayGoodbye() {
  if (lamp_ != SourceLamp::Connected) return false;
  saidGoodbye_ = Transmit(QLatin1String(kGoodbye), true) == TransmitResult::Sent;
  return saidGoodbye_;
}

// The timer stops first, so no tick can reopen the link. The close itself raises no lost-link
// handling.
void ClusterSource::EndLink() {
  linkTimer_.stop();
  closeSocket();
}

SourceName ClusterSource::sourceName() const { return {opt("HostCaption"), opt("HostName")}; }

// A row that is not enabled is reported as not connected too, as the result is reduced to these
// two cases.
SpotSendResult ClusterSource::sendSpot(const QString& line) {
  return {Transmit(line) == TransmitResult::Sent ? SpotSendResult::Sent : SpotSendResult::NotConnected, {}};
}

void ClusterSource::ActOnClickedLine(const QString& clicked) {
  Common::Trap("ClusterDisplayModule.SelectClickedLine", [&] {
    const ClusterLineParser::ClickedLine c = ClusterLineParser::ReadClickedLine(clicked);
    // A message number takes precedence over a spot: for number 123 the node is sent "r 123", and
    // no tuning is requested.
    if (!c.messageNumber.isEmpty()) {
      SendLine(QStringLiteral("r ") + c.messageNumber, true);
      return;
    }
    // A line that names no spot tunes nothing.
    if (!c.callsign.isEmpty()) Q_EMIT qsyRequested(c.freqText, c.mode, c.callsign);
  });
}

// ---- Supervision ----------------------------------------------------------------

void ClusterSource::LinkTimer_Timer() {
  Common::Trap("ClusterUI.LinkTimer_Timer", [&] {
    Common::DebugLog(QStringLiteral("ClusterUI.LinkTimer_Timer, LinkState = ") + LinkStateString(linkState_));
    const QString head = QStringLiteral("ClusterUI.LinkTimer_Timer: LinkState = ") + LinkStateString(linkState_);
    // A link that is down is retried at every tick, without counting towards tickLimit_.
    if (linkState_ == LinkDisconnected) {
      setLamp(SourceLamp::Disconnected);
      nodeCallsign_.clear();
      if (autoConnect()) {
        Common::DebugLog(head + QStringLiteral(", retrying connection"));
        MakeConnection();
      }
      return;
    }
    if (linkState_ == LinkLoggedIN && !shortSession()) shortSessionTold_ = false;
    // Counts minutes up to the current limit. A silent logged-in link gets its keep-alive when the
    // count reaches 30; with no answer, the check runs out five ticks later and the link is
    // reopened or ended. The test is for equality, so the limit must never be set below the count
    // already reached.
    if (++tickCount_ != tickLimit_) {
      Common::DebugLog(QStringLiteral("ClusterUI.LinkTimer_Timer complete"));
      return;
    }
    tickCount_ = 0;
    switch (linkState_) {
      case LinkSentUserInfo:
      case LinkChecking:
        if (autoConnect()) {
          Common::DebugLog(head + QStringLiteral(", retrying connection"));
          // MakeConnection closes the old socket and resets the counters itself, so nothing needs
          // clearing beforehand.
          MakeConnection();
        } else {
          Common::DebugLog(head + QStringLiteral(", terminating connection"));
          ConnectionTerminated();
          closeSocket();
        }
        break;
      case LinkLoggedIN:
        Common::DebugLog(QStringLiteral("ClusterUI.LinkTimer_Timer: LinkState = LinkLoggedIn, sending keep-alive"));
        SendLine(QString(), false);  // the keep-alive
        setLinkState(LinkChecking, "ClusterUI.LinkTimer_Timer");
        // The limit can drop from 30 to 5 here because the count has just been reset to 0.
        tickLimit_ = kLoginTicks;
        break;
      default:
        break;
    }
    tickCount_ = 0;
    Common::DebugLog(QStringLiteral("ClusterUI.LinkTimer_Timer complete"));
  });
}

// ---- Caption ----------------------------------------------------------------------

QString ClusterSource::Caption() const { return caption_; }

// Rebuilds the caption from the current setting, socket state and error log, and emits it even
// when unchanged. It has to be called after the socket or its flags change, as nothing else
// refreshes the text.
void ClusterSource::UpdateCaption() {
  Common::Trap("ClusterUI.UpdateCaption", [&] {
    caption_ = WindowCaption(opt("HostCaption"), WinsockStateString(WinsockState()), module_.ErrorLogHasEntries());
    Q_EMIT captionChanged(caption_);
  });
}
