#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A cluster node on a free loopback port that talks as the usual node
// software does: a banner and "login: " on connect, the prompt naming the
// node after the user name, the prompt again for an empty line, and lines
// ended with BEL BEL CR LF where that software rings. It records every byte
// a client sends.
class NodeDouble : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kNodeCall = "Q9NODE";

  NodeDouble();

  quint16 Port() const { return server_.serverPort(); }
  int Connections() const { return connections_; }
  bool Connected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
  QByteArray Received() const { return received_; }
  void ClearReceived() { received_.clear(); }

  void Send(const QByteArray& bytes);
  void Drop();
  // The node's prompt for the user, as it follows a login or an empty line.
  static QByteArray Prompt(const QByteArray& user);

  bool answerLogin = true;
  bool answerKeepAlive = true;
  // Asks "password: " after the user name, without a line end as "login: ".
  bool askPassword = false;
  // Answers the login with its prompt alone, on the line its own prompt left open.
  bool promptOnPromptLine = false;

  bool WaitForClient(int ms = 5000);
  bool WaitForReceived(const QByteArray& needle, int ms = 5000);

 private:
  void accept();
  void read();
  void answer();

  QTcpServer server_;
  QPointer<QTcpSocket> client_;
  QByteArray received_;
  QByteArray pending_;
  QByteArray user_, password_;
  int connections_ = 0;
};
