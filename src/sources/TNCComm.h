#pragma once

#include "TNCPortSettings.h"
#include "common/RepeatCount.h"

#include <QObject>
#include <QSerialPort>

// The serial port of the packet TNC: keeps the six port settings, opens,
// reopens and closes the port, and reads and writes text. received() follows
// the arrival of characters; ReadPort then takes everything waiting. A port
// that fails while open (the device unplugged, the pty's other end gone) is
// closed and told by lost(); until it opens again, a failed open shows no
// message box, so that the retries of a lost port do not stack them, and is
// logged once, then counted, so that a device gone for days does not fill the
// log with a line a minute.
class TNCComm : public QObject {
  Q_OBJECT
 public:
  explicit TNCComm(QString app, QObject* parent = nullptr);
  ~TNCComm() override;

  bool PortOpened() const { return opened_; }
  bool PortLost() const { return lost_; }
  // Why the last open failed, as the system says it ("No such file or directory").
  const QString& LastOpenError() const { return lastOpenError_; }
  // The attempts to open a lost port that failed since the loss.
  qint64 FailedReopens() const { return failedReopens_.Count(QString()); }
  // Whether the log told the last failed attempt (the first, then as its count
  // says, or after a quiet hour), so that others tell it with the log.
  bool ReopenTold() const { return reopenTold_; }
  // The open port's speed in bits per second; 0 while closed.
  qint32 OpenSpeed() const { return opened_ ? port_.baudRate() : 0; }
  // Loads the six settings; leaves the port closed.
  void InitializePort();
  const TNCPortSettings& Settings() const { return settings_; }
  const QString& App() const { return app_; }

  // Each stores its code and, while the port is open, reopens it with it.
  void SetTNCPort(std::int16_t code);
  void SetTNCSpeed(std::int16_t code);
  void SetTNCParity(std::int16_t code);
  void SetTNCWordLen(std::int16_t code);
  void SetTNCStopBits(std::int16_t code);
  void SetTNCHandShake(std::int16_t code);

  // A port missing or refused is told in a box, once also when an attempt
  // comes while that box waits (it then does nothing).
  void OpenPort();
  void ClosePort();
  QString ReadPort();
  // At most maxBytes of what waits; the rest stays in the port's buffer.
  QByteArray ReadBytes(qint64 maxBytes);
  qint64 BytesAvailable() const { return opened_ ? port_.bytesAvailable() : 0; }
  // Sends the text as it stands (Latin-1): callers add their own carriage returns.
  void WritePort(const QString& text);

 Q_SIGNALS:
  void received();
  void lost(const QString& why);

 private:
  void set(std::int16_t TNCPortSettings::*field, const char* key, std::int16_t code);
  void failOpen(const QString& why);
  void failedReopen(const QString& device);
  void tell(const QString& text);
  void portError(QSerialPort::SerialPortError error);

  QString app_;
  TNCPortSettings settings_;
  QSerialPort port_;
  bool opened_ = false;
  bool lost_ = false;
  bool telling_ = false;  // a box of OpenPort's waits for the operator
  Common::RepeatCount failedReopens_;  // since the loss
  bool reopenTold_ = false;
  QString lastOpenError_;
};
