/*
 * Runs the web server on Qt's event loop, from opening the port to closing each connection. Bytes
 * gather in a connection's reader until the request is complete; it is then checked, parsed and
 * dispatched, a GET to the queue of spots pages and a POST to the filter windows, main window
 * buttons or page settings. Pages are built one at a time in slices, and wait while the spot
 * database is under maintenance. Answers leave through send, which also starts the closing of the
 * connection. The connection map, the page queues and the page in progress are shared state that
 * closeAll empties together.
 */
#include "web/WebServerForm.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/UTC.h"
#include "filters/FilterWindows.h"
#include "filters/DisplayRefresh.h"
#include "platform/Recordset.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"
#include "web/WebAccess.h"
#include "web/WebPanels.h"
#include "web/WebResponses.h"
#include "web/WebServerModule.h"
#include "web/WebServerNeighbours.h"
#include "web/WebSpotsPage.h"
#include "common/NumberText.h"

#include <QDate>
#include <QLocale>
#include <QTcpSocket>

#include <cmath>

namespace {

// There may be no options model. Reads then give an empty text or an unticked box, and writes are
// dropped, so callers need no check of their own.
OptionsModel* options() { return Options::Current(); }
QString box(const char* control) { return options() ? options()->value(QLatin1String(control)) : QString(); }
bool ticked(const char* control) { return options() && options()->checked(QLatin1String(control)); }
void setBox(const char* control, const QString& text) {
  if (options()) options()->setValue(QLatin1String(control), text);
}

// Text from a request as it may reach the log.
QString logged(const QString& text) { return Common::LogText(text, WebServerForm::kLoggedRequestLimit); }

QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A 16-bit whole number, rounding halves to even, as the command table reads values.
std::optional<int> toInt16(const QString& text) {
  // A browser's form may carry either separator: "." or the locale's.
  const std::optional<double> read = Common::StoredTextToDouble(text);
  // Infinity and NaN are refused before rounding. With the default rounding mode 2.5 gives 2 and
  // 3.5 gives 4, and the range is tested on the rounded value: 32767.4 passes as 32767, while
  // 32767.5 becomes 32768 and is refused.
  if (!read || !std::isfinite(*read)) return std::nullopt;
  const double v = *read;
  const double r = std::nearbyint(v);
  if (r < -32768 || r > 32767) return std::nullopt;
  return int(r);
}

}  // namespace

// Connects the signals and nothing more; the port is opened only after Form_Load has set the
// timers and called Restart. The page timer has an interval of zero, so it fires once the event
// loop has dealt with the events already waiting, which lets other requests in between two slices
// of a page.
WebServerForm::WebServerForm(WebServerNeighbours& neighbours, QObject* parent) : QObject(parent), neighbours_(neighbours) {
  connect(&webTimer_, &QTimer::timeout, this, &WebServerForm::WebTimer_Timer);
  connect(&retryTimer_, &QTimer::timeout, this, &WebServerForm::RetryTimer_Timer);
  for (QTcpServer* server : {&server_, &loopback6_})
    connect(server, &QTcpServer::newConnection, this, [this, server] { Webserver_ConnectionRequest(*server); });
  pageTimer_.setSingleShot(true);
  pageTimer_.setInterval(0);
  connect(&pageTimer_, &QTimer::timeout, this, &WebServerForm::workOnPages);
}

WebServerForm::~WebServerForm() { closeAll(); }

// Sets the intervals the other methods rely on: Restart and ErrorRestart start webTimer_ without
// giving one, so the port is tried a second after they run. Settings typed on the page but not yet
// applied are forgotten here.
void WebServerForm::Form_Load() {
  Common::Trap("WebServerForm.Form_Load", [this] {
    webTimer_.stop();
    webTimer_.setInterval(1000);
    retryTimer_.stop();
    retryTimer_.setInterval(100);
    retryTimer_.setSingleShot(true);
    pendingSpotCountSet_ = pendingRefreshIntervalSet_ = false;
    Restart();
  });
}

quint16 WebServerForm::PortFromText(const QString& text) {
  bool ok = false;
  // The conversion fails on an empty text, a sign of minus, letters or a number too large, and the
  // range test catches the rest: " 8080 " gives 8080, while "0", "70000" and "abc" give 80.
  const uint port = text.trimmed().toUInt(&ok);
  return ok && port >= 1 && port <= 65535 ? quint16(port) : 80;
}

QString WebServerForm::WebStateString(QTcpSocket* socket) const {
  // The socket serves only as a key and is not dereferenced, so null or a socket that is no longer
  // in the map is allowed and shows as connection 0.
  const auto it = connections_.find(socket);
  return QStringLiteral("Connection = ") + QString::number(it == connections_.end() ? 0 : it->second->index) +
         QStringLiteral(", Listening = ") + tf(server_.isListening()) + QStringLiteral(", Connections = ") +
         QString::number(connections_.size());
}

