#pragma once

#include "../filters/FilterTesting.h"

#include "common/Settings.h"
#include "reference/BandTables.h"
#include "reference/OriginRegions.h"
#include "web/WebPanels.h"
#include "web/WebServerForm.h"
#include "web/WebServerModule.h"
#include "web/WebServerNeighbours.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace web_testing {

// The main window as the web server sees it: the buttons clicked, fixed solar values.
struct Neighbours : WebServerNeighbours {
  QStringList clicked;
  std::optional<QString> xcvr;
  QString region;
  void clickMainWindowButton(const QString& control) override { clicked << control; }
  QStringList solarIndices() const override { return {QStringLiteral("150"), QStringLiteral("7"), QStringLiteral("2")}; }
  std::optional<QString> transceiver() const override { return xcvr; }
  QString operatorRegionField() const override { return region; }
};

inline quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The stored settings that have the web server listen on a free port, which is returned.
inline quint16 WebServerSetOn() {
  const quint16 port = FreePort();
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WebServer"), QStringLiteral("WebServerPort"), QString::number(port));
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WebServer"), QStringLiteral("WebServerEnable"), QStringLiteral("1"));
  return port;
}

// What the server answered to bytes sent in pieces, `pauseMs` apart; the
// answer ends when the server closes the connection.
inline QByteArray Exchange(const QHostAddress& host, quint16 port, const QList<QByteArray>& pieces, int pauseMs = 0,
                           int waitMs = 5000) {
  QTcpSocket s;
  s.connectToHost(host, port);
  if (!s.waitForConnected(2000)) return "no connection";
  QByteArray answer;
  QObject::connect(&s, &QTcpSocket::readyRead, [&] { answer += s.readAll(); });
  for (const QByteArray& p : pieces) {
    s.write(p);
    s.flush();
    if (pauseMs > 0) QTest::qWait(pauseMs);
  }
  QElapsedTimer t;
  t.start();
  while (s.state() != QAbstractSocket::UnconnectedState && t.elapsed() < waitMs) QTest::qWait(5);
  answer += s.readAll();
  return answer;
}

inline QByteArray Exchange(quint16 port, const QList<QByteArray>& pieces, int pauseMs = 0, int waitMs = 5000) {
  return Exchange(QHostAddress(QHostAddress::LocalHost), port, pieces, pauseMs, waitMs);
}

inline QByteArray Exchange(quint16 port, const QByteArray& request) { return Exchange(port, QList<QByteArray>{request}); }

inline QByteArray Get(quint16 port, const char* path) {
  return Exchange(port, QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
}

inline QByteArray Post(quint16 port, const QByteArray& target, const QByteArray& extra = {}) {
  return Exchange(port, "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extra + "\r\n");
}

// A spot database with entries, the filter windows loaded, the web options
// defined, and the server enabled and listening on a free loopback port.
class WebServerTest : public filter_testing::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    for (const char* c : {"WebServerEnableCheck(0)", "WebServerEnableCheck(1)", "WebServerEnableCheck(2)"})
      options.defineCheckBox(QLatin1String(c), false);
    options.defineTextBox(QStringLiteral("WebServerParam(0)"), QStringLiteral("80"));
    options.defineTextBox(QStringLiteral("WebServerParam(1)"), QStringLiteral("25"));
    options.defineTextBox(QStringLiteral("WebServerParam(2)"), QStringLiteral("5"));
    WebServerModule::SetNeighbours(&neighbours);
  }
  void TearDown() override {
    WebServerModule::Terminate();
    WebServerModule::SetNeighbours(nullptr);
    FilterTest::TearDown();
  }

  // Starts the server on a free port and waits until it listens.
  void Start() {
    port = WebServerSetOn();
    WebServerModule::Initialize();
    ASSERT_NE(WebServerModule::Form(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 3000));
  }

  Neighbours neighbours;
  quint16 port = 0;
};

}  // namespace web_testing
