/*
 * Plays the node's side of a connection: accept greets a client, read cuts its bytes into lines,
 * and run decides by the session's state and the public switches what to answer. Each connection
 * has its own Session, which stays in the list after it closes; the newest one is the target of
 * Send, Drop and Connected. Everything runs on the test's event loop, so a test has to wait or
 * process events before the node can answer.
 */
#include "NodeDouble.h"

#include <QTest>

NodeDouble::NodeDouble() {
  // Port 0 lets the system choose a free port, which Port() can report as soon as the constructor
  // is done.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, &NodeDouble::accept);
}

NodeDouble::~NodeDouble() {
  // Members are destroyed in reverse order, so the sessions go before the server and its child
  // sockets. Cutting the connections first keeps a late readyRead from reaching a freed Session.
  for (const auto& s : sessions_)
    if (s->socket) s->socket->disconnect(this);
}

QByteArray NodeDouble::Prompt(const QByteArray& user) {
  return user + " de " + kNodeCall + " 15-Dec-2026 1300Z >\r\n";
}

bool NodeDouble::Connected() const {
  return !sessions_.empty() && sessions_.back()->socket &&
         sessions_.back()->socket->state() == QAbstractSocket::ConnectedState;
}

void NodeDouble::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    ++connections_;
    sessions_.push_back(std::make_unique<Session>());
    // The pointer stays valid for the lambda while the vector grows, because the vector moves only
    // the unique_ptr and no session is ever removed.
    Session* s = sessions_.back().get();
    s->socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, s] { read(*s); });
    socket->write("Hello, this is Q9NODE in Testland\r\nrunning cluster node version 1.57\r\n\r\nlogin: ");
  }
}

void NodeDouble::read(Session& s) {
  if (!s.socket) return;
  const QByteArray bytes = s.socket->readAll();
  received_ += bytes;
  s.pending += bytes;
  // One read may bring several lines or part of one; what follows the last line feed waits in
  // pending for the next read.
  for (qsizetype end; (end = s.pending.indexOf('\n')) >= 0;) {
    QByteArray line = s.pending.left(end);
    s.pending.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    // For "a\rb\r\n" the last CR is already gone, the other is at index 1, and mid(2) gives "b".
    // Without a CR lastIndexOf gives -1, and mid(0) keeps the whole line.
    run(s, line.mid(line.lastIndexOf('\r') + 1));
  }
}

void NodeDouble::run(Session& s, const QByteArray& line) {
  lines_ << line;
  // The order of the branches matters: the first line that is not empty is the user name and, with
  // askPassword, the next one the password, so "bye" is a command only after those.
  if (s.user.isEmpty() && !line.isEmpty()) {
    s.user = line;
    if (askPassword) sendTo(s, "password: ");
    else loggedIn(s);
  } else if (askPassword && s.password.isEmpty() && !line.isEmpty()) {
    s.password = line;
    loggedIn(s);
  } else if (line.trimmed().toLower() == "bye" && answerBye && !s.user.isEmpty()) {
    sendTo(s, s.user + " de " + kNodeCall + " 15-Dec-2026 1300Z 73\r\n");
    s.socket->disconnectFromHost();
  } else if (line.isEmpty() && answerKeepAlive && !s.user.isEmpty()) {
    sendTo(s, Prompt(s.user));
  }
}

// A callsign is logged in once: the session that held it is ended.
void NodeDouble::loggedIn(Session& s) {
  for (const auto& other : sessions_) {
    if (other.get() == &s || !other->socket || other->user.compare(s.user, Qt::CaseInsensitive) != 0) continue;
    // A session already closing is passed over, so it is not counted as dropped a second time.
    if (other->socket->state() != QAbstractSocket::ConnectedState) continue;
    ++duplicateDrops_;
    other->socket->disconnectFromHost();
  }
  if (answerLogin) answer(s);
}

void NodeDouble::answer(Session& s) {
  sendTo(s, promptOnPromptLine ? Prompt(s.user) : "\r\nHello " + s.user + ", this is Q9NODE in Testland\r\n" + Prompt(s.user));
}

void NodeDouble::sendTo(const Session& s, const QByteArray& bytes) {
  if (!s.socket) return;
  s.socket->write(bytes);
  s.socket->flush();
}

void NodeDouble::Send(const QByteArray& bytes) {
  if (!sessions_.empty()) sendTo(*sessions_.back(), bytes);
}

void NodeDouble::Drop() {
  if (!sessions_.empty() && sessions_.back()->socket) sessions_.back()->socket->disconnectFromHost();
}

bool NodeDouble::WaitForClient(int ms) { return QTest::qWaitFor([&] { return Connected(); }, ms); }

bool NodeDouble::WaitForReceived(const QByteArray& needle, int ms) {
  return QTest::qWaitFor([&] { return received_.contains(needle); }, ms);
}
