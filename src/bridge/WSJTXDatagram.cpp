/*
 * Translates between datagrams of the WSJT-X UDP protocol and plain structs. Fields are big-endian
 * and carry no tags, so reading and writing must keep exactly the same order; a text is a byte
 * count followed by UTF-8. Parse walks the messages in a datagram with a new Reader for each and
 * fills the body by message type. Failure is sticky in the Reader, so the read functions run
 * straight through and Parse tests ok() after the header and after the body. The Write functions
 * chain calls on a Writer, whose constructor has already put down the header.
 */
#include "bridge/WSJTXDatagram.h"

#include <QtEndian>

#include <cstring>

namespace WSJTXDatagram {
namespace {

constexpr quint32 kNullText = 0xFFFFFFFFu;

// Reads fields in order; the first field that does not fit marks the reader
// failed, and every later read gives the type's zero. A read may name its
// field, so a failure can say which one could not be recovered.
class Reader {
 public:
  Reader(const QByteArray& bytes, qsizetype at) : data_(bytes), at_(at) {}

  bool ok() const { return ok_; }
  const char* failedField() const { return failed_; }
  qsizetype position() const { return at_; }
  bool atEnd() const { return at_ >= data_.size(); }
  bool magicFollows() const {
    return data_.size() - at_ >= 4 && qFromBigEndian<quint32>(data_.constData() + at_) == kMagic;
  }

  quint8 u8(const char* name = nullptr) { return take(1, name) ? quint8(data_.at(at_ - 1)) : 0; }
  // Only the byte 1 is true, as the decoder writes it.
  bool boolean(const char* name = nullptr) { return u8(name) == 1; }
  quint32 u32(const char* name = nullptr) {
    return take(4, name) ? qFromBigEndian<quint32>(data_.constData() + at_ - 4) : 0;
  }
  qint32 i32(const char* name = nullptr) { return qint32(u32(name)); }
  quint64 u64(const char* name = nullptr) {
    return take(8, name) ? qFromBigEndian<quint64>(data_.constData() + at_ - 8) : 0;
  }
  double real(const char* name = nullptr) {
    const quint64 bits = u64(name);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A count, then that many bytes; the count may be named apart.
  QByteArray bytes(const char* name = nullptr, const char* countName = nullptr) {
    const quint32 count = u32(countName ? countName : name);
    // A null text is a valid field of four bytes, so the reader stays ok; a count that failed to
    // read also ends here.
    if (!ok_ || count == kNullText) return {};
    // The count comes from the sender and may be up to 4294967294, so take() must accept it before
    // mid() uses it.
    if (!take(qsizetype(count), name)) return {};
    return data_.mid(at_ - qsizetype(count), qsizetype(count));
  }
  QString text(const char* name = nullptr, const char* countName = nullptr) {
    return QString::fromUtf8(bytes(name, countName));
  }
  // A QDateTime: Julian day, milliseconds, time spec, and the spec's extra.
  void dateTime() {
    // The values are dropped and read just to find the next field. A UTC time takes 8 + 4 + 1 = 13
    // bytes.
    u64();
    u32();
    const quint8 spec = u8();
    if (spec == 2) u32();          // offset from UTC in seconds
    if (spec == 3) bytes();        // the time zone's id
  }
  // An optional trailing field: read when it is there whole, else nothing moves.
  QString optionalText() {
    // The attempt runs on a copy, so a field cut short leaves this reader's position and ok() as
    // they were.
    Reader probe = *this;
    const QString value = probe.text();
    if (!probe.ok()) return {};
    *this = probe;
    return value;
  }

 private:
  bool take(qsizetype n, const char* name) {
    // Subtracting from the size keeps the sum at_ + n from overflowing. at_ stays put on failure,
    // and the name of the first failed field is kept, which may be null.
    if (!ok_ || n < 0 || data_.size() - at_ < n) {
      if (ok_) failed_ = name;
      ok_ = false;
      return false;
    }
    at_ += n;
    return true;
  }

  QByteArray data_;  // shared, not copied
  qsizetype at_;
  bool ok_ = true;
  const char* failed_ = nullptr;
};

class Writer {
 public:
  // The order Parse expects: magic number, schema, type, id. The body follows from the chained
  // calls.
  Writer(quint32 type, const QByteArray& id) {
    u32(kMagic);
    u32(kSchema);
    u32(type);
    bytes(id);
  }
  Writer& u8(quint8 v) { out_.append(char(v)); return *this; }
  Writer& boolean(bool v) { return u8(v ? 1 : 0); }
  Writer& u32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out_.append(b, 4);
    return *this;
  }
  Writer& i32(qint32 v) { return u32(quint32(v)); }
  Writer& u64(quint64 v) {
    char b[8];
    qToBigEndian(v, b);
    out_.append(b, 8);
    return *this;
  }
  Writer& real(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u64(bits);
  }
  Writer& bytes(const QByteArray& v) {
    u32(quint32(v.size()));
    out_.append(v);
    return *this;
  }
  Writer& text(const QString& v) { return bytes(v.toUtf8()); }
  // A null text, which the decoder reads as "leave unchanged".
  Writer& nullText() { return u32(kNullText); }
  // A QColor: spec, alpha, red, green, blue, padding, 16 bits each after the spec.
  Writer& colour(Colour c) {
    if (c < 0) return u8(0).u16(0xFFFF).u16(0).u16(0).u16(0).u16(0);
    // Red sits in the low byte: 36864 is 0x9000, so green is 0x90 and the rest 0. Multiplying by
    // 0x101 fills 16 bits, giving 0x9090, and 0xFF becomes 0xFFFF.
    const quint16 r = quint16(c & 0xFF), g = quint16((c >> 8) & 0xFF), b = quint16((c >> 16) & 0xFF);
    return u8(1).u16(0xFFFF).u16(quint16(r * 0x101)).u16(quint16(g * 0x101)).u16(quint16(b * 0x101)).u16(0);
  }
  // A UTC QDateTime of 1 January 2000, 00:00.
  Writer& dateTime() { return u64(2451545).u32(0).u8(1); }
  // Moves the buffer out, so this must be the last call on a Writer.
  QByteArray take() { return std::move(out_); }

