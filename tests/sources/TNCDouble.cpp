/*
 * Plays a TNC and the cluster node behind it on one end of a socat pty pair, while the program
 * under test opens the other end. Incoming bytes are logged and split at CR, and each line goes to
 * the TNC while it is in command mode or to the node once a connect request was answered. Dropping
 * the link returns it to command mode. Reading hangs on a Qt signal, so a test must let the event
 * loop run before the double answers.
 */
#include "TNCDouble.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

TNCDouble::TNCDouble() {
  programEnd_ = dir_.filePath(QStringLiteral("tnc"));
  const QString tncEnd = dir_.filePath(QStringLiteral("air"));
  socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + programEnd_,
                                         QStringLiteral("pty,raw,echo=0,link=") + tncEnd});
  if (!socat_.waitForStarted()) return;
  // socat makes the links some time after it has started, so this waits up to 100 times 20 ms, two
  // seconds in all.
  for (int i = 0; i < 100 && !(QFileInfo::exists(programEnd_) && QFileInfo::exists(tncEnd)); ++i) QThread::msleep(20);
  port_.setPortName(tncEnd);
  if (!port_.open(QIODevice::ReadWrite)) return;
  connect(&port_, &QSerialPort::readyRead, this, &TNCDouble::read);
}

TNCDouble::~TNCDouble() {
  port_.close();
  socat_.kill();
  socat_.waitForFinished();
}

// A killed socat leaves its links behind, and the terminal they name may be
// handed to another program's pty at once: a device that is gone has no name.
void TNCDouble::Unplug() {
  port_.close();
  socat_.kill();
  socat_.waitForFinished();
  QFile::remove(programEnd_);
  QFile::remove(dir_.filePath(QStringLiteral("air")));
}

void TNCDouble::write(const QByteArray& text) {
  port_.write(text);
  port_.flush();
}

void TNCDouble::read() {
  const QByteArray bytes = port_.readAll();
  received_ += bytes;
  // The mode can change within one chunk: in "C GB7XX" with two CRs after the prefix, the first CR
  // connects and the second already reaches the node as an empty line.
  for (const char c : bytes) {
    if (c == 3) {  // the TNC's command prefix
      commandMode_ = true;
      pending_.clear();
    } else if (c == '\r') {
      line(pending_);
      pending_.clear();
    } else if (c != '\n') {
      pending_ += c;
    }
  }
}

void TNCDouble::line(const QByteArray& text) {
  if (commandMode_) command(text.trimmed().toUpper());
  else converse(text);
}

void TNCDouble::command(const QByteArray& text) {
  if (text.startsWith("C ")) {
    // Counted before the answer is decided, so ignored attempts count too.
    ++connectRequests_;
    if (!answerConnect) return;
    connected_ = true;
    commandMode_ = false;
    write(QByteArray("*** CONNECTED to ") + kNode + "\r");
    user_.clear();
    password_.clear();
    if (askLogin) {
      login_ = Login::User;
      write("Welcome to the GB7XX cluster\rlogin: ");
      return;
    }
    greet();
    return;
  }
  if (text == "D" && connected_) {
    Drop();
    return;
  }
  if (!text.isEmpty()) write("cmd:\r");
}

void TNCDouble::greet() { write(QByteArray(kOperator) + " de " + kNode + " 15-Dec-2026 1912Z dxspider >\r\a"); }

void TNCDouble::converse(const QByteArray& text) {
  // Noted before any login handling, so user names, passwords and empty lines appear in the list
  // as well.
  nodeLines_ << text;
  if (login_ == Login::User) {
    if (text.isEmpty()) return;  // the connect command's second CR, or a blank answer: still asking
    user_ = text;
    login_ = Login::Password;
    write("password: ");
    return;
  }
  if (login_ == Login::Password) {
    password_ = text;
    login_ = Login::None;
    greet();
    return;
  }
  const QByteArray upper = text.trimmed().toUpper();
  if (upper.startsWith("SH/DX"))
    write("14025.0  JA1AAA      15-Dec-2026 1905Z  CW up 2            <W1XX>\r\n");
  else if (upper == "BYE")
    Drop();
}

void TNCDouble::Send(const QByteArray& text) {
  if (connected_) write(text);
}

// Does nothing without a link, so the message goes out once for a connection.
void TNCDouble::Drop() {
  if (!connected_) return;
  connected_ = false;
  commandMode_ = true;
  write(QByteArray("*** DISCONNECTED from ") + kNode + "\r");
}

// Searches all bytes logged so far, so an earlier match succeeds at once; false means the time ran
// out.
bool TNCDouble::WaitForReceived(const QByteArray& needle, int ms) {
  return QTest::qWaitFor([&] { return received_.contains(needle); }, ms);
}
