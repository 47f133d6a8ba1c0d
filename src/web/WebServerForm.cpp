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
#include "web/WebPanels.h"
#include "web/WebResponses.h"
#include "web/WebServerModule.h"
#include "web/WebServerNeighbours.h"
#include "web/WebSpotsPage.h"

#include <QDate>
#include <QLocale>
#include <QTcpSocket>
#include <QUrl>

#include <cmath>

namespace {

OptionsModel* options() { return Options::Current(); }
QString box(const char* control) { return options() ? options()->value(QLatin1String(control)) : QString(); }
bool ticked(const char* control) { return options() && options()->checked(QLatin1String(control)); }
void setBox(const char* control, const QString& text) {
  if (options()) options()->setValue(QLatin1String(control), text);
}

QString tf(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A header's value in a request's header block, empty when absent.
QString headerValue(const QByteArray& request, const char* name) {
  const QByteArray wanted = QByteArray(name).toLower();
  const qsizetype end = request.indexOf("\r\n\r\n");
  for (const QByteArray& raw : request.left(end < 0 ? request.size() : end).split('\n')) {
    const qsizetype colon = raw.indexOf(':');
    if (colon > 0 && raw.left(colon).trimmed().toLower() == wanted) return QString::fromLatin1(raw.mid(colon + 1).trimmed());
  }
  return {};
}

// Whether a command comes from a page of this server: an Origin or Referer
// naming another site means another site's page is posting through the browser.
bool sameSite(const QByteArray& request) {
  const QString host = headerValue(request, "Host");
  for (const char* h : {"Origin", "Referer"}) {
    const QString v = headerValue(request, h);
    if (v.isEmpty()) continue;
    const QUrl url(v);
    const QString authority = url.host() + (url.port() >= 0 ? QLatin1Char(':') + QString::number(url.port()) : QString());
    if (host.isEmpty() || authority.compare(host, Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

// A 16-bit whole number, rounding halves to even, as the command table reads values.
std::optional<int> toInt16(const QString& text) {
  bool ok = false;
  const double v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  const double r = std::nearbyint(v);
  if (r < -32768 || r > 32767) return std::nullopt;
  return int(r);
}

}  // namespace

WebServerForm::WebServerForm(WebServerNeighbours& neighbours, QObject* parent) : QObject(parent), neighbours_(neighbours) {
  connect(&webTimer_, &QTimer::timeout, this, &WebServerForm::WebTimer_Timer);
  connect(&retryTimer_, &QTimer::timeout, this, &WebServerForm::RetryTimer_Timer);
  connect(&server_, &QTcpServer::newConnection, this, &WebServerForm::Webserver_ConnectionRequest);
}

WebServerForm::~WebServerForm() { closeAll(); }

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
  const uint port = text.trimmed().toUInt(&ok);
  return ok && port >= 1 && port <= 65535 ? quint16(port) : 80;
}

QString WebServerForm::WebStateString(QTcpSocket* socket) const {
  const auto it = connections_.find(socket);
  return QStringLiteral("Connection = ") + QString::number(it == connections_.end() ? 0 : it->second->index) +
         QStringLiteral(", Listening = ") + tf(server_.isListening()) + QStringLiteral(", Connections = ") +
         QString::number(connections_.size());
}

void WebServerForm::closeAll() {
  server_.close();
  auto open = std::move(connections_);
  connections_.clear();
  for (auto& [socket, c] : open) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  deferred_.clear();
}

void WebServerForm::Restart() {
  Common::Trap("WebServerForm.Restart", [this] {
    Common::DebugLog(QStringLiteral("WebServerForm.Restart, ") + WebStateString(nullptr));
    closeAll();
    const QString text = box("WebServerParam(0)");
    port_ = PortFromText(text);
    if (port_ == 80 && text.trimmed() != QLatin1String("80") && !text.trimmed().isEmpty())
      Common::WriteErrorLog(QStringLiteral("WebServerForm.Restart: port \"") + text + QStringLiteral("\" is not 1 to 65535; using 80"));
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
    webTimer_.stop();
    if (server_.listen(address_, port_)) {
      state_ = State::Listening;
      Q_EMIT listening(server_.serverPort());
      return;
    }
    state_ = State::Failed;
    const QString port = QString::number(port_);
    QString message;
    if (server_.serverError() == QAbstractSocket::AddressInUseError)
      message = QStringLiteral("TCP/IP port ") + port + QStringLiteral(" is already in use; choose another port and restart the Web Server");
    else if (server_.serverError() == QAbstractSocket::SocketAccessError)
      message = QStringLiteral("TCP/IP port ") + port +
                QStringLiteral(" is not available; choose another port and restart the Web Server");
    else
      message = QStringLiteral("TCP/IP port ") + port + QStringLiteral(" cannot be used (") + server_.errorString() +
                QStringLiteral("); choose another port and restart the Web Server");
    Common::WriteErrorLog(QStringLiteral("WebServerForm.WebTimer_Timer: ") + message + QStringLiteral(" - ") + server_.errorString());
    Q_EMIT listenFailed(message);
    Common::ShowMessage(message);
  });
}

void WebServerForm::Webserver_ConnectionRequest() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (int(connections_.size()) >= kMaxConnections) {
      Common::DebugLog(QStringLiteral("WebServerForm.Webserver_ConnectionRequest more than 1000 connections; resetting web server"));
      socket->abort();
      socket->deleteLater();
      Restart();
      return;
    }
    auto c = std::make_unique<Connection>();
    // The lowest index no open connection holds, for the debug lines.
    int index = 1;
    for (bool taken = true; taken; ++index) {
      taken = false;
      for (const auto& [s, other] : connections_) taken = taken || other->index == index;
      if (!taken) break;
    }
    c->index = index;
    c->deadline.setSingleShot(true);
    c->deadline.start(requestTimeoutMs_);
    connect(&c->deadline, &QTimer::timeout, socket, [this, socket] {
      Common::DebugLog(QStringLiteral("WebServerForm: request not complete in time, ") + WebStateString(socket));
      send(socket, WebServerModule::ErrorResponse(408, QStringLiteral("Request Timeout")));
    });
    connections_.emplace(socket, std::move(c));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Webserver_DataArrival(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      connections_.erase(socket);
      socket->deleteLater();
    });
    Common::DebugLog(QStringLiteral("WebServerForm.Webserver_ConnectionRequest: connect request complete,") + WebStateString(socket));
  }
}

void WebServerForm::Webserver_DataArrival(QTcpSocket* socket) {
  const auto it = connections_.find(socket);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  using S = HttpRequestReader::Status;
  const S before = c.reader.status();
  const S status = c.reader.Add(socket->readAll());
  if (before != S::Incomplete) return;  // answered already; what follows is ignored
  switch (status) {
    case S::Incomplete: return;
    case S::Malformed: send(socket, WebServerModule::ErrorResponse(400, QStringLiteral("Bad Request"))); return;
    case S::HeaderTooLarge:
      send(socket, WebServerModule::ErrorResponse(431, QStringLiteral("Request Header Fields Too Large")));
      return;
    case S::BodyTooLarge: send(socket, WebServerModule::ErrorResponse(413, QStringLiteral("Content Too Large"))); return;
    case S::Complete: break;
  }
  c.deadline.stop();
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival, BytesTotal = ") +
                   QString::number(c.reader.Request().size()) + QStringLiteral(", ") + WebStateString(socket));
  handle(socket, c.reader.Request());
}

