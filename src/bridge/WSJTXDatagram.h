#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The decoder's UDP messages as it writes them: a Qt data stream, most
// significant byte first, starting with the magic number, the schema and the
// message type, then the sender's Id. Texts are a 32-bit byte count and that
// many UTF-8 bytes, 0xffffffff standing for a null text. A reader takes the
// fields it knows and ignores what a newer version appends after them.
namespace WSJTXDatagram {

constexpr quint32 kMagic = 0xADBCCBDAu;
constexpr quint32 kSchema = 2;

enum Type : quint32 {
  kHeartbeat = 0,
  kStatus = 1,
  kDecode = 2,
  kClear = 3,
  kReply = 4,
  kQSOLogged = 5,
  kClose = 6,
  kWSPRDecode = 10,
  kLoggedADIF = 12,
  kHighlightCallsign = 13,
  kSwitchConfiguration = 14,
  kConfigure = 15,
};

struct Heartbeat {
  quint32 maxSchema = 0;
  QString version, revision;
};

struct Status {
  quint64 dialFrequency = 0;  // Hz
  QString mode, dxCall, report, txMode;
  bool txEnabled = false, transmitting = false, decoding = false;
  quint32 rxDF = 0, txDF = 0;
  QString deCall, deGrid, dxGrid;
  bool txWatchdog = false;
  QString subMode;
  bool fastMode = false;
  quint8 specialOperationMode = 0;
  quint32 frequencyTolerance = 0, trPeriod = 0;
  QString configurationName;
  QString txMessage;  // only from newer versions
};

struct Decode {
  bool isNew = false;
  quint32 time = 0;  // ms since midnight UTC
  qint32 snr = 0;
  double deltaTime = 0;
  quint32 deltaFrequency = 0;  // Hz above the dial frequency
  QString mode;                // the mode character(s), "~" for FT8
  QString message;
  bool lowConfidence = false, offAir = false;
};

struct WSPRDecode {
  bool isNew = false;
  quint32 time = 0;
  qint32 snr = 0;
  double deltaTime = 0;
  quint64 frequency = 0;  // Hz
  qint32 drift = 0;
  QString callsign, grid;
  qint32 power = 0;
  bool offAir = false;
};

// Read only to find its end; the fields are the ones the decoder writes.
struct QSOLogged {
  QString dxCall, dxGrid;
  quint64 txFrequency = 0;
  QString mode, reportSent, reportReceived, txPower, comments, name;
  QString operatorCall, myCall, myGrid, exchangeSent, exchangeReceived, propagationMode;
};

struct LoggedADIF {
  QString adif;
};

struct Empty {};  // Clear, Close, or a type this reader does not know

struct Message {
  quint32 schema = 0;
  quint32 type = 0;
  QByteArray id;  // the sender's Id, kept as bytes to address it back exactly
  std::variant<Empty, Heartbeat, Status, Decode, WSPRDecode, QSOLogged, LoggedADIF> body;
};

// Every message of one datagram. A further message follows only where a magic
// number stands right after the known fields of the one before; anything else
// behind them is a newer version's addition and ignored. A message that ends
// before its fields do, or lacks the magic number, ends the datagram: the
// messages before it are returned and problem says what was wrong.
std::vector<Message> Parse(const QByteArray& datagram, QString* problem = nullptr);

// Colour as the decoder reads a QColor: -1 is no colour (removes a highlight),
// otherwise red in the low byte, green in the next, blue in the third.
using Colour = qint32;
constexpr Colour kNoColour = -1;

// Commands to the decoder.
QByteArray WriteClear(const QByteArray& id, quint8 window = 0);
QByteArray WriteHighlightCallsign(const QByteArray& id, const QString& callsign, Colour background,
                                  Colour foreground, bool highlightLast);
QByteArray WriteSwitchConfiguration(const QByteArray& id, const QString& configurationName);
// Frequency tolerance, T/R period and Rx DF left unchanged, sub-mode empty, fast mode unchanged.
QByteArray WriteConfigure(const QByteArray& id, const QString& mode, const QString& dxCall, const QString& dxGrid,
                          bool generateMessages = true);
QByteArray WriteReply(const QByteArray& id, const Decode& decode, quint8 modifiers = 0);

// The decoder's own messages, for peers and tests that stand in for it.
QByteArray WriteHeartbeat(const QByteArray& id, const Heartbeat& heartbeat);
QByteArray WriteStatus(const QByteArray& id, const Status& status, bool withTxMessage = true);
QByteArray WriteDecode(const QByteArray& id, const Decode& decode);
QByteArray WriteWSPRDecode(const QByteArray& id, const WSPRDecode& decode);
QByteArray WriteQSOLogged(const QByteArray& id, const QSOLogged& qso);
QByteArray WriteClose(const QByteArray& id);
QByteArray WriteLoggedADIF(const QByteArray& id, const QString& adif);

}  // namespace WSJTXDatagram
