#pragma once

#include "web/HttpRequestReader.h"
#include "common/OutsideListener.h"
#include "common/RepeatCount.h"
#include "web/WebRequest.h"
#include "web/WebServerModule.h"
#include "web/WebSpotsPage.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
class WebServerNeighbours;

// The web server: one listener and up to 999 browser connections, one request
// each, answered and closed. It serves the spots page in two layouts, carries
// out the commands the page posts, and answers "410 GONE" to everything else.
// The listener starts one second after a restart, on both loopback addresses
// (127.0.0.1 and ::1) unless the operator let browsers on the network in.
class WebServerForm : public QObject {
  Q_OBJECT

 public:
  enum class State { Closed, Starting, Listening, Failed };

  static constexpr int kMaxConnections = 999;
  static constexpr int kRequestTimeoutMs = 10000;
  static constexpr int kWriteTimeoutMs = 30000;
  static constexpr int kSendBufferBytes = 64 * 1024;
  // Rows read between two turns of the event loop; building a document counts as kPageCostRows.
  static constexpr int kPageSliceRows = 250;
  static constexpr int kPageCostRows = 25;
  // The longest part of a request that reaches the log.
  static constexpr int kLoggedRequestLimit = 2000;
  // How old the machine's names may be before a request for an unknown host looks again.
  static constexpr int kNamesRefreshMs = 10000;

  explicit WebServerForm(WebServerNeighbours& neighbours, QObject* parent = nullptr);
  ~WebServerForm() override;

  void Form_Load();
  // Closes every connection, takes the port from its box, and listens again a second later when enabled.
  void Restart();
  // As Restart, keeping the port.
  void ErrorRestart();

  State state() const { return state_; }
  quint16 Port() const { return port_; }
  QHostAddress Address() const { return address_; }
  int OpenConnections() const { return int(connections_.size()); }

  QString GetSpotCountSetting() const;
  QString GetIntervalSetting() const;

  // How long a connection may take to send its whole request (tests shorten it).
  void SetRequestTimeout(int ms) { requestTimeoutMs_ = ms; }
  // How long a browser may take to read its whole answer before it is dropped.
  void SetWriteTimeout(int ms) { writeTimeoutMs_ = ms; }

  QTimer& WebTimer() { return webTimer_; }
  QTimer& RetryTimer() { return retryTimer_; }

  // The port a box's text names: 1 to 65,535, else 80.
  static quint16 PortFromText(const QString& text);

 Q_SIGNALS:
  OUTSIDE_LISTENER void listening(quint16 port);  // for the tests; state() tells it too
  // The listener could not start; the message the operator was shown and the log holds.
  OUTSIDE_LISTENER void listenFailed(const QString& message);

 private:
  struct Connection {
    int index = 0;
    HttpRequestReader reader;
    QTimer deadline;       // for the request, then for the answer to be read
    bool answered = false;
  };
  struct Deferred {
    QPointer<QTcpSocket> socket;
    bool smallPage = false;
  };
  // The page being built: its rows are read a slice at a time.
  struct PageBuild {
    QPointer<QTcpSocket> socket;
    WebServerModule::PageInProgress guard;
    WebServerModule::PageInputs in;
    std::optional<WebServerModule::PageRowReader> reader;
  };

  void WebTimer_Timer();
  void RetryTimer_Timer();
  void Webserver_ConnectionRequest(QTcpServer& server);
  bool listenOnIPv6Loopback();
  void Webserver_DataArrival(QTcpSocket* socket);
  void closeAll();
  void handle(QTcpSocket* socket, const QByteArray& request);
  bool refused(QTcpSocket* socket, const QByteArray& request, bool command);
  void refreshNames();
  void handleGet(QTcpSocket* socket, const WebRequest::Request& r);
  void handlePost(QTcpSocket* socket, const WebRequest::Request& r, const QByteArray& request);
  void refuseBadRequest(QTcpSocket* socket, const QString& why, int status = 400,
                        const QString& reason = QStringLiteral("Bad Request"));
  bool runCommand(const WebRequest::Request& r);
  bool runFilterCommand(const WebRequest::Request& r);
  bool runSettingCommand(const WebRequest::Request& r);
  bool runFilterButton(const QString& value);
  void GenerateSpotsPage(QTcpSocket* socket, bool smallPage);
  void workOnPages();
  bool startPage();
  int sliceOfPage(int rows);
  void sendPage(QTcpSocket* socket, const QString& document);
  WebServerModule::PageInputs pageInputs(bool smallPage) const;
  void send(QTcpSocket* socket, const QByteArray& bytes);
  QString WebStateString(QTcpSocket* socket) const;

  WebServerNeighbours& neighbours_;
  QTcpServer server_;
  QTcpServer loopback6_;  // ::1, beside server_ on 127.0.0.1 when only this machine's browsers are let in
  std::map<QTcpSocket*, std::unique_ptr<Connection>> connections_;
  std::vector<Deferred> deferred_;
  std::deque<Deferred> pages_;  // asked for, waiting for the page being built
  std::unique_ptr<PageBuild> building_;
  QTimer webTimer_, retryTimer_, pageTimer_;
  State state_ = State::Closed;
  quint16 port_ = 80;
  int requestTimeoutMs_ = kRequestTimeoutMs;
  int writeTimeoutMs_ = kWriteTimeoutMs;
  QHostAddress address_ = QHostAddress::LocalHost;
  QStringList names_;  // the Host names that mean this machine
  QElapsedTimer namesAge_;
  Common::RepeatCount refusals_;  // per browser's address and reason
  QString pendingSpotCount_, pendingRefreshInterval_;
  bool pendingSpotCountSet_ = false, pendingRefreshIntervalSet_ = false;
};