void WebServerForm::closeAll() {
  server_.close();
  loopback6_.close();
  // The map is emptied before any socket is aborted, so nothing that runs meanwhile can find a
  // half-closed connection in it. The local copy keeps the Connection objects alive until the loop
  // is over.
  auto open = std::move(connections_);
  connections_.clear();
  for (auto& [socket, c] : open) {
    // abort can raise disconnected at once, and that handler would erase from the map and log; the
    // signals to this form are cut first. deleteLater is used because this may be running inside a
    // handler of the same socket.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  deferred_.clear();
  pages_.clear();
  building_.reset();
  pageTimer_.stop();
}

// Closes everything, reads the port and the address afresh from the options, and leaves the
// opening of the port to webTimer_. It can therefore be called from within a connection handler,
// as Webserver_ConnectionRequest does.
void WebServerForm::Restart() {
  Common::Trap("WebServerForm.Restart", [this] {
    Common::DebugLog(QStringLiteral("WebServerForm.Restart, ") + WebStateString(nullptr));
    closeAll();
    const QString text = box("WebServerParam(0)");
    port_ = PortFromText(text);
    // An empty box takes port 80 without a line in the error log.
    if (port_ == 80 && text.trimmed() != QLatin1String("80") && !text.trimmed().isEmpty())
      Common::WriteErrorLog(QStringLiteral("WebServerForm.Restart: port \"") + text + QStringLiteral("\" is not 1 to 65535; using 80"));
    // Unless the box is ticked the server listens on the loopback address alone and other machines
    // cannot connect. This choice also decides which names refreshNames accepts and whether a
    // second IPv6 listener is needed.
    address_ = ticked("WebServerEnableCheck(2)") ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    state_ = State::Closed;
    if (ticked("WebServerEnableCheck(0)")) {
      state_ = State::Starting;
      webTimer_.start();
    } else {
      webTimer_.stop();
    }
  });
}

// Unlike Restart it does not read the port and address again, but starts over with those Restart
// last stored.
void WebServerForm::ErrorRestart() {
  Common::Trap("WebServerForm.ErrorRestart", [this] {
    Common::DebugLog(QStringLiteral("WebServerForm.ErrorRestart, ") + WebStateString(nullptr));
    closeAll();
    state_ = State::Closed;
    if (ticked("WebServerEnableCheck(0)")) {
      state_ = State::Starting;
      webTimer_.start();
    }
  });
}

void WebServerForm::WebTimer_Timer() {
  Common::Trap("WebServerForm.WebTimer_Timer", [this] {
    Common::DebugLog(QStringLiteral("WebServerForm.WebTimer_Timer, ") + WebStateString(nullptr));
    // The timer repeats, so it is stopped before the one attempt to listen. After a failure
    // nothing here starts it again: the state stays Failed until Restart or ErrorRestart is
    // called.
    webTimer_.stop();
    const bool ipv4 = server_.listen(address_, port_);
    if (ipv4 && listenOnIPv6Loopback()) {
      // The accepted names are filled before control returns to the event loop, so they are in
      // place when the first request is checked.
      refreshNames();
      state_ = State::Listening;
      Q_EMIT listening(server_.serverPort());
      return;
    }
    // If the IPv4 listener started, the failure can only be that of the IPv6 loopback, so the
    // error is taken from there.
    const QTcpServer& failed = ipv4 ? loopback6_ : server_;
    const QString why = failed.errorString();
    const QAbstractSocket::SocketError error = failed.serverError();
    // When only the IPv6 loopback failed, the IPv4 listener is already open. Closing it keeps the
    // server from accepting connections while its state says Failed.
    server_.close();
    state_ = State::Failed;
    const QString port = QString::number(port_);
    QString message;
    if (error == QAbstractSocket::AddressInUseError)
      message = QStringLiteral("TCP/IP port ") + port + QStringLiteral(" is already in use; choose another port and restart the Web Server");
    else if (error == QAbstractSocket::SocketAccessError)
      message = QStringLiteral("TCP/IP port ") + port +
                QStringLiteral(" is not available; choose another port and restart the Web Server");
    else
      message = QStringLiteral("TCP/IP port ") + port + QStringLiteral(" cannot be used (") + why +
                QStringLiteral("); choose another port and restart the Web Server");
    Common::WriteErrorLog(QStringLiteral("WebServerForm.WebTimer_Timer: ") + message + QStringLiteral(" - ") + why);
    // The signal goes out ahead of the message box, so its receivers need not wait for the
    // operator to answer.
    Q_EMIT listenFailed(message);
    Common::ShowMessage(message);
  });
}

// A page opened through [::1] reaches the server too. A machine without an
// IPv6 loopback has nothing there to serve; any other failure is the port's.
bool WebServerForm::listenOnIPv6Loopback() {
  // QHostAddress::Any is Qt's dual-stack address, so the main listener covers IPv6 itself and a
  // second one on the same port is not needed.
  if (address_ != QHostAddress(QHostAddress::LocalHost)) return true;
  // Uses the port server_ has actually bound, so server_ must be listening before this is called.
  if (loopback6_.listen(QHostAddress(QHostAddress::LocalHostIPv6), server_.serverPort())) return true;
  const auto error = loopback6_.serverError();
  if (error == QAbstractSocket::UnsupportedSocketOperationError || error == QAbstractSocket::SocketAddressNotAvailableError) {
    Common::DebugLog(QStringLiteral("WebServerForm: no IPv6 loopback here: ") + loopback6_.errorString());
    return true;
  }
  return false;
}

void WebServerForm::Webserver_ConnectionRequest(QTcpServer& server) {
  // One signal may stand for several waiting connections, so they are taken until none is left.
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    if (int(connections_.size()) >= kMaxConnections) {
      Common::DebugLog(QStringLiteral("WebServerForm.Webserver_ConnectionRequest more than 1000 connections; resetting web server"));
      socket->abort();
      socket->deleteLater();
      // At the limit the whole server is reset: the new socket is dropped here, and Restart closes
      // all the others along with both listeners. The loop must end, as the listener it reads from
      // is closed.
      Restart();
      return;
    }
    // The answer waits here, not in the system's buffers, for a browser that does not read it.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
    auto c = std::make_unique<Connection>();
    // The lowest index no open connection holds, for the debug lines.
    int index = 1;
    // With indexes 1, 2 and 4 in use, 1 and 2 are found taken and 3 is not; the break then leaves
    // before the loop's increment, so index stays 3.
    for (bool taken = true; taken; ++index) {
      taken = false;
      for (const auto& [s, other] : connections_) taken = taken || other->index == index;
      if (!taken) break;
    }
    c->index = index;
    c->deadline.setSingleShot(true);
    c->deadline.start(requestTimeoutMs_);
    // One timer guards two waits. Until an answer is sent it limits the time for the request to
    // arrive, and send starts it again for the time the browser may take to read the answer; the
    // answered flag tells which wait ran out.
    connect(&c->deadline, &QTimer::timeout, socket, [this, socket] {
      const auto it = connections_.find(socket);
      if (it != connections_.end() && it->second->answered) {
        Common::DebugLog(QStringLiteral("WebServerForm: answer not read in time, ") + WebStateString(socket));
        // abort raises disconnected, whose handler erases this connection from the map, so the
        // iterator must not be used after it.
        socket->abort();
        return;
      }
      Common::DebugLog(QStringLiteral("WebServerForm: request not complete in time, ") + WebStateString(socket));
      // This answer goes through send like any other, which marks the connection as answered and
      // starts the timer again, so a browser that ignores the 408 is dropped in turn.
      send(socket, WebServerModule::ErrorResponse(408, QStringLiteral("Request Timeout")));
    });
    // The entry goes into the map before the handlers are connected, because they and
    // WebStateString look the connection up by its socket.
    connections_.emplace(socket, std::move(c));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Webserver_DataArrival(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      Common::Trap("WebServerForm.Webserver_Close", [&] {
        Common::DebugLog(QStringLiteral("WebServerForm.Webserver_Close, ") + WebStateString(socket));
      });
      // Erased only after the debug line, which still needs the index. The socket is the sender of
      // this signal, so its deletion is left to the event loop.
      connections_.erase(socket);
      socket->deleteLater();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
      if (error == QAbstractSocket::RemoteHostClosedError) return;  // told as a close
      Common::Trap("WebServerForm.Webserver_Error", [&] {
        Common::DebugLog(QStringLiteral("WebServerForm.Webserver_Error, Error = ") + QString::number(int(error)) +
                         QStringLiteral(", Description = ") + socket->errorString() + QStringLiteral(", ") +
                         WebStateString(socket));
      });
    });
    Common::DebugLog(QStringLiteral("WebServerForm.Webserver_ConnectionRequest: connect request complete,") + WebStateString(socket));
  }
}

