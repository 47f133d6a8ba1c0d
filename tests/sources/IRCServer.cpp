/*
 * Runs a real ngircd on the loopback interface for tests, with a small client to talk to it. The
 * constructor chooses a port and writes the configuration, Start launches the daemon and waits
 * until it accepts connections, and Stop or the destructor ends it. LogIn has to come first on a
 * client, because it connects the reader that fills received_, the buffer WaitFor searches.
 */
#include "IRCServer.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>

namespace {

// Port 0 makes the system choose an unused port; the probe releases it on return so the daemon can
// bind it.
quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

}  // namespace

IRCServer::IRCServer() : port_(freePort()) {
  QFile conf(dir_.filePath(QStringLiteral("ngircd.conf")));
  conf.open(QIODevice::WriteOnly);
  conf.write(QStringLiteral("[Global]\nName = irc.test.invalid\nInfo = test server\nPassword = %1\nListen = 127.0.0.1\n"
                            "Ports = %2\nMotdPhrase = Welcome to the test server\nPidFile = %3/ngircd.pid\n"
                            "[Limits]\nPingTimeout = 120\nPongTimeout = 60\nMaxNickLength = 12\nMaxPenaltyTime = 0\n"
                            "[Options]\nPAM = no\nIdent = no\nDNS = no\nAllowRemoteOper = no\nScrubCTCP = no\n"
                            "[Channel]\nName = #%4\nTopic = spots\n")
                 .arg(QLatin1String(kPassword))
                 .arg(port_)
                 .arg(dir_.path(), QLatin1String(kChannel))
                 .toLatin1());
  conf.close();
  process_.setProcessChannelMode(QProcess::MergedChannels);
}

IRCServer::~IRCServer() { Stop(); }

bool IRCServer::Start() {
  process_.start(QStringLiteral("/usr/sbin/ngircd"), {QStringLiteral("-n"), QStringLiteral("-f"), dir_.filePath(QStringLiteral("ngircd.conf"))});
  if (!process_.waitForStarted(5000)) return false;
  // Ready once it accepts a connection.
  return QTest::qWaitFor([&] {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port_);
    return s.waitForConnected(100);
  }, 5000);
}

// Returns at once when nothing runs, so the destructor may follow an explicit Stop.
void IRCServer::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(2000);
}

bool IRCClient::LogIn(quint16 port, bool join) {
  QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
    received_ += socket_.readAll();
    for (qsizetype at; (at = received_.indexOf("PING :")) >= 0;) {
      const qsizetype end = received_.indexOf("\r\n", at);
      // A PING whose line end has not arrived stays in the buffer until a later read completes it.
      if (end < 0) break;
      socket_.write("PONG :" + received_.mid(at + 6, end - at - 6) + "\r\n");
      // PING becomes PXNG, so the search moves on; otherwise the loop would answer the same one
      // forever.
      received_[at + 1] = 'X';  // answered
    }
  });
  if (from_ != QHostAddress(QHostAddress::LocalHost) && !socket_.bind(from_)) return false;
  socket_.connectToHost(QHostAddress::LocalHost, port);
  if (!socket_.waitForConnected(3000)) return false;
  Send(QByteArray("PASS ") + IRCServer::kPassword);
  Send("NICK " + nick_.toLatin1());
  Send("USER " + nick_.toLatin1() + " 0 * :" + nick_.toLatin1());
  if (!WaitFor(" 001 ")) return false;
  if (!join) return true;
  Send(QByteArray("JOIN #") + IRCServer::kChannel);
  return WaitFor(QByteArray("JOIN :#") + IRCServer::kChannel) || WaitFor(QByteArray(" 366 "));
}

void IRCClient::Send(const QByteArray& line) {
  socket_.write(line + "\r\n");
  socket_.flush();
}

// Nothing is removed from received_, so text that arrived earlier in the session matches too.
bool IRCClient::WaitFor(const QByteArray& needle, int ms) {
  return QTest::qWaitFor([&] { return received_.contains(needle); }, ms);
}

QByteArray IRCClient::Received() { return received_; }
