/*
 * Runs one IRC connection from login to spot. MakeConnection opens the socket, onConnected logs
 * in, and a line handled later reports the JOIN as sent. Arriving text goes from the socket
 * through intake_ to handleLine, which applies each line's outcome: replies first, then pane text
 * and signals. Typed lines, files and outgoing spots all leave through sendLine. LinkTimer_Timer
 * watches the link, steered by flags that the socket handlers, the operator's buttons and the host
 * checks set, so the order in which these flags are cleared and set matters.
 */
#include "sources/IRCSource.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/SpotQueue.h"
#include "platform/AnsiCodec.h"
#include "platform/DateValue.h"
#include "sources/ClusterSettings.h"
#include "sources/IRCLineHandler.h"
#include "sources/IRCTyping.h"
#include "sources/TelnetModule.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

using namespace TelnetModule;
using IRCLineHandler::Slot;

namespace {

// The server does not hold a flood back: it closes a client that leaves too
// much unread. So the socket takes a whole burst off the server while the
// spot queue has no room, and the source reads it from there a turn at a time.
constexpr qint64 kSocketReadBuffer = 4 * 1024 * 1024;

// A line for the server: CR, LF and every other control character out, but
// the CTCP quote (code 1) that a request to the robot is framed in.
QString forServer(const QString& text) {
  // With line breaks taken out, a text stays one command: "PRIVMSG a :x", CR, LF, "QUIT" goes out
  // as "PRIVMSG a :xQUIT". The real line end is added after this filter, in sendLine.
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() == 1 || (c.unicode() >= 32 && c.unicode() != 127)) out += c;
  return out;
}

// "host" or "host:port"; the port is 6667 unless one is given. A port that
// is no port leaves the address unusable (port 0).
std::pair<QString, quint16> hostAndPort(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
  // Only a single colon that is not the first character splits off a port: "host:7000" gives 7000
  // and "host:70000" gives 0. A text with several colons, such as a bare IPv6 address, is taken
  // whole as the host, with the default port.
  if (colon > 0 && t.indexOf(QLatin1Char(':')) == colon) {
    bool ok = false;
    const uint port = t.mid(colon + 1).toUInt(&ok);
    return {t.left(colon), ok && port > 0 && port <= 65535 ? quint16(port) : quint16(0)};
  }
  return {t, IRCSource::kDefaultPort};
}

}  // namespace

IRCSource::IRCSource(OptionsModel& options, ClusterHost& host, QObject* parent)
    : QObject(parent), options_(options), host_(host) {
  socket_.setReadBufferSize(kSocketReadBuffer);
  // Only the interval is set here; Load and each connection attempt start the timer, so nothing
  // connects by itself before Load.
  linkTimer_.setInterval(kLinkTickMs);
  // A single shot after one millisecond lets the event loop run between two turns of reading, so a
  // long burst does not block timers and windows.
  incomingDataTimer_.setInterval(1);
  incomingDataTimer_.setSingleShot(true);
  paceTimer_.setInterval(kTypedLinePaceMs);
  for (int i = 0; i < 6; ++i) colours_[i] = kDefaultColours[i];
  connect(&linkTimer_, &QTimer::timeout, this, &IRCSource::LinkTimer_Timer);
  connect(&incomingDataTimer_, &QTimer::timeout, this, &IRCSource::onReadyRead);
  connect(&paceTimer_, &QTimer::timeout, this, &IRCSource::sendNextPaced);
  connect(&socket_, &QTcpSocket::connected, this, &IRCSource::onConnected);
  connect(&socket_, &QTcpSocket::disconnected, this, &IRCSource::onDisconnected);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &IRCSource::onError);
  connect(&socket_, &QTcpSocket::readyRead, this, &IRCSource::onReadyRead);
  // A host given after it was missing is tried again.
  options_.onChange(QStringLiteral("IRCHostName"), [this] { hostMissing_ = portIllegal_ = false; });
}

IRCSource::~IRCSource() {
  // Cut the signals first: abort() closes an open socket at once, and onDisconnected would
  // otherwise run and emit signals while this object is being destroyed.
  socket_.disconnect(this);
  socket_.abort();
}

QString IRCSource::opt(const char* control) const { return options_.value(QLatin1String(control)); }
bool IRCSource::enabled() const { return options_.checked(QStringLiteral("IRCEnabled")); }