void WebServerForm::Webserver_DataArrival(QTcpSocket* socket) {
  const auto it = connections_.find(socket);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  using S = HttpRequestReader::Status;
  // The status before the new bytes decides whether they matter. A request is acted on only in the
  // call that takes the reader out of Incomplete, so bytes that arrive after it cannot run a
  // command twice or bring a second answer.
  const S before = c.reader.status();
  const S status = c.reader.Add(socket->readAll());
  if (before != S::Incomplete) return;  // answered already; what follows is ignored
  switch (status) {
    case S::Incomplete: return;
    case S::Malformed:
      return refuseBadRequest(socket, QStringLiteral("a Content-Length that is not a number, or two that differ"));
    case S::HeaderTooLarge:
      return refuseBadRequest(socket, QStringLiteral("a header block above %1 bytes").arg(HttpRequestReader::kMaxHeader), 431,
                              QStringLiteral("Request Header Fields Too Large"));
    case S::BodyTooLarge:
      return refuseBadRequest(socket, QStringLiteral("a body above %1 bytes").arg(HttpRequestReader::kMaxBody), 413,
                              QStringLiteral("Content Too Large"));
    case S::Complete: break;
  }
  // The request arrived in time. No deadline runs from here until send starts it again, so a page
  // that waits for database maintenance or for pages ahead of it is not timed out.
  c.deadline.stop();
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival, BytesTotal = ") +
                   QString::number(c.reader.Request().size()) + QStringLiteral(", ") + WebStateString(socket));
  handle(socket, c.reader.Request());
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival complete, ") + WebStateString(socket));
}

