#include "TNCComm.h"

#include "common/ErrorLog.h"
#include "common/MessageBox.h"

TNCComm::TNCComm(QString app, QObject* parent) : QObject(parent), app_(std::move(app)) {
  port_.setReadBufferSize(32766);
  connect(&port_, &QSerialPort::readyRead, this, &TNCComm::received);
  connect(&port_, &QSerialPort::errorOccurred, this, &TNCComm::portError);
}

namespace {

// What an error that ends the port means; empty for one that does not. The
// port's text for it is the system's last error, which after a hang-up is
// some earlier call's.
QString EndingError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ResourceError: return QStringLiteral("the device was removed or became unavailable");
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("the device does not exist");
    case QSerialPort::ReadError: return QStringLiteral("the device hung up or could not be read");
    case QSerialPort::WriteError: return QStringLiteral("writing to the device failed");
    default: return {};
  }
}

}  // namespace

// Errors that leave the device unusable end the port; a time-out or a refused setting does not.
void TNCComm::portError(QSerialPort::SerialPortError error) {
  if (!opened_) return;
  const QString meaning = EndingError(error);
  if (meaning.isEmpty()) return;
  const QString why = port_.portName() + QStringLiteral(": ") + meaning;
  Common::WriteErrorLog(QStringLiteral("TNCComm: serial port lost: ") + why);
  port_.close();
  opened_ = false;
  lost_ = true;
  failedReopens_.Forget();
  Q_EMIT lost(why);
}

TNCComm::~TNCComm() { ClosePort(); }

void TNCComm::InitializePort() {
  opened_ = false;
  settings_ = TNCPortSettings::Load(app_);
}

void TNCComm::set(std::int16_t TNCPortSettings::*field, const char* key, std::int16_t code) {
  settings_.*field = code;
  TNCPortSettings::Save(app_, QLatin1String(key), code);
  if (opened_) OpenPort();
}

void TNCComm::SetTNCPort(std::int16_t code) { set(&TNCPortSettings::port, "TNCPort", code); }
void TNCComm::SetTNCSpeed(std::int16_t code) { set(&TNCPortSettings::speed, "TNCSpeed", code); }
void TNCComm::SetTNCParity(std::int16_t code) { set(&TNCPortSettings::parity, "TNCParity", code); }
void TNCComm::SetTNCWordLen(std::int16_t code) { set(&TNCPortSettings::wordLen, "TNCWordLen", code); }
void TNCComm::SetTNCStopBits(std::int16_t code) { set(&TNCPortSettings::stopBits, "TNCStopBits", code); }
void TNCComm::SetTNCHandShake(std::int16_t code) { set(&TNCPortSettings::handshake, "TNCHandshake", code); }

// A box waits for the operator and lets events run: the clock's connect that
// comes meanwhile would meet the same failure, and is not told a second time.
void TNCComm::tell(const QString& text) {
  telling_ = true;
  Common::ShowMessage(text);
  telling_ = false;
}

void TNCComm::OpenPort() {
  reopenTold_ = false;
  if (telling_) return;
  if (settings_.port == 0) return tell(QStringLiteral("No TNC serial port selected"));
  if (port_.isOpen()) port_.close();
  opened_ = false;
  const QString device = TNCPortSettings::DeviceOf(app_, settings_.port);
  port_.setPortName(device);
  if (!port_.open(QIODevice::ReadWrite)) {
    lastOpenError_ = port_.errorString();
    if (lost_) return failedReopen(device);
    const QString number = QString::number(settings_.port);
    Common::WriteErrorLog(QStringLiteral("TNCComm.OpenPort: ") + device + QStringLiteral(": ") + lastOpenError_);
    return tell(port_.error() == QSerialPort::PermissionError
                    ? QStringLiteral("TNC serial port Com") + number + QStringLiteral(" is already in use")
                    : QStringLiteral("Unable to open TNC serial port Com") + number);
  }
  if (const QString why = settings_.ApplyTo(port_); !why.isEmpty()) return failOpen(why);
  port_.clear();
  opened_ = true;
  lost_ = false;
  lastOpenError_.clear();
}

void TNCComm::failedReopen(const QString& device) {
  const QString line = QStringLiteral("TNCComm.OpenPort: ") + device + QStringLiteral(": ") + lastOpenError_;
  failedReopens_.Tell(
      QString(), [&] { return line; },
      [&](qint64 n) {
        return line + QStringLiteral("; ") + QString::number(n) + QStringLiteral(" attempts to open it again have failed since it was lost");
      },
      [this](const QString& text) {
        reopenTold_ = true;
        Common::WriteErrorLog(text);
      });
}

void TNCComm::failOpen(const QString& why) {
  Common::WriteErrorLog(QStringLiteral("TNCComm.OpenPort: ") + port_.portName() + QStringLiteral(": ") + why);
  port_.close();
  opened_ = false;
}

void TNCComm::ClosePort() {
  lost_ = false;
  if (!opened_) return;
  port_.close();
  opened_ = false;
}

QString TNCComm::ReadPort() {
  if (!opened_) return {};
  return QString::fromLatin1(port_.readAll());
}

QByteArray TNCComm::ReadBytes(qint64 maxBytes) { return opened_ ? port_.read(maxBytes) : QByteArray(); }

void TNCComm::WritePort(const QString& text) {
  if (!opened_) return;
  if (port_.write(text.toLatin1()) < 0)
    Common::WriteErrorLog(QStringLiteral("TNCComm.WritePort: ") + port_.errorString());
  port_.flush();  // out now, without blocking: a log-off is followed at once by the port's close
}
