#pragma once

#include "bridge/WSJTXDatagram.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <vector>

// Stands in for one decoder instance: sends its messages to the bridge's port
// from its own socket and keeps every command the bridge sends back.
class WSJTXDouble {
 public:
  explicit WSJTXDouble(quint16 bridgePort, QByteArray id = QByteArrayLiteral("WSJT-X"),
                       QHostAddress to = QHostAddress(QHostAddress::LocalHost))
      : id_(std::move(id)), to_(std::move(to)), port_(bridgePort) {
    socket_.bind(QHostAddress(QHostAddress::LocalHost), 0);
    QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
      while (socket_.hasPendingDatagrams()) received_.push_back(socket_.receiveDatagram().data());
    });
  }

  const QByteArray& id() const { return id_; }
  quint16 localPort() const { return socket_.localPort(); }
  void send(const QByteArray& bytes) { socket_.writeDatagram(bytes, to_, port_); }

  void heartbeat() { send(WSJTXDatagram::WriteHeartbeat(id_, {3, QStringLiteral("2.6.1"), QStringLiteral("r1")})); }
  void status(quint64 dialHz, const QString& mode = QStringLiteral("FT8"), bool decoding = true,
              const QString& deCall = QStringLiteral("N3CALL"), const QString& dxCall = {}) {
    WSJTXDatagram::Status s;
    s.dialFrequency = dialHz;
    s.mode = mode;
    s.decoding = decoding;
    s.deCall = deCall;
    s.dxCall = dxCall;
    send(WSJTXDatagram::WriteStatus(id_, s));
  }
  // A status on 20 m FT8 with the given transmit state and special operation mode (7 hound).
  void txStatus(bool txEnabled, quint8 specialMode) {
    WSJTXDatagram::Status s;
    s.dialFrequency = 14074000;
    s.mode = QStringLiteral("FT8");
    s.decoding = true;
    s.deCall = QStringLiteral("N3CALL");
    s.txEnabled = txEnabled;
    s.specialOperationMode = specialMode;
    send(WSJTXDatagram::WriteStatus(id_, s));
  }
  // time: milliseconds since midnight UTC.
  void decode(const QString& message, qint32 snr = -8, quint32 deltaHz = 1200, quint32 time = 45255000) {
    WSJTXDatagram::Decode d;
    d.time = time;
    d.snr = snr;
    d.deltaFrequency = deltaHz;
    d.mode = QStringLiteral("~");
    d.message = message;
    send(WSJTXDatagram::WriteDecode(id_, d));
  }

  // Waits until at least n commands have come back.
  bool waitFor(size_t n, int ms = 3000) {
    return QTest::qWaitFor([&] { return received_.size() >= n; }, ms);
  }
  std::vector<QByteArray>& received() { return received_; }
  // The commands of one type, parsed by the test's own reading of the bytes.
  std::vector<QByteArray> ofType(quint32 type) const {
    std::vector<QByteArray> out;
    for (const QByteArray& b : received_) {
      if (b.size() >= 12 && quint8(b[11]) == type) out.push_back(b);
    }
    return out;
  }

 private:
  QUdpSocket socket_;
  QByteArray id_;
  QHostAddress to_;
  quint16 port_;
  std::vector<QByteArray> received_;
};

struct HighlightSeen {
  QString text;
  int foregroundSpec, backgroundSpec;  // 1 a colour, 0 none
  int foregroundRed;
  bool last;
};

// Reads a Highlight Callsign command at the offsets of the published format.
inline HighlightSeen readHighlight(const QByteArray& b) {
  qsizetype at = 12;
  at += 4 + qFromBigEndian<quint32>(b.constData() + at);
  const quint32 n = qFromBigEndian<quint32>(b.constData() + at);
  HighlightSeen h;
  h.text = QString::fromUtf8(b.mid(at + 4, n));
  at += 4 + n;
  h.backgroundSpec = b[at];
  h.foregroundSpec = b[at + 11];
  h.foregroundRed = quint8(b[at + 11 + 3]);
  h.last = b[at + 22] == 1;
  return h;
}