// Refused before anything of the request is logged but the one bounded line.
bool WebServerForm::refused(QTcpSocket* socket, const QByteArray& request, bool command) {
  using V = WebAccess::Verdict;
  // Both checks look at the host the request names. The one for commands also gets the port and
  // can refuse a request that comes from another site, a verdict handled separately below.
  V verdict = command ? WebAccess::CheckCommand(request, names_, server_.serverPort()) : WebAccess::CheckHost(request, names_);
  // The names are read again only when they have reached a certain age, so a run of requests for a
  // wrong host does not cause a lookup each time. The request is then judged once more, and that
  // verdict stands.
  if (verdict == V::WrongHost && namesAge_.hasExpired(kNamesRefreshMs)) {
    // The machine's addresses may have changed since the server started.
    refreshNames();
    verdict = command ? WebAccess::CheckCommand(request, names_, server_.serverPort()) : WebAccess::CheckHost(request, names_);
  }
  if (verdict == V::Allowed) return false;
  // Any page the operator visits can send these: each browser is told once, then counted.
  const QString from = socket->peerAddress().toString();
  const QString requestLine = QString::fromLatin1(request.left(request.indexOf('\n')));
  if (verdict == V::WrongHost) {
    // The ending of the key keeps the two kinds of refusal apart: one address can have a line and
    // a count for wrong hosts and another for commands from other sites.
    refusals_.Tell(
        from + QStringLiteral(" host"),
        [&] {
          return QStringLiteral("WebServerForm.Webserver_DataArrival: request for another host refused, Host = ") +
                 Common::LogText(WebAccess::HeaderValue(request, "Host"), 100) + QStringLiteral(", ") +
                 Common::LogText(requestLine, 200) + QStringLiteral(", from ") + from + QStringLiteral("; later ones from it are counted");
        },
        [&](qint64 n) {
          return QStringLiteral("WebServerForm.Webserver_DataArrival: %1 requests for another host refused from %2").arg(n).arg(from);
        });
    send(socket, WebServerModule::ErrorResponse(421, QStringLiteral("Misdirected Request")));
  } else {
    refusals_.Tell(
        from + QStringLiteral(" site"),
        [&] {
          return QStringLiteral("WebServerForm.Webserver_DataArrival: command from another site refused, ") +
                 Common::LogText(requestLine, 200) + QStringLiteral(", from ") + from + QStringLiteral("; later ones from it are counted");
        },
        [&](qint64 n) {
          return QStringLiteral("WebServerForm.Webserver_DataArrival: %1 commands from another site refused from %2").arg(n).arg(from);
        });
    send(socket, WebServerModule::ErrorResponse(403, QStringLiteral("Forbidden")));
  }
  return true;
}

// The accepted names must match the address listened on: loopback names when only this machine can
// connect, the machine's own names otherwise. Starting the age anew holds off the next refresh in
// refused.
void WebServerForm::refreshNames() {
  names_ = address_ == QHostAddress(QHostAddress::LocalHost) ? WebAccess::LoopbackNames() : WebAccess::MachineNames();
  namesAge_.start();
}

void WebServerForm::handle(QTcpSocket* socket, const QByteArray& request) {
  // Latin-1 maps each byte to one character, so no request fails to decode, and a character sent
  // as several UTF-8 bytes arrives as several characters.
  const QString text = QString::fromLatin1(request);
  const WebRequest::Request r = WebRequest::Parse(text);
  // The request is parsed first because the check depends on the method: a POST can change filters
  // and settings and gets the stricter one. A refused request has been answered already and goes
  // no further.
  if (refused(socket, request, r.method == WebRequest::Method::Post)) return;
  Common::DebugLog(logged(text));
  using M = WebRequest::Method;
  switch (r.method) {
    case M::Get: handleGet(socket, r); break;
    case M::Post: handlePost(socket, r, request); break;
    case M::Search:
      Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: SEARCH request"));
      send(socket, WebServerModule::UnimplementedResponse(QStringLiteral("SEARCH (WebDAV)")));
      break;
    case M::Other:
      Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: unknown = ") + logged(text));
      send(socket, WebServerModule::UnimplementedResponse(text));
      break;
  }
}

