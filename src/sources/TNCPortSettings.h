#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The six TNC port settings as the codes the settings store keeps (section
// "TNC"), and their meaning on a Linux serial port. Port N (1..64) names the
// device stored under "TNCDevice<N>", which the operator picks from the ports
// the system lists; without one, port N is /dev/ttyS<N-1>. Port 0 is no port.
struct TNCPortSettings {
  std::int16_t port = 0;
  std::int16_t speed = 2;      // speed code, see SpeedOfCode
  std::int16_t parity = 1;     // 1 none, 2 odd, 3 even, 4 mark, 5 space
  std::int16_t wordLen = 1;    // 1 = 8 bits, 2 = 7, 3 = 6
  std::int16_t stopBits = 1;   // 1 = 1, 2 = 1.5, 3 = 2
  std::int16_t handshake = 0;  // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both

  static TNCPortSettings Load(const QString& app);
  // Saves one setting by its key ("TNCPort", "TNCSpeed", ...).
  static void Save(const QString& app, const QString& key, std::int16_t code);

  // Bits per second of a speed code (1..11), nullopt outside the table.
  static std::optional<qint32> SpeedOfCode(int code);
  // The speed code of a speed list position (0 = "256000" .. 10 = "300").
  static int SpeedCodeOfPosition(int position);

  // The settings text, "9600,N,8,1" for the defaults; empty when a code lies
  // outside its table.
  QString SettingsText() const;

  // Applies speed, parity, data bits, stop bits and flow control to an open
  // port. Returns the failure, empty on success.
  QString ApplyTo(QSerialPort& port) const;

  // The device of a port number, or empty for port 0 or one outside 1..64.
  static QString DeviceOf(const QString& app, int port);
  static void SetDeviceOf(const QString& app, int port, const QString& device);
  // The port number that names the device: the one already naming it, else the
  // first with no device stored whose default device is not among the system's
  // ports, which then names it; 0 when all 64 are taken.
  static int AssignDevice(const QString& app, const QString& device, const QStringList& systemDevices);

  // The entries of the six TNC lists of the configuration window and the
  // position each code selects (-1: none).
  static QStringList ListEntries(int list);
  int SelectedPosition(int list) const;
};