void WebServerForm::handle(QTcpSocket* socket, const QByteArray& request) {
  const QString text = QString::fromLatin1(request);
  Common::DebugLog(text);
  const WebRequest::Request r = WebRequest::Parse(text);
  using M = WebRequest::Method;
  switch (r.method) {
    case M::Get: handleGet(socket, r); break;
    case M::Post: handlePost(socket, r, request); break;
    case M::Search:
      Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: SEARCH request"));
      send(socket, WebServerModule::UnimplementedResponse(QStringLiteral("SEARCH (WebDAV)")));
      break;
    case M::Other:
      Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: unknown = ") + text);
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
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: command = ") + r.target);
  if (r.target == QLatin1String("SPOTS")) GenerateSpotsPage(socket, false);
  else if (r.target == QLatin1String("SMALLSPOTS")) GenerateSpotsPage(socket, true);
  else if (r.target == QLatin1String("FAVICON.ICO")) send(socket, WebServerModule::UnimplementedResponse({}));
  else {
    Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: unknown command: ") + r.target);
    send(socket, WebServerModule::UnimplementedResponse(QStringLiteral("GET ") + r.target));
  }
}

void WebServerForm::handlePost(QTcpSocket* socket, const WebRequest::Request& r, const QByteArray& request) {
  if (r.tooManyPairs) {
    Common::ReportError(0, QStringLiteral("WebServerForm.Webserver_DataArrival, ") + WebStateString(socket));
    Common::WriteErrorLog(QStringLiteral("   Request length = ") + QString::number(request.size()));
    Common::WriteErrorLog(QStringLiteral("   Request = ") + QString::fromLatin1(request));
    send(socket, WebServerModule::ErrorResponse(400, QStringLiteral("Bad Request")));
    return;
  }
  if (!sameSite(request)) {
    Common::WriteErrorLog(QStringLiteral("WebServerForm.Webserver_DataArrival: command from another site refused: ") + r.target);
    send(socket, WebServerModule::ErrorResponse(403, QStringLiteral("Forbidden")));
    return;
  }
  bool accepted = false;
  if (!r.pairs.empty() && (r.path == QLatin1String("SPOTFILTER") || r.path == QLatin1String("SPOTSETTING"))) {
    std::optional<bool> result;
    Common::Trap(QStringLiteral("WebServerForm.Webserver_DataArrival, ") + WebStateString(socket), [&] { result = runCommand(r); });
    if (!result) {
      send(socket, WebServerModule::ErrorResponse(400, QStringLiteral("Bad Request")));
      return;
    }
    accepted = *result;
  }
  send(socket, accepted ? WebServerModule::PositiveResponse() : WebServerModule::UnimplementedResponse(QStringLiteral("POST ") + r.target));
  Common::DebugLog(QStringLiteral("WebServerForm.Webserver_DataArrival: command = ") + r.target);
}

bool WebServerForm::runCommand(const WebRequest::Request& r) {
  return r.path == QLatin1String("SPOTFILTER") ? runFilterCommand(r) : runSettingCommand(r);
}

bool WebServerForm::runFilterButton(const QString& value) {
  static const std::map<QString, int> panels = {
      {QStringLiteral("BAND"), WebServerModule::BandPanel}, {QStringLiteral("MODE"), WebServerModule::ModePanel},
      {QStringLiteral("CONT"), WebServerModule::ContPanel}, {QStringLiteral("ORIG"), WebServerModule::OrigPanel},
      {QStringLiteral("SQL"), WebServerModule::SQLPanel},   {QStringLiteral("CONFIG"), WebServerModule::SettingsPanel},
      {QStringLiteral("HIDEFILTER"), WebServerModule::NoPanel}};
  if (const auto p = panels.find(value); p != panels.end()) {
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
    if (!index) throw Common::RuntimeError(13, "the SQL filter index is not a number");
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

bool WebServerForm::runSettingCommand(const WebRequest::Request& r) {
  const QString& key = r.pairs[0].key;
  const QString& value = r.pairs[0].value;
  if (key == QLatin1String("SPOTCOUNT")) {
    const std::optional<int> n = toInt16(value);
    pendingSpotCount_ = n ? QString::number(*n) : QStringLiteral("25");
    pendingSpotCountSet_ = true;
    return true;
  }
  if (key == QLatin1String("INTERVAL")) {
    bool ok = false;
    const float v = QLocale().toFloat(value, &ok);
    pendingRefreshInterval_ = ok && std::isfinite(v) ? QLocale().toString(double(v), 'g', 7).remove(QLocale().groupSeparator())
                                                     : QStringLiteral("5");
    pendingRefreshIntervalSet_ = true;
    return true;
  }
  if (key == QLatin1String("BUTTON") && value == QLatin1String("UPDATE")) {
    if (pendingSpotCountSet_) setBox("WebServerParam(1)", pendingSpotCount_);
    if (pendingRefreshIntervalSet_) setBox("WebServerParam(2)", pendingRefreshInterval_);
    pendingSpotCountSet_ = pendingRefreshIntervalSet_ = false;
    return true;
  }
  return false;
}

QString WebServerForm::GetSpotCountSetting() const { return pendingSpotCountSet_ ? pendingSpotCount_ : box("WebServerParam(1)"); }
QString WebServerForm::GetIntervalSetting() const {
  return pendingRefreshIntervalSet_ ? pendingRefreshInterval_ : box("WebServerParam(2)");
}

void WebServerForm::RetryTimer_Timer() {
  Common::Trap("WebServerForm.RetryTimer_Timer", [this] {
    Common::DebugLog(QStringLiteral("WebServerModule.RetryGenerateSpotsPage"));
    std::vector<Deferred> waiting = std::exchange(deferred_, {});
    for (const Deferred& d : waiting)
      if (d.socket) GenerateSpotsPage(d.socket, d.smallPage);
  });
}

void WebServerForm::GenerateSpotsPage(QTcpSocket* socket, bool smallPage) {
  WebServerModule::PageInProgress guard;
  Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage, SmallPage = ") + tf(smallPage));
  if (ConfigSpotDatabase::GetPruneInProgress() || ConfigSpotDatabase::GetCompactInProgress() ||
      ConfigSpotDatabase::GetDatabaseClearInProgress()) {
    // Every page asked for meanwhile is kept and answered once the maintenance ends.
    deferred_.push_back({socket, smallPage});
    retryTimer_.start(100);
    Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage delay and retry"));
    return;
  }
  QString document;
  int step = 0;
  const bool built = Common::Trap([&] { return QStringLiteral("WebServerModule.GenerateSpotsPage - state = ") + QString::number(step); },
                                  false, [&] {
    WebServerModule::PageInputs in;
    in.smallPage = smallPage;
    in.panel = WebServerModule::SecondaryForm();
    const QStringList solar = neighbours_.solarIndices();
    in.sfi = solar.value(0);
    in.a = solar.value(1);
    in.k = solar.value(2);
    const UTC::ClockReading now = UTC::ReadClock();
    in.timeText = QLocale().toString(QDate(now.year, now.month, now.day), QLocale::ShortFormat) + QStringLiteral("  ") +
                  QString::asprintf("%02d%02d", now.hour, now.minute);
    in.filterText = FilterWindows::Panel().FilterField();
    in.filterCaption = FilterWindows::Panel().FilterFrameCaption();
    if (!smallPage) in.transceiver = neighbours_.transceiver();
    in.rowLimitText = box("WebServerParam(1)");
    in.intervalText = box("WebServerParam(2)");
    in.probabilities = ticked("WebServerEnableCheck(1)");
    in.ascending = !options() || options()->selected(QStringLiteral("DateSort")) != 1;
    in.regionField = neighbours_.operatorRegionField();
    in.spotCountSetting = GetSpotCountSetting();
    in.intervalSetting = GetIntervalSetting();
    step = 1;
    WebServerModule::PageRows rows;
    guard.ReadingDisplay(true);
    SpotDatabaseModule::UpdateWebServerRecordset();
    Jet::Recordset& web = SpotDatabaseModule::WebServerRecordset();
    rows = WebServerModule::ReadPageRows(web.isOpen() ? &web : nullptr, in);
    guard.ReadingDisplay(false);
    step = 16;
    document = WebServerModule::BuildSpotsPage(in, rows);
    Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage: sending HTML for ") + QString::number(rows.read) +
                     QStringLiteral(" entries"));
    return true;
  });
  if (!built) document = WebServerModule::ErrorPage();
  const QByteArray body = document.toUtf8();
  send(socket, WebServerModule::GenerateHeader(body.size()).toUtf8() + body + "\r\n");
  Common::DebugLog(QStringLiteral("WebServerModule.GenerateSpotsPage complete"));
}

void WebServerForm::send(QTcpSocket* socket, const QByteArray& bytes) {
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
  if (const auto it = connections_.find(socket); it != connections_.end()) it->second->deadline.stop();
  socket->write(bytes);
  // Every answer ends its connection, once the bytes are out.
  socket->disconnectFromHost();
}