 private:
  Writer& u16(quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out_.append(b, 2);
    return *this;
  }
  QByteArray out_;
};

Heartbeat readHeartbeat(Reader& r) {
  Heartbeat h;
  h.maxSchema = r.u32();
  h.version = r.text();
  h.revision = r.text();
  return h;
}

// Fields named here are the ones a problem text can point to; a failure at the others gives the
// general text with the type number. Every field up to the configuration name is required.
Status readStatus(Reader& r) {
  Status s;
  s.dialFrequency = r.u64("HD_StatusDialFreq");
  s.mode = r.text("HD_StatusMode", "HD_StatusMode Length");
  s.dxCall = r.text("HD_StatusDXCall", "HD_StatusDXCall Length");
  s.report = r.text("HD_StatusReport", "HD_StatusReport Length");
  s.txMode = r.text("HD_StatusTXMode", "HD_StatusTXMode Length");
  s.txEnabled = r.boolean();
  s.transmitting = r.boolean();
  s.decoding = r.boolean("HD_StatusDecoding");
  s.rxDF = r.u32();
  s.txDF = r.u32();
  s.deCall = r.text("HD_StatusDECall");
  s.deGrid = r.text("HD_StatusDEGrid");
  s.dxGrid = r.text();
  s.txWatchdog = r.boolean();
  s.subMode = r.text();
  s.fastMode = r.boolean();
  s.specialOperationMode = r.u8();
  s.frequencyTolerance = r.u32();
  s.trPeriod = r.u32();
  s.configurationName = r.text();
  // A status that ends after the configuration name is still accepted, with txMessage empty.
  if (r.ok()) s.txMessage = r.optionalText();
  return s;
}

Decode readDecode(Reader& r) {
  Decode d;
  d.isNew = r.boolean("HD_DecodeNew");
  d.time = r.u32("HD_DecodeSSM");
  d.snr = r.i32("HD_DecodeSNR");
  d.deltaTime = r.real("HD_DecodeDeltaTime");
  d.deltaFrequency = r.u32("HD_DecodeDeltaFreq");
  d.mode = r.text("HD_DecodeMode");
  d.message = r.text("HD_DecodeReport");
  d.lowConfidence = r.boolean("HD_DecodeLowConfidence");
  d.offAir = r.boolean("HD_DecodeOffAir");
  return d;
}

// Shares its labels with readDecode, so a problem text does not tell which of the two kinds
// failed. The frequency is a full 64-bit value here, not an offset.
WSPRDecode readWSPR(Reader& r) {
  WSPRDecode d;
  d.isNew = r.boolean("HD_DecodeNew");
  d.time = r.u32("HD_DecodeSSM");
  d.snr = r.i32("HD_DecodeSNR");
  d.deltaTime = r.real("HD_DecodeDeltaTime");
  d.frequency = r.u64();
  d.drift = r.i32();
  d.callsign = r.text();
  d.grid = r.text();
  d.power = r.i32();
  d.offAir = r.boolean();
  return d;
}

QSOLogged readQSOLogged(Reader& r) {
  QSOLogged q;
  r.dateTime();
  q.dxCall = r.text();
  q.dxGrid = r.text();
  q.txFrequency = r.u64();
  q.mode = r.text();
  q.reportSent = r.text();
  q.reportReceived = r.text();
  q.txPower = r.text();
  q.comments = r.text();
  q.name = r.text();
  r.dateTime();
  q.operatorCall = r.text();
  q.myCall = r.text();
  q.myGrid = r.text();
  q.exchangeSent = r.text();
  q.exchangeReceived = r.text();
  if (r.ok()) q.propagationMode = r.optionalText();
  return q;
}

// Needs a failed field with a name: the header reads in Parse that can fail all give one, and the
// body path checks for it.
QString unrecovered(const Reader& r) {
  return QStringLiteral("WSJTXModule.HandleData can't recover ") + QLatin1String(r.failedField());
}

}  // namespace

std::vector<Message> Parse(const QByteArray& datagram, QString* problem) {
  std::vector<Message> out;
  qsizetype at = 0;
  // Every exit goes through here, the normal end too, with an empty text. What was parsed before a
  // failure is returned as well.
  auto fail = [&](const QString& why) {
    if (problem) *problem = why;
    return out;
  };
  while (true) {
    Reader r(datagram, at);
    if (!r.magicFollows()) {
      return fail(out.empty() ? QStringLiteral("WSJTXModule.HandleData missing magic number") : QString());
    }
    r.u32();
    Message m;
    m.schema = r.u32("MessageType");
    m.type = r.u32("MessageType");
    m.id = r.bytes("MessageID");
    if (!r.ok()) return fail(unrecovered(r));
    switch (m.type) {
      case kHeartbeat: m.body = readHeartbeat(r); break;
      case kStatus: m.body = readStatus(r); break;
      case kDecode: m.body = readDecode(r); break;
      case kWSPRDecode: m.body = readWSPR(r); break;
      case kQSOLogged: m.body = readQSOLogged(r); break;
      case kLoggedADIF: m.body = LoggedADIF{r.text("ADIF")}; break;
      case kClear:
      case kClose: break;
      default:
        // A type this reader does not know: its length is unknown, so nothing
        // after it can be found.
        out.push_back(std::move(m));
        return fail(QString());
    }
    // A message cut short is left out, but those before it in the datagram are kept.
    if (!r.ok()) {
      return fail(r.failedField() ? unrecovered(r)
                                  : QStringLiteral("WSJTXModule.HandleData: message type %1 ends before its fields").arg(m.type));
    }
    out.push_back(std::move(m));
    // Bytes left over that do not start with the magic number end the parse without a problem, so
    // a message with extra fields at its end is accepted, though another message after it is not
    // found.
    if (!r.magicFollows()) return fail(QString());
    at = r.position();
  }
}

QByteArray WriteClear(const QByteArray& id, quint8 window) { return Writer(kClear, id).u8(window).take(); }

// Background comes before foreground, here and on the wire. Both have the same type, so the
// compiler does not catch a swap.
QByteArray WriteHighlightCallsign(const QByteArray& id, const QString& callsign, Colour background,
                                  Colour foreground, bool highlightLast) {
  return Writer(kHighlightCallsign, id).text(callsign).colour(background).colour(foreground).boolean(highlightLast).take();
}

QByteArray WriteSwitchConfiguration(const QByteArray& id, const QString& configurationName) {
  return Writer(kSwitchConfiguration, id).text(configurationName).take();
}

// Fields are known by position alone, so even those left unchanged must be written, with values
// that stand for no change.
QByteArray WriteConfigure(const QByteArray& id, const QString& mode, const QString& dxCall, const QString& dxGrid,
                          bool generateMessages) {
  return Writer(kConfigure, id)
      .text(mode)
      .u32(0xFFFFFFFFu)  // frequency tolerance unchanged
      .text(QString())   // sub-mode unchanged
      .u8(0xFF)          // fast mode unchanged
      .u32(0xFFFFFFFFu)  // T/R period unchanged
      .u32(0xFFFFFFFFu)  // Rx DF unchanged
      .text(dxCall)
      .text(dxGrid)
      .boolean(generateMessages)
      .take();
}

// Sends the decode's own values back, so that the decoder can find the message meant. isNew and
// offAir are not part of a reply.
QByteArray WriteReply(const QByteArray& id, const Decode& d, quint8 modifiers) {
  return Writer(kReply, id)
      .u32(d.time)
      .i32(d.snr)
      .real(d.deltaTime)
      .u32(d.deltaFrequency)
      .text(d.mode)
      .text(d.message)
      .boolean(d.lowConfidence)
      .u8(modifiers)
      .take();
}

QByteArray WriteHeartbeat(const QByteArray& id, const Heartbeat& h) {
  return Writer(kHeartbeat, id).u32(h.maxSchema).text(h.version).text(h.revision).take();
}

// Must match readStatus field by field. Without withTxMessage the result ends after the
// configuration name, which Parse accepts.
QByteArray WriteStatus(const QByteArray& id, const Status& s, bool withTxMessage) {
  Writer w(kStatus, id);
  w.u64(s.dialFrequency).text(s.mode).text(s.dxCall).text(s.report).text(s.txMode);
  w.boolean(s.txEnabled).boolean(s.transmitting).boolean(s.decoding).u32(s.rxDF).u32(s.txDF);
  w.text(s.deCall).text(s.deGrid).text(s.dxGrid).boolean(s.txWatchdog).text(s.subMode).boolean(s.fastMode);
  w.u8(s.specialOperationMode).u32(s.frequencyTolerance).u32(s.trPeriod).text(s.configurationName);
  if (withTxMessage) w.text(s.txMessage);
  return w.take();
}

QByteArray WriteDecode(const QByteArray& id, const Decode& d) {
  return Writer(kDecode, id)
      .boolean(d.isNew)
      .u32(d.time)
      .i32(d.snr)
      .real(d.deltaTime)
      .u32(d.deltaFrequency)
      .text(d.mode)
      .text(d.message)
      .boolean(d.lowConfidence)
      .boolean(d.offAir)
      .take();
}

// Mirrors readWSPR; the frequency needs u64, and a u32 would shift the fields after it by four
// bytes.
QByteArray WriteWSPRDecode(const QByteArray& id, const WSPRDecode& d) {
  return Writer(kWSPRDecode, id)
      .boolean(d.isNew)
      .u32(d.time)
      .i32(d.snr)
      .real(d.deltaTime)
      .u64(d.frequency)
      .i32(d.drift)
      .text(d.callsign)
      .text(d.grid)
      .i32(d.power)
      .boolean(d.offAir)
      .take();
}

// Both times are the fixed value of Writer::dateTime(); readQSOLogged steps over them.
QByteArray WriteQSOLogged(const QByteArray& id, const QSOLogged& q) {
  Writer w(kQSOLogged, id);
  w.dateTime().text(q.dxCall).text(q.dxGrid).u64(q.txFrequency).text(q.mode).text(q.reportSent);
  w.text(q.reportReceived).text(q.txPower).text(q.comments).text(q.name).dateTime();
  w.text(q.operatorCall).text(q.myCall).text(q.myGrid).text(q.exchangeSent).text(q.exchangeReceived);
  w.text(q.propagationMode);
  return w.take();
}

// A close has no body; the header alone is the whole message.
QByteArray WriteClose(const QByteArray& id) { return Writer(kClose, id).take(); }

QByteArray WriteLoggedADIF(const QByteArray& id, const QString& adif) {
  return Writer(kLoggedADIF, id).text(adif).take();
}

}  // namespace WSJTXDatagram
