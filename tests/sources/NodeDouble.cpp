#include "NodeDouble.h"

#include <QTest>

NodeDouble::NodeDouble() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, &NodeDouble::accept);
}

QByteArray NodeDouble::Prompt(const QByteArray& user) {
  return user + " de " + kNodeCall + " 15-Dec-2026 1300Z >\r\n";
}

void NodeDouble::accept() {
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    if (client_) client_->abort();
    client_ = s;
    ++connections_;
    user_.clear();
    password_.clear();
    pending_.clear();
    connect(s, &QTcpSocket::readyRead, this, &NodeDouble::read);
    s->write("Hello, this is Q9NODE in Testland\r\nrunning cluster node version 1.57\r\n\r\nlogin: ");
  }
}

void NodeDouble::read() {
  if (!client_) return;
  const QByteArray bytes = client_->readAll();
  received_ += bytes;
  pending_ += bytes;
  for (qsizetype end; (end = pending_.indexOf("\r\n")) >= 0;) {
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 2);
    if (user_.isEmpty() && !line.isEmpty()) {
      user_ = line;
      if (askPassword) Send("password: ");
      else if (answerLogin) answer();
    } else if (askPassword && password_.isEmpty() && !line.isEmpty()) {
      password_ = line;
      if (answerLogin) answer();
    } else if (line.isEmpty() && answerKeepAlive && !user_.isEmpty()) {
      Send(Prompt(user_));
    }
  }
}

void NodeDouble::answer() {
  Send(promptOnPromptLine ? Prompt(user_) : "\r\nHello " + user_ + ", this is Q9NODE in Testland\r\n" + Prompt(user_));
}

void NodeDouble::Send(const QByteArray& bytes) {
  if (!client_) return;
  client_->write(bytes);
  client_->flush();
}

void NodeDouble::Drop() {
  if (client_) client_->disconnectFromHost();
}

bool NodeDouble::WaitForClient(int ms) { return QTest::qWaitFor([&] { return Connected(); }, ms); }

bool NodeDouble::WaitForReceived(const QByteArray& needle, int ms) {
  return QTest::qWaitFor([&] { return received_.contains(needle); }, ms);
}
