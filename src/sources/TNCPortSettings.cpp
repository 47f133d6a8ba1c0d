/*
 * Turns the stored TNC codes into a settings text, calls on a QSerialPort and positions in the
 * configuration lists. Load does not check ranges, so the code that indexes a table with a setting
 * tests it first. Speed has three numberings, the code, the list position and the bits per second,
 * which the two tables at the top link. Port numbers lead to device names through one stored key
 * per port, with a computed default behind it.
 */
#include "TNCPortSettings.h"

#include "common/Settings.h"

#include <array>

namespace {

// Indexed by speed code less one: code 1 is 19200, code 2 is 9600, code 11 is 256000. The store
// keeps the codes, so reordering this table would change what saved settings mean.
constexpr std::array<qint32, 11> kSpeeds{19200, 9600, 4800, 2400, 1200, 600, 300, 38400, 56000, 128000, 256000};
// Speed list positions 0..10 in the list's order, as codes.
constexpr std::array<int, 11> kSpeedCodeOfPosition{11, 10, 9, 8, 1, 2, 3, 4, 5, 6, 7};
const QString kSection = QStringLiteral("TNC");

std::int16_t load(const QString& app, const char* key, const char* def) {
  return Common::GetIntegerSetting(app, kSection, QLatin1String(key), QLatin1String(def));
}

bool inRange(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

// These defaults repeat the member initialisers of the struct, so an empty store and a
// default-constructed object agree; change both together.
TNCPortSettings TNCPortSettings::Load(const QString& app) {
  TNCPortSettings s;
  s.port = load(app, "TNCPort", "0");
  s.speed = load(app, "TNCSpeed", "2");
  s.parity = load(app, "TNCParity", "1");
  s.wordLen = load(app, "TNCWordLen", "1");
  s.stopBits = load(app, "TNCStopBits", "1");
  s.handshake = load(app, "TNCHandshake", "0");
  return s;
}

void TNCPortSettings::Save(const QString& app, const QString& key, std::int16_t code) {
  Common::SaveSetting(app, kSection, key, QString::number(code));
}

std::optional<qint32> TNCPortSettings::SpeedOfCode(int code) {
  if (!inRange(code, 1, 11)) return std::nullopt;
  return kSpeeds[static_cast<std::size_t>(code - 1)];
}

// Position 4 gives code 1, which SpeedOfCode turns into 19200. The 0 for a position outside the
// list is no speed code, and SpeedOfCode answers it with nullopt.
int TNCPortSettings::SpeedCodeOfPosition(int position) {
  if (!inRange(position, 0, 10)) return 0;
  return kSpeedCodeOfPosition[static_cast<std::size_t>(position)];
}

QString TNCPortSettings::SettingsText() const {
  const auto bps = SpeedOfCode(speed);
  // One code out of range empties the whole text. ApplyTo relies on this as its check of these
  // four codes.
  if (!bps || !inRange(parity, 1, 5) || !inRange(wordLen, 1, 3) || !inRange(stopBits, 1, 3)) return {};
  static const QString kParity = QStringLiteral("NOEMS");
  static const std::array<const char*, 3> kStop{"1", "1.5", "2"};
  // Word length codes 1, 2 and 3 become 8, 7 and 6 through 9 - wordLen.
  return QString::number(*bps) + u',' + kParity[parity - 1] + u',' + QString::number(9 - wordLen) + u',' +
         QLatin1String(kStop[static_cast<std::size_t>(stopBits - 1)]);
}

QString TNCPortSettings::ApplyTo(QSerialPort& port) const {
  // The handshake is tested separately because SettingsText does not look at it. Past this point
  // the table indexes and the dereferenced speed below are in range.
  if (SettingsText().isEmpty() || !inRange(handshake, 0, 3))
    return QStringLiteral("settings outside their tables: ") + QString::number(speed) + u'/' +
           QString::number(parity) + u'/' + QString::number(wordLen) + u'/' + QString::number(stopBits) + u'/' +
           QString::number(handshake);
  static const std::array<QSerialPort::Parity, 5> kParity{QSerialPort::NoParity, QSerialPort::OddParity,
                                                          QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                          QSerialPort::SpaceParity};
  static const std::array<QSerialPort::DataBits, 3> kData{QSerialPort::Data8, QSerialPort::Data7, QSerialPort::Data6};
  static const std::array<QSerialPort::StopBits, 3> kStop{QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                          QSerialPort::TwoStop};
  const qint32 bps = *SpeedOfCode(speed);
  // The first refusal ends the method, and settings made before it stay on the port.
  if (!port.setBaudRate(bps)) return QStringLiteral("the driver does not accept ") + QString::number(bps) + " bps";
  if (!port.setParity(kParity[static_cast<std::size_t>(parity - 1)])) return QStringLiteral("parity not accepted");
  if (!port.setDataBits(kData[static_cast<std::size_t>(wordLen - 1)])) return QStringLiteral("word length not accepted");
  if (!port.setStopBits(kStop[static_cast<std::size_t>(stopBits - 1)])) return QStringLiteral("stop bits not accepted");
  // XON/XOFF together with RTS/CTS is not a mode of the Linux driver: hardware flow control carries it.
  const auto flow = handshake == 0 ? QSerialPort::NoFlowControl
                    : handshake == 1 ? QSerialPort::SoftwareControl
                                     : QSerialPort::HardwareControl;
  if (!port.setFlowControl(flow)) return QStringLiteral("flow control not accepted");
  return {};
}

QString TNCPortSettings::DeviceOf(const QString& app, int port) {
  if (!inRange(port, 1, 64)) return {};
  return Common::GetStringSetting(app, kSection, QStringLiteral("TNCDevice") + QString::number(port),
                                  QStringLiteral("/dev/ttyS") + QString::number(port - 1));
}

void TNCPortSettings::SetDeviceOf(const QString& app, int port, const QString& device) {
  if (inRange(port, 1, 64)) Common::SaveSetting(app, kSection, QStringLiteral("TNCDevice") + QString::number(port), device);
}

int TNCPortSettings::AssignDevice(const QString& app, const QString& device, const QStringList& systemDevices) {
  // DeviceOf includes the defaults, so with nothing stored /dev/ttyS0 is found here as port 1 and
  // nothing is written.
  for (int n = 1; n <= 64; ++n)
    if (DeviceOf(app, n) == device) return n;
  for (int n = 1; n <= 64; ++n) {
    // Reads the key with an empty default instead of calling DeviceOf, whose computed default
    // would make each port look taken. With nothing stored and only /dev/ttyS0 in the system list,
    // a new device skips port 1 and gets port 2.
    const bool stored = !Common::GetStringSetting(app, kSection, QStringLiteral("TNCDevice") + QString::number(n), {}).isEmpty();
    if (stored || systemDevices.contains(QStringLiteral("/dev/ttyS") + QString::number(n - 1))) continue;
    SetDeviceOf(app, n, device);
    return n;
  }
  return 0;
}

QStringList TNCPortSettings::ListEntries(int list) {
  switch (list) {
    case 0: {
      QStringList ports{QString()};
      for (int n = 1; n <= 64; ++n) ports << QStringLiteral("COM") + QString::number(n);
      return ports;
    }
    case 1:
      return {"256000", "128000", "56000", "38400", "19200", "9600", "4800", "2400", "1200", "600", "300"};
    case 2: return {"8", "7", "6"};
    case 3: return {"1", "1.5", "2"};
    case 4: return {"none", "odd", "even", "mark", "space"};
    case 5: return {"none", "Xon/Xoff", "RTC/CTS", "Both"};
    default: return {};
  }
}

int TNCPortSettings::SelectedPosition(int list) const {
  auto within = [](int position, int count) { return position >= 0 && position < count ? position : -1; };
  switch (list) {
    // 65 because the list starts with a blank entry for port 0, so the position equals the port
    // number.
    case 0: return within(port, 65);
    case 1:
      // Finds the position by searching the position table backwards: code 2 is found at position
      // 5, "9600".
      for (int p = 0; p <= 10; ++p)
        if (SpeedCodeOfPosition(p) == speed) return p;
      return -1;
    case 2: return within(wordLen - 1, 3);
    case 3: return within(stopBits - 1, 3);
    case 4: return within(parity - 1, 5);
    case 5: return within(handshake, 4);
    default: return -1;
  }
}
