#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

// Debian's ngircd on a free loopback port with a generated configuration:
// one server password and the channel #CQDX, and no flood penalties, so a robot
// can send a burst. Stop and Start again keep the port.
class IRCServer {
 public:
  static constexpr const char* kPassword = "s3cret";
  static constexpr const char* kChannel = "CQDX";

  IRCServer();
  ~IRCServer();
  bool Start();
  void Stop();
  quint16 Port() const { return port_; }
  QString HostText() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

// A client of the server (a spotting robot, another operator): logs in, joins
// the channel, sends raw lines and keeps everything it receives. It connects
// from the loopback address given, so the server tells two hosts apart.
class IRCClient {
 public:
  explicit IRCClient(const QString& nick, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost))
      : nick_(nick), from_(from) {}
  bool LogIn(quint16 port, bool join = true);
  void Send(const QByteArray& line);
  bool WaitFor(const QByteArray& needle, int ms = 5000);
  QByteArray Received();
  void Quit() { socket_.abort(); }

 private:
  QString nick_;
  QHostAddress from_;
  QTcpSocket socket_;
  QByteArray received_;
};
