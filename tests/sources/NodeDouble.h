#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

// A cluster node on a free loopback port that talks as the usual node
// software does: a banner and "login: " on connect, the prompt naming the
// node after the user name, the prompt again for an empty line, and lines
// ended with BEL BEL CR LF where that software rings. It reads as that
// software reads: a line ends only at a line feed (a CR before it is
// dropped), and a CR inside a line takes the node back to the line's start,
// so of "a" CR "b" LF it runs only "b". "bye" logs the session off and closes
// it; a login with a callsign that another session holds ends that other
// session. It records every byte a client sends, and the lines it ran.
class NodeDouble : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kNodeCall = "Q9NODE";

  NodeDouble();
  ~NodeDouble() override;

  quint16 Port() const { return server_.serverPort(); }
  int Connections() const { return connections_; }
  // The latest session is open.
  bool Connected() const;
  QByteArray Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  // The lines the node ran, of every session, in order.
  QByteArrayList Lines() const { return lines_; }
  // Sessions the node ended because another logged in with the same callsign.
  int DuplicateDrops() const { return duplicateDrops_; }

  // To the latest session.
  void Send(const QByteArray& bytes);
  void Drop();
  // The node's prompt for the user, as it follows a login or an empty line.
  static QByteArray Prompt(const QByteArray& user);

  bool answerLogin = true;
  bool answerKeepAlive = true;
  // Logs off and closes the session at "bye"; when false the node ignores it.
  bool answerBye = true;
  // Asks "password: " after the user name, without a line end as "login: ".
  bool askPassword = false;
  // Answers the login with its prompt alone, on the line its own prompt left open.
  bool promptOnPromptLine = false;

  bool WaitForClient(int ms = 5000);
  bool WaitForReceived(const QByteArray& needle, int ms = 5000);

 private:
  struct Session {
    QPointer<QTcpSocket> socket;
    QByteArray pending, user, password;
  };

  void accept();
  void read(Session& s);
  void run(Session& s, const QByteArray& line);
  void loggedIn(Session& s);
  void answer(Session& s);
  static void sendTo(const Session& s, const QByteArray& bytes);

  QTcpServer server_;
  std::vector<std::unique_ptr<Session>> sessions_;
  QByteArray received_;
  QByteArrayList lines_;
  int connections_ = 0;
  int duplicateDrops_ = 0;
};