void WebServerForm::handleGet(QTcpSocket* socket, const WebRequest::Request& r) {
  if (!r.respond) {
    // No blank after the path: not a request line this server can answer.
    send(socket, WebServerModule::ErrorResponse(400, QStringLiteral("Bad Request")));
    return;
  }
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: command = ") + logged(r.target));
  // The whole target is compared, query included, and it is already upper-cased: "/spots" gets the
  // page, while "/spots?x=1" counts as unknown. The browser's routine request for an icon is
  // answered like an unknown one, but without the debug line for it.
  if (r.target == QLatin1String("SPOTS")) GenerateSpotsPage(socket, false);
  else if (r.target == QLatin1String("SMALLSPOTS")) GenerateSpotsPage(socket, true);
  else if (r.target == QLatin1String("FAVICON.ICO")) send(socket, WebServerModule::UnimplementedResponse({}));
  else {
    Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: unknown command: ") + logged(r.target));
    send(socket, WebServerModule::UnimplementedResponse(QStringLiteral("GET ") + r.target));
  }
}

namespace {

// A request this server understands but whose value it cannot take.
struct BadRequest {
  // The part before the first quotation mark should be the same for each refusal of a kind,
  // because refuseBadRequest groups by it; text from the request belongs inside the quotes.
  QString why;
};

}  // namespace

void WebServerForm::handlePost(QTcpSocket* socket, const WebRequest::Request& r, const QByteArray& request) {
  // Refused as a whole before any pair is acted on, so a request with too many fields changes
  // nothing.
  if (r.tooManyPairs) {
    refuseBadRequest(socket, QStringLiteral("too many fields in \"") + logged(QString::fromLatin1(request.left(200))) + u'"');
    return;
  }
  bool accepted = false;
  if (!r.pairs.empty() && (r.path == QLatin1String("SPOTFILTER") || r.path == QLatin1String("SPOTSETTING"))) {
    // Four outcomes are told apart. A text in bad is a value that cannot be taken and gives 400
    // with a logged reason; no result means the command failed inside the trap and gives a plain
    // 400; false is an unknown command, answered 410; true is the empty 200.
    std::optional<bool> result;
    QString bad;
    Common::Trap(QStringLiteral("WebServerForm.Webserver_DataArrival, ") + WebStateString(socket), [&] {
      // Caught inside the trap, so that a bad value reaches the answer below with its reason and
      // is not treated as a failure of the program.
      try {
        result = runCommand(r);
      } catch (const BadRequest& b) {
        bad = b.why;
      }
    });
    if (!bad.isEmpty()) return refuseBadRequest(socket, bad + QStringLiteral(" in ") + logged(r.target));
    if (!result) {
      send(socket, WebServerModule::ErrorResponse(400, QStringLiteral("Bad Request")));
      return;
    }
    accepted = *result;
  }
  send(socket, accepted ? WebServerModule::PositiveResponse() : WebServerModule::UnimplementedResponse(QStringLiteral("POST ") + r.target));
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: command = ") + logged(r.target));
}

// Answered with the status; each browser's bad requests are told once, then
// counted, by what was wrong: the part of `why` before any quoted text.
void WebServerForm::refuseBadRequest(QTcpSocket* socket, const QString& why, int status, const QString& reason) {
  const QString from = socket->peerAddress().toString();
  // Told apart by what was wrong, not by the request's own text.
  const QString kind = why.left(why.indexOf(QLatin1Char('"')));
  // The key is made of address, status and kind. For the SQL filter index "ABC" the kind stops
  // before the quotation mark, so a different bad index from the same browser adds to the same
  // count. A reason without a quotation mark is used whole, since QString::left returns the entire
  // text for -1.
  refusals_.Tell(
      from + u' ' + QString::number(status) + u' ' + kind,
      [&] {
        return QStringLiteral("WebServerForm.Webserver_DataArrival: bad request from %1 refused: %2; later ones from it are counted")
            .arg(from, why);
      },
      [&](qint64 n) { return QStringLiteral("WebServerForm.Webserver_DataArrival: %1 bad requests refused from %2").arg(n).arg(from); });
  send(socket, WebServerModule::ErrorResponse(status, reason));
}

bool WebServerForm::runCommand(const WebRequest::Request& r) {
  return r.path == QLatin1String("SPOTFILTER") ? runFilterCommand(r) : runSettingCommand(r);
}

