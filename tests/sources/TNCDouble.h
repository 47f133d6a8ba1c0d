#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>

// A TNC at the far end of a pty pair that socat makes: the program opens
// ProgramEnd() as its serial port. Ctrl-C puts the TNC in command mode, where
// "C <call>" connects it over the air to a cluster node and "D" drops the
// link; "*** CONNECTED to" and "*** DISCONNECTED from" tell the program. Once
// connected it is in converse mode: every line goes to the node, which greets
// the operator, answers "SH/DX" with a listing row and "BYE" by logging off.
// Send() puts the node's own lines on the air. Every byte the program writes
// is recorded.
class TNCDouble : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kNode = "GB7XX";
  static constexpr const char* kOperator = "Q1OP";

  TNCDouble();
  ~TNCDouble() override;

  bool Ready() const { return port_.isOpen(); }
  QString ProgramEnd() const { return programEnd_; }
  QByteArray Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  bool Connected() const { return connected_; }
  int ConnectRequests() const { return connectRequests_; }
  // The lines the node received while the link was up.
  QByteArrayList NodeLines() const { return nodeLines_; }

  // Lines from the node, as the TNC passes them on (only while connected).
  void Send(const QByteArray& text);
  // The radio link fades: the TNC reports the disconnection by itself.
  void Drop();
  // The device goes away: socat ends and both ends of the pty pair with it.
  void Unplug();

  bool answerConnect = true;
  // The node asks "login: " and then "password: " over the air, each without a
  // line end, before it greets the operator.
  bool askLogin = false;
  // What the node took as the login, once asked.
  QByteArray User() const { return user_; }
  QByteArray Password() const { return password_; }

  bool WaitForReceived(const QByteArray& needle, int ms = 5000);

 private:
  void read();
  void line(const QByteArray& text);
  void command(const QByteArray& text);
  void converse(const QByteArray& text);
  void write(const QByteArray& text);
  void greet();

  QTemporaryDir dir_;
  QProcess socat_;
  QString programEnd_;
  QSerialPort port_;
  QByteArray received_;
  QByteArray pending_;
  QByteArrayList nodeLines_;
  QByteArray user_, password_;
  enum class Login { None, User, Password } login_ = Login::None;
  bool commandMode_ = true;
  bool connected_ = false;
  int connectRequests_ = 0;
};