// A close by the server and a failure both leave the socket unconnected, so the two flags carry
// what its own state no longer tells.
std::int16_t IRCSource::WinsockState() const { return WinsockStateOf(socket_.state(), peerClosed_, failed_); }

void IRCSource::setLamp(SourceLamp lamp) {
  lamp_ = lamp;
  Q_EMIT lampChanged(lamp);
}

void IRCSource::setConnectVisible(bool visible) {
  connectVisible_ = visible;
  Q_EMIT connectVisibleChanged(visible);
}

QString IRCSource::nowText(const QString& separator) const {
  const DateValue::Parts p = DateValue::ToParts(UTC::CurrentTime());
  // Hour and minute are padded to two digits each and run together, so five past nine reads "0905"
  // after the date and the separator.
  return QDate(p.year, p.month, p.day).toString(LocaleInfo::GetShortDateFormat()) + separator +
         QStringLiteral("%1%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
}

std::uint32_t IRCSource::Colour(int slot) const {
  if (slot < 0 || slot > 5) {
    Common::WriteErrorLog(QStringLiteral("IRCDisplayModule.GetReceivePaneColor: no colour slot ") + QString::number(slot));
    return 0;
  }
  return colours_[std::size_t(slot)];
}

void IRCSource::SetColour(int slot, std::uint32_t colour) {
  if (slot >= 0 && slot <= 5) colours_[std::size_t(slot)] = colour;
}

void IRCSource::LoadDisplayColors() {
  for (int slot = 0; slot < 6; ++slot)
    SetColour(slot, std::uint32_t(Common::GetLongSetting(ClusterSettings::App(), QStringLiteral("IRCDisplay"),
                                                         QStringLiteral("PaneColor") + QString::number(slot),
                                                         QString::number(kDefaultColours[slot]))));
}

void IRCSource::show(const QString& text, int slot, bool colourCodes) {
  const bool slashed = options_.checked(QStringLiteral("SlashZeroCheckbox"));
  if (colourCodes)
    AppendColorLine(text, Colour(slot));
  else
    pane_.AppendLine(text, Colour(slot), slashed);
  pane_.AppendNewline();
}

void IRCSource::AppendColorLine(const QString& line, std::uint32_t defaultColour) {
  const bool slashed = options_.checked(QStringLiteral("SlashZeroCheckbox"));
  for (const IRCTyping::Segment& s : IRCTyping::ColourSegments(line, defaultColour))
    if (!s.text.isEmpty()) pane_.AppendLine(s.text, s.colour, slashed);
}

// ---- Connecting -----------------------------------------------------------------

void IRCSource::Load() {
  pane_.Clear();
  setConnectVisible(true);
  // The first supervision comes a full interval after this, so an automatic connection starts 10
  // seconds after loading at the earliest.
  linkTimer_.start();
  keepAliveCount_ = 0;
  lastLinkState_ = 0;
  setLamp(SourceLamp::Disconnected);
  joinPending_ = false;
  joined_ = false;
  intake_.Clear();
}

void IRCSource::ConnectCmd_Click() {
  // Lifts the hold set by DisconnectCmd_click, so that the supervision may connect again if this
  // attempt fails.
  operatorDisconnected_ = false;
  MakeConnection();
  UpdateCaption();
  setConnectVisible(false);
}

void IRCSource::MakeConnection() {
  Common::Trap("IRCUI.MakeConnection", [&] {
    setLamp(SourceLamp::Disconnected);
    // Both checks come before closeSocket, so an unusable host text leaves the present connection
    // alone. The flag each one sets also keeps the supervision from trying again, until a change
    // of the host option clears both flags.
    if (opt("IRCHostName").trimmed().isEmpty()) {
      // Said once, in the caption and the log; the supervision waits for a host.
      if (!hostMissing_) Common::WriteErrorLog(QStringLiteral("IRC can't connect: No IRC host name specified"));
      hostMissing_ = true;
      UpdateCaption();
      return;
    }
    if (hostAndPort(opt("IRCHostName")).second == 0) {
      if (!portIllegal_) Common::WriteErrorLog(QStringLiteral("Illegal Port: ") + Common::LogText(opt("IRCHostName")));
      portIllegal_ = true;
      UpdateCaption();
      return;
    }
    closeSocket();
    connectToIRC();
  });
}

void IRCSource::connectToIRC() {
  const auto [host, port] = hostAndPort(opt("IRCHostName"));
  Common::DebugLog(QStringLiteral("IRCUI.ConnectToIRC: ") + host + QLatin1Char(':') + QString::number(port));
  peerClosed_ = false;
  failed_ = false;
  joined_ = false;
  setLamp(SourceLamp::Connecting);
  socket_.connectToHost(host, port);
  keepAliveCount_ = 0;
  // Restarting the timer gives a new attempt a whole interval before the supervision first looks
  // at it.
  linkTimer_.start();
}

void IRCSource::closeSocket() {
  // abort() emits its signals before it returns. The flag makes onDisconnected and onError ignore
  // them, so that a close of our own is not taken for one by the server.
  closingByUs_ = true;
  socket_.abort();
  closingByUs_ = false;
  peerClosed_ = false;
  failed_ = false;
  joinPending_ = false;
  // Lines of a file still waiting are dropped, or they would go out on the next connection,
  // possibly before its login is done.
  paced_.clear();
  paceTimer_.stop();
}

void IRCSource::DisconnectCmd_click() {
  setLamp(SourceLamp::Disconnected);
  closeSocket();
  joined_ = false;
  // The operator's disconnect holds: the supervision connects again only after the next Connect.
  operatorDisconnected_ = true;
  UpdateCaption();
  setConnectVisible(true);
}

void IRCSource::onConnected() {
  Common::Trap("IRCUI.Winsock_Connect", [&] {
    QString nick = opt("IRCUserName");
    // IRC does not allow a nick to begin with a digit, so "7abc" logs in as "_7abc". The USER line
    // below keeps the name without the underscore.
    if (!nick.isEmpty() && nick[0].isDigit()) nick.prepend(QLatin1Char('_'));
    setLamp(SourceLamp::Connecting);
    setConnectVisible(false);
    UpdateCaption();
    pane_.AppendLine(QStringLiteral("Connected to ") + hostAndPort(opt("IRCHostName")).first + QStringLiteral(" @ ") +
                         nowText(QStringLiteral(" ")),
                     Colour(Slot::kStatus), options_.checked(QStringLiteral("SlashZeroCheckbox")));
    pane_.AppendNewline();
    // PASS has to come before NICK and USER, which complete the registration. It is sent with
    // record off, so that the password does not get into the debug log.
    sendLine(QStringLiteral("PASS ") + opt("IRCPassword"), false);
    sendLine(QStringLiteral("NICK ") + nick, true);
    sendLine(QStringLiteral("USER ") + opt("IRCUserName") + QStringLiteral(" host server :") + opt("IRCFirstName"), true);
    sendLine(QStringLiteral("SET/NAME ") + opt("IRCFirstName"), true);
    // Part of a line left from an earlier connection must not be joined to the first text of this
    // one.
    intake_.Clear();
    // The JOIN is not sent here: handleLine passes this flag to the line handler, and clears it
    // once an outcome says that the JOIN went out.
    joinPending_ = true;
  });
}

void IRCSource::onDisconnected() {
  Common::Trap("IRCUI.Winsock_Close", [&] {
    if (closingByUs_) return;
    peerClosed_ = true;
    joined_ = false;
    setLamp(SourceLamp::Disconnected);
    UpdateCaption();
    setConnectVisible(true);
  });
}

void IRCSource::onError(QAbstractSocket::SocketError error) {
  Common::Trap("IRCUI.Winsock_Error", [&] {
    // When the server closes the connection, Qt reports this error and then the disconnect as
    // well; onDisconnected deals with it, so it is not shown as a failure.
    if (closingByUs_ || error == QAbstractSocket::RemoteHostClosedError) return;
    // Taken before closeSocket, because closing the socket resets its error string.
    const QString description = socket_.errorString();
    Common::DebugLog(QStringLiteral("IRCUI.Winsock_Error: ") + QString::number(int(error)) + QStringLiteral(", ") + description);
    setLamp(SourceLamp::Disconnected);
    linkTimer_.stop();
    keepAliveCount_ = 0;
    closeSocket();
    // Set after closeSocket, which clears it; set earlier, the failure would be lost and
    // WinsockState could not report it.
    failed_ = true;
    setConnectVisible(true);
    UpdateCaption();
    pane_.AppendLine(QStringLiteral("Winsock Error - ") + description + QStringLiteral(" @ ") + nowText(QStringLiteral(" ")),
                     Colour(Slot::kError), false);
    pane_.AppendNewline();
    linkTimer_.start();
  });
}

// ---- Supervision ---------------------------------------------------------------

void IRCSource::LinkTimer_Timer() {
  Common::Trap("IRCUI.LinkTimer_Timer", [&] {
    const std::int16_t s = WinsockState();
    Common::DebugLog(QStringLiteral("IRCUI.LinkTimer_Timer: ") + WinsockStateString(s));
    switch (s) {
      case kClosed:
        if (enabled() && options_.checked(QStringLiteral("IRCAutoConnect")) && !hostMissing_ && !portIllegal_ &&
            !operatorDisconnected_) {
          Common::DebugLog(QStringLiteral("   auto-connect"));
          MakeConnection();
          UpdateCaption();
          setConnectVisible(false);
        }
        break;
      case kConnected:
        // The empty line goes out on the 31st connected tick, after about 310 seconds, and then
        // every 31 ticks. It is a bare line end, which IRC servers ignore, so it only keeps
        // traffic on the link.
        if (++keepAliveCount_ > kKeepAliveTicks) {
          keepAliveCount_ = 0;
          Common::DebugLog(QStringLiteral("   keep-alive"));
          sendLine(QString(), false);
        }
        break;
      case kError:
        Common::DebugLog(QStringLiteral("   socket error"));
        setLamp(SourceLamp::Disconnected);
        // Closing also clears failed_, so a later tick no longer sees the error and can connect
        // again.
        closeSocket();
        break;
      default:
        // An attempt found in the same state on two ticks running is given up. Started at second
        // 0, it is noted at 10 and, if nothing has changed, closed at 20.
        if (s == lastLinkState_) {
          Common::DebugLog(QStringLiteral("   no progress"));
          setLamp(SourceLamp::Disconnected);
          closeSocket();
        }
        break;
    }
    // This is the state found at the start of the tick, not the one after it: a tick that starts a
    // connection stores "closed", so the next one does not count the new attempt as stuck.
    lastLinkState_ = s;
  });
}

// ---- Received data -------------------------------------------------------------

// Only a dequeue running or due holds the text back; the queue's room bounds each turn.
bool IRCSource::holdBack() { return !host_.IncomingDataEnabled(); }

// Serves the socket's readyRead and the one-shot timer alike, so the check for a dequeue is made
// again before each turn that either of them starts.
void IRCSource::onReadyRead() {
  Common::DebugLog(QStringLiteral("IRCUI.Winsock_DataArrival: ") + QString::number(socket_.bytesAvailable()));
  if (holdBack())
    waiting_ = true;  // the text waits in the socket for the dequeue to resume it
  else
    HandleIncomingData();
}

void IRCSource::resumeIncoming() {
  // Goes through the timer instead of reading at once, so the caller finishes its own work before
  // new lines come in.
  if (socket_.state() == QAbstractSocket::ConnectedState && (DataWaiting() || socket_.bytesAvailable() > 0))
    StartIncomingDataTimer();
}

void IRCSource::HandleIncomingData() {
  // Handling a line emits signals, and a receiver may lead back here. The inner call only leaves a
  // mark in waiting_, which the end of the outer turn finds and answers with another turn; reading
  // here would handle later lines in the middle of an earlier one.
  if (handling_) {
    waiting_ = true;
    return;
  }
  handling_ = true;
  waiting_ = false;
  bool full = false;
  Common::Trap("IRCUI.Winsock.HandleIncomingData", [&] {
    UpdateCaption();
    if (socket_.state() != QAbstractSocket::ConnectedState) return;
    const ReceivePane::Edit burst(pane_);
    // Take gets its surroundings as functions: how to read the socket, whether the spot queue has
    // room, what to do with a line, and how to tell of an overflow.
    full = intake_.Take([this](qint64 max) { return socket_.read(max); }, [this] { return host_.QueueHasRoom(); },
                        [this](const QString& line) { handleLine(line); },
                        [this](const ClusterLineFramer::Result& r) {
                          intake_.TellOverflow(r, QStringLiteral("IRCUI.HandleIncomingData"), {});
                        });
  });
  // Stands outside the trapped block, so the early return in there reaches it too. Left set, it
  // would stop all further reading.
  handling_ = false;
  // Held by a full queue: the dequeue resumes the source once it has made room.
  if (full) return;
  // readyRead announces only new data, so text already in the socket needs the timer to be read
  // when the server falls silent.
  if (socket_.state() == QAbstractSocket::ConnectedState && (DataWaiting() || socket_.bytesAvailable() > 0))
    StartIncomingDataTimer();
}

void IRCSource::handleLine(const QString& line) {
  Common::DebugLog(QStringLiteral("   IRC: ") + line);
  // The line handler keeps nothing between lines, so the options and the join state are read
  // afresh for each one, and a changed option counts from the next line on.
  IRCLineHandler::Context ctx;
  ctx.channel = opt("IRCChannel");
  ctx.robot = opt("IRCRobot");
  ctx.robots = Options::Read(OptionKeys::IRCSpotRobots);
  ctx.myCallsign = opt("MyCallsign");
  ctx.operatorLocation = std::int16_t(options_.selected(QStringLiteral("OperatorLocation")));
  ctx.joinPending = joinPending_;
  ctx.now = UTC::CurrentTime();
  const IRCLineHandler::Outcome o = IRCLineHandler::HandleLine(line, ctx);
  if (o.channel) options_.setValue(QStringLiteral("IRCChannel"), *o.channel);
  for (const QString& s : o.send) sendLine(s, true);
  if (o.joined) {
    // Cleared at once, so that the following lines, even in the same turn, do not ask for the JOIN
    // again.
    joinPending_ = false;
    joined_ = true;
    setLamp(SourceLamp::Connected);
    if (Common::GetBooleanSetting(ClusterSettings::App(), QStringLiteral("Cluster"), QStringLiteral("SourceHidden5"),
                                  QStringLiteral("False")))
      Q_EMIT hideRequested();
  }
  // One malformed line is skipped; the rest of the block is handled.
  if (o.malformed) tellMalformed(line, o.step);
  for (const IRCLineHandler::Shown& s : o.shown) show(s.text, s.slot, s.colourCodes);
  if (o.spot) Q_EMIT spotReceived(*o.spot);
  if (o.solar) Q_EMIT solarReported(*o.solar);
  if (o.talkAlert) Q_EMIT talkAlert();
}

// A server that keeps sending lines it cannot have meant is told with the
// first of them, then counted, so that it does not fill the log.
void IRCSource::tellMalformed(const QString& line, int step) {
  // The count is kept by host and port, taken from the connected peer and not from the option,
  // which may have changed since.
  const QString server = socket_.peerName() + QLatin1Char(':') + QString::number(socket_.peerPort());
  malformed_.Tell(
      server,
      [&] {
        return QStringLiteral("IRCUI.Winsock.HandleIncomingData: malformed line skipped:  ") + QString::number(step) +
               QLatin1Char(' ') + line;
      },
      [&](qint64 n) {
        return QStringLiteral("IRCUI.Winsock.HandleIncomingData: %1 malformed lines from %2 skipped").arg(n).arg(server);
      });
}

// ---- Sending ------------------------------------------------------------------

bool IRCSource::sendLine(const QString& text, bool record) {
  const QString line = forServer(text);
  if (record) Common::DebugLog(QStringLiteral("IRCUI: sending ") + line);
  if (socket_.state() != QAbstractSocket::ConnectedState) return false;
  // True means that the socket took the bytes, not that the server has received them. When not
  // connected, the line is dropped, not queued.
  const bool ok = socket_.write(AnsiCodec::ToAnsi(line + QStringLiteral("\r\n"))) >= 0;
  socket_.flush();
  return ok;
}

bool IRCSource::Transmit(const QString& text) {
  return Common::Trap("IRCUI.Transmit", false, [&] {
    Common::DebugLog(QStringLiteral("IRCUI.Transmit: ") + text);
    // Refused before the echo, so the pane does not show a line that was never tried.
    if (socket_.state() != QAbstractSocket::ConnectedState || !enabled()) return false;
    const bool slashed = options_.checked(QStringLiteral("SlashZeroCheckbox"));
    for (QChar c : text) pane_.Append(c, Colour(Slot::kTransmitted), slashed);
    pane_.AppendNewline();
    return sendLine(text, true);
  });
}

SourceName IRCSource::sourceName() const { return {opt("IRCHostCaption"), opt("IRCHostName")}; }

QString IRCSource::spotRefusal() const {
  return opt("IRCRobot").isEmpty() ? QStringLiteral("can't convey an outgoing spot via IRC because no DX Robot has been specified")
                                   : QString();
}

SpotSendResult IRCSource::sendSpot(const QString& line) {
  // The two code 1 characters frame the CTCP request; forServer lets just this control character
  // through.
  const QString error = Send(QStringLiteral("PRIVMSG ") + opt("IRCRobot") + QStringLiteral(" :") + QChar(1) + line + QChar(1));
  return error.isEmpty() ? SpotSendResult{SpotSendResult::Sent, {}} : SpotSendResult{SpotSendResult::Failed, error};
}

QString IRCSource::Send(const QString& text) {
  if (socket_.state() != QAbstractSocket::ConnectedState) return QStringLiteral("the IRC connection is not open");
  // Line ends at the tail are cut because sendLine adds its own.
  QString line = text;
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return sendLine(line, true) ? QString() : socket_.errorString();
}

IRCSource::TypedResult IRCSource::SendTyped(const QString& text, bool privateOn, const QString& privateDest) {
  if (socket_.state() != QAbstractSocket::ConnectedState) return TypedResult::NotConnected;
  const IRCTyping::Typed t = IRCTyping::TypedLine(text, privateOn, privateDest, opt("IRCUserName"), opt("IRCChannel"));
  // The echo comes before the test for something to send, so a text that yields no server line
  // still shows its echo.
  show(t.echo, Slot::kTransmitted, false);
  if (t.send.isEmpty()) return TypedResult::NothingToSend;
  sendLine(t.send, true);
  return TypedResult::Sent;
}

bool IRCSource::TransmitFile(const QString& path, bool privateOn, const QString& privateDest) {
  QFile f(path);
  // A file of exactly 1048576 bytes is still taken; one byte more is refused.
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return false;
  QByteArray bytes = f.readAll();
  bytes.replace('\0', QByteArray());
  // Each CR or LF ends a line, as it empties the transmit pane when the file is typed in.
  for (const QString& line : AnsiCodec::FromAnsi(bytes).split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts))
    paced_ << IRCTyping::TypedLine(line, privateOn, privateDest, opt("IRCUserName"), opt("IRCChannel")).send;
  // Lines with nothing to send are taken out, or each would use up a pace of one second.
  paced_.removeAll(QString());
  // The first line goes at once, the others one a pace apart, as a fast typist would.
  sendNextPaced();
  // Three lines thus go out at 0, 1 and 2 seconds; a single line needs no timer.
  if (!paced_.isEmpty()) paceTimer_.start();
  return true;
}