// Tries the panels first, then the main window buttons, then the All and None buttons of the
// filter windows. The names are upper case because the parser has upper-cased the target. An
// unknown name gives false, which handlePost answers with 410.
bool WebServerForm::runFilterButton(const QString& value) {
  static const std::map<QString, int> panels = {
      {QStringLiteral("BAND"), WebServerModule::BandPanel}, {QStringLiteral("MODE"), WebServerModule::ModePanel},
      {QStringLiteral("CONT"), WebServerModule::ContPanel}, {QStringLiteral("ORIG"), WebServerModule::OrigPanel},
      {QStringLiteral("SQL"), WebServerModule::SQLPanel},   {QStringLiteral("CONFIG"), WebServerModule::SettingsPanel},
      {QStringLiteral("HIDEFILTER"), WebServerModule::NoPanel}};
  if (const auto p = panels.find(value); p != panels.end()) {
    // The chosen panel is not tied to a browser: pageInputs reads it back for whichever page is
    // built next.
    WebServerModule::SetSecondaryForm(p->second);
    return true;
  }
  static const std::map<QString, const char*> buttons = {
      {QStringLiteral("CLEAR"), "FilterClearCmd"}, {QStringLiteral("NEED"), "FilterNeededCmd"},
      {QStringLiteral("CALL"), "FilterCallCmd"},   {QStringLiteral("DXCC"), "FilterDXCCCmd"},
      {QStringLiteral("FREQ"), "FilterFreqCmd"},   {QStringLiteral("TAG"), "FilterTagCmd"}};
  if (const auto b = buttons.find(value); b != buttons.end()) {
    neighbours_.clickMainWindowButton(QLatin1String(b->second));
    return true;
  }
  if (value == QLatin1String("BANDALL")) FilterWindows::Band().AllBandCmd_Click();
  else if (value == QLatin1String("BANDNONE")) FilterWindows::Band().NoBandCmd_Click();
  else if (value == QLatin1String("MODEALL")) FilterWindows::Mode().AllCmd_Click();
  else if (value == QLatin1String("MODENONE")) FilterWindows::Mode().NoCmd_Click();
  else if (value == QLatin1String("CONTALL")) FilterWindows::Cont().AllCmd_Click();
  else if (value == QLatin1String("CONTNONE")) FilterWindows::Cont().NoCmd_Click();
  else if (value == QLatin1String("ORIGALL")) FilterWindows::Origin().AllCmd_Click();
  else if (value == QLatin1String("ORIGNONE")) FilterWindows::Origin().NoCmd_Click();
  else return false;
  return true;
}

bool WebServerForm::runFilterCommand(const WebRequest::Request& r) {
  const QString& key = r.pairs[0].key;
  const QString& value = r.pairs[0].value;
  const int n = int(r.pairs.size());
  if (key == QLatin1String("BUTTON")) return runFilterButton(value);
  if (key == QLatin1String("BAND") || key == QLatin1String("MODE") || key == QLatin1String("CONT") || key == QLatin1String("ORIG")) {
    // A check box takes exactly two pairs: the first names the box, and the second's value gives
    // its state, whatever its key. "TRUE" ticks the box and any other value clears it.
    if (n != 2) return false;
    const bool on = r.pairs[1].value == QLatin1String("TRUE");
    if (key == QLatin1String("BAND")) FilterWindows::Band().SetSpotCheck(SpotDatabaseModule::BandFilterIndex(value), on);
    else if (key == QLatin1String("MODE"))
      FilterWindows::Mode().SetCheck(SpotDatabaseModule::ModeFilterIndex(WebServerModule::HandleVARA(value)), on);
    else if (key == QLatin1String("CONT")) FilterWindows::Cont().SetCheck(SpotDatabaseModule::GetContIndex(value), on);
    else FilterWindows::Origin().SetCheck(SpotDatabaseModule::OriginFilterIndex(value), on);
    return true;
  }
  if (key == QLatin1String("SQL")) {
    const std::optional<int> index = toInt16(value);
    // A text that is no number is a bad request, while a number without a button is an unknown
    // command: "ABC" ends in 400, "32" in 410, and "7" clicks FilterSQLCmd(7).
    if (!index) throw BadRequest{QStringLiteral("the SQL filter index \"%1\" is not a number").arg(Common::LogText(value, 40))};
    if (*index < 0 || *index >= 32) return false;
    neighbours_.clickMainWindowButton(QStringLiteral("FilterSQLCmd(%1)").arg(*index));
    return true;
  }
  if (key == QLatin1String("TEXT")) {
    FilterWindows::Panel().SetFilterField(value);
    return true;
  }
  return false;
}

// The two values are only held here until the UPDATE button arrives, so typing in the page's
// fields does not yet change the options. Text that cannot be read is replaced by a default and
// not refused.
bool WebServerForm::runSettingCommand(const WebRequest::Request& r) {
  const QString& key = r.pairs[0].key;
  const QString& value = r.pairs[0].value;
  if (key == QLatin1String("SPOTCOUNT")) {
    const std::optional<int> n = toInt16(value);
    // "40" is kept as "40" and "abc" becomes "25".
    pendingSpotCount_ = n ? QString::number(*n) : QStringLiteral("25");
    pendingSpotCountSet_ = true;
    return true;
  }
  if (key == QLatin1String("INTERVAL")) {
    const std::optional<float> read = Common::LocaleTextToSingle(value);  // as the operator typed it on the page
    const bool ok = read.has_value();
    const float v = read.value_or(0.0f);
    // Shown as the operator types it, with the locale's decimal separator; the box is stored with ".".
    pendingRefreshInterval_ = ok && std::isfinite(v) ? Common::LocaleNumberText(double(v), 7) : QStringLiteral("5");
    pendingRefreshIntervalSet_ = true;
    return true;
  }
  if (key == QLatin1String("BUTTON") && value == QLatin1String("UPDATE")) {
    // Only a value that was sent since the last update is written, so a field the operator left
    // alone keeps its stored setting. Clearing both flags makes the getters below read the options
    // again.
    if (pendingSpotCountSet_) setBox("WebServerParam(1)", pendingSpotCount_);
    if (pendingRefreshIntervalSet_) setBox("WebServerParam(2)", pendingRefreshInterval_);
    pendingSpotCountSet_ = pendingRefreshIntervalSet_ = false;
    return true;
  }
  return false;
}

// Pages built before UPDATE show the value waiting to be applied, so the operator's entry does not
// vanish from the settings panel when the page reloads.
QString WebServerForm::GetSpotCountSetting() const { return pendingSpotCountSet_ ? pendingSpotCount_ : box("WebServerParam(1)"); }
QString WebServerForm::GetIntervalSetting() const {
  return pendingRefreshIntervalSet_ ? pendingRefreshInterval_ : box("WebServerParam(2)");
}

void WebServerForm::RetryTimer_Timer() {
  Common::Trap("WebServerForm.RetryTimer_Timer", [this] {
    Common::DebugLog(QStringLiteral("WebServerModule.RetryGenerateSpotsPage"));
    // The list is emptied before the pages are queued again, because workOnPages may find the
    // maintenance still running and put them back into deferred_. Pages whose socket has been
    // deleted are dropped.
    for (const Deferred& d : std::exchange(deferred_, {}))
      if (d.socket) pages_.push_back(d);
    workOnPages();
  });
}

void WebServerForm::GenerateSpotsPage(QTcpSocket* socket, bool smallPage) {
  Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage, SmallPage = ") + tf(smallPage));
  // The request is only queued here; a page being built or waiting ahead of it comes first, so the
  // answer may leave long after this returns.
  pages_.push_back({socket, smallPage});
  workOnPages();
}

// Pages are built one at a time, since they share the web recordset's
// position, and a slice of rows at a time: between slices the event loop runs.
void WebServerForm::workOnPages() {
  // The budget limits the rows read in one go. An unfinished page uses up all that is left, and a
  // finished or abandoned one also costs kPageCostRows, so a queue of short pages cannot hold up
  // the event loop either. If work remains, the timer continues it; pages put off for maintenance
  // are not in this queue and wait for retryTimer_.
  int budget = kPageSliceRows;
  while (budget > 0) {
    if (!building_ && !startPage()) break;
    if (building_) budget -= sliceOfPage(budget);
  }
  if (building_ || !pages_.empty()) pageTimer_.start();
}

// False means that no page can be started now. True means that one was taken from the queue,
// though building_ stays empty if its browser has gone or if it was answered with the error page;
// the caller then simply tries the next.
bool WebServerForm::startPage() {
  if (pages_.empty()) return false;
  // The maintenance is looked at only when a page is about to start; one already being built is
  // not put off.
  if (ConfigSpotDatabase::GetPruneInProgress() || ConfigSpotDatabase::GetCompactInProgress() ||
      ConfigSpotDatabase::GetDatabaseClearInProgress()) {
    // Every page asked for meanwhile is kept and answered once the maintenance ends.
    for (const Deferred& d : std::exchange(pages_, {})) deferred_.push_back(d);
    retryTimer_.start(100);
    Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage delay and retry"));
    return false;
  }
  // Copied, because pop_front destroys the element.
  const Deferred job = pages_.front();
  pages_.pop_front();
  if (!job.socket) return true;
  auto build = std::make_unique<PageBuild>();
  build->socket = job.socket;
  const bool started = Common::Trap(QStringLiteral("WebServerModule.GenerateSpotsPage - state = 0"), false, [&] {
    build->in = pageInputs(job.smallPage);
    // Reading is announced before the recordset is refreshed and stays so across the slices, until
    // sliceOfPage has read the last row.
    build->guard.ReadingDisplay(true);
    SpotDatabaseModule::UpdateWebServerRecordset();
    Jet::Recordset& web = SpotDatabaseModule::WebServerRecordset();
    // A recordset that is not open is passed as null, leaving that case to the reader.
    build->reader.emplace(web.isOpen() ? &web : nullptr, build->in);
    return true;
  });
  if (!started) {
    sendPage(job.socket, WebServerModule::ErrorPage());
    return true;
  }
  // Handed over only when every step has succeeded. After a failure the half-made build is
  // destroyed on return, and building_ is still free for the next page.
  building_ = std::move(build);
  return true;
}