void IRCSource::sendNextPaced() {
  // Reached when a file holds nothing to send, since TransmitFile calls this without looking.
  if (paced_.isEmpty()) {
    paceTimer_.stop();
    return;
  }
  const QString line = paced_.takeFirst();
  show(line, Slot::kTransmitted, false);
  sendLine(line, true);
  if (paced_.isEmpty()) paceTimer_.stop();
}

// ---- Caption ------------------------------------------------------------------

void IRCSource::UpdateCaption() {
  const Common::ProgramInfo& p = Common::Program();
  const QString state = WinsockStateString(WinsockState());
  const QString s = QStringLiteral(" [") + p.productName + QLatin1Char(' ') + QString::number(p.major) + QLatin1Char('.') +
                    QString::number(p.minor) + QLatin1Char('.') + QString::number(p.revision) + QStringLiteral(": ") +
                    state + QStringLiteral("] ");
  // The host and port messages are put in front of this hint, so the reason for not connecting is
  // read first.
  QString e = SpotDatabaseModule::ErrorLog()
                  ? QStringLiteral(">>> Check error log in ") + p.programFolder + QStringLiteral("/ErrorLog.txt")
                  : QString();
  if (hostMissing_) e.prepend(QStringLiteral(">>> No IRC host name specified "));
  if (portIllegal_) e.prepend(QStringLiteral(">>> Illegal Port "));
  const QString host = opt("IRCHostCaption");
  // The time is that of the last update, not a running clock: the caption changes only when this
  // method is called.
  const QString t = nowText(QStringLiteral("  ")) + QStringLiteral(" Z");
  caption_ = (host.isEmpty() ? QStringLiteral("@ ") : host + QStringLiteral(" @ ")) + t + s + e;
  Q_EMIT captionChanged(caption_);
}