// Takes all settings once, when the page starts, so that filters or options changed between two
// slices do not mix into one page.
WebServerModule::PageInputs WebServerForm::pageInputs(bool smallPage) const {
  WebServerModule::PageInputs in;
  in.smallPage = smallPage;
  in.panel = WebServerModule::SecondaryForm();
  const QStringList solar = neighbours_.solarIndices();
  // QStringList::value gives an empty text for an index the list does not have, so a short or
  // empty list leaves these fields blank.
  in.sfi = solar.value(0);
  in.a = solar.value(1);
  in.k = solar.value(2);
  const UTC::ClockReading now = UTC::ReadClock();
  in.timeText = QLocale().toString(QDate(now.year, now.month, now.day), QLocale::ShortFormat) + QStringLiteral("  ") +
                QString::asprintf("%02d%02d", now.hour, now.minute);
  in.filterText = FilterWindows::Panel().FilterField();
  in.filterCaption = FilterWindows::Panel().FilterFrameCaption();
  if (!smallPage) in.transceiver = neighbours_.transceiver();
  // These two are the stored settings; spotCountSetting and intervalSetting further down may be
  // entries still waiting for UPDATE.
  in.rowLimitText = box("WebServerParam(1)");
  in.intervalText = box("WebServerParam(2)");
  in.probabilities = ticked("WebServerEnableCheck(1)");
  // Ascending is the default, also when there is no options model; only choice 1 reverses it.
  in.ascending = !options() || options()->selected(QStringLiteral("DateSort")) != 1;
  in.regionField = neighbours_.operatorRegionField();
  in.spotCountSetting = GetSpotCountSetting();
  in.intervalSetting = GetIntervalSetting();
  return in;
}

// Reads up to `rows` rows of the page being built, and sends it once it has
// them all; the rows it spent. A browser that left ends its page's build.
int WebServerForm::sliceOfPage(int rows) {
  PageBuild& b = *building_;
  // An abandoned page still has a cost, so the loop in workOnPages ends even when many browsers
  // have left.
  if (!b.socket || b.socket->state() != QAbstractSocket::ConnectedState) {
    Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage: not connected"));
    building_.reset();
    return kPageCostRows;
  }
  // Stays empty if the read fails inside the trap. Otherwise false means that rows remain and true
  // that the page has them all.
  std::optional<bool> done;
  const int before = b.reader->RowsRead();
  Common::Trap(QStringLiteral("WebServerModule.GenerateSpotsPage - state = 4"), [&] { done = b.reader->Read(rows); });
  if (done && !*done) return rows;
  // Worked out while the reader still exists. If this slice took the reader from 70 rows to 100,
  // it spent 30 plus kPageCostRows.
  const int spent = b.reader->RowsRead() - before + kPageCostRows;
  QString document;
  if (done) {
    b.guard.ReadingDisplay(false);
    Common::Trap(QStringLiteral("WebServerModule.GenerateSpotsPage - state = 16"), [&] {
      const WebServerModule::PageRows pageRows = b.reader->Take();
      document = WebServerModule::BuildSpotsPage(b.in, pageRows);
      Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage: sending HTML for ") + QString::number(pageRows.read) +
                       QStringLiteral(" entries"));
    });
  }
  // A failed read and a failed build both leave the document empty, so the browser gets the error
  // page in either case.
  if (document.isEmpty()) document = WebServerModule::ErrorPage();
  // The reference b points into building_, so the socket is copied out before the reset and b must
  // not be used after it.
  const QPointer<QTcpSocket> socket = b.socket;
  building_.reset();
  sendPage(socket, document);
  return spent;
}

void WebServerForm::sendPage(QTcpSocket* socket, const QString& document) {
  // Encoded first, because the header needs the number of bytes.
  const QByteArray body = document.toUtf8();
  send(socket, WebServerModule::GenerateHeader(body.size()).toUtf8() + body + "\r\n");
  Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage complete"));
}

void WebServerForm::send(QTcpSocket* socket, const QByteArray& bytes) {
  // Covers a null socket and one that is already closing. Since every answer sent here begins the
  // close, a second answer to the same connection is dropped at this line.
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
  if (const auto it = connections_.find(socket); it != connections_.end()) {
    // A browser that does not read its answer in time is dropped with it.
    Connection& c = *it->second;
    // From here the deadline handler treats an expiry as an unread answer and aborts the socket,
    // where before it would have sent a 408.
    c.answered = true;
    c.deadline.start(writeTimeoutMs_);
  }
  socket->write(bytes);
  // Every answer ends its connection, once the bytes are out.
  socket->disconnectFromHost();
}
