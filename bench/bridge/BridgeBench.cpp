// The bridge under the load of a busy band: 16 WSJT-X instances, each sending
// a 50-decode cycle every second for 30 seconds to Brindle's UDP endpoint,
// whose spots cross the bridge link to Harnwick's side. Measured: whether
// every decode arrives where Harnwick queues it, the delay from datagram to
// that point (p99), and the time to read one Decode datagram (median).
// The last lines are name=value.

#include "bench/support/BenchSize.h"
#include "bench/support/CNumbers.h"
#include "bridge/BridgeLinkClient.h"
#include "bridge/WSJTXEndpoint.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BridgeLinkToken.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kInstances = bench_support::Size(16, 2);
constexpr int kDecodesPerCycle = 50;
const int kSeconds = bench_support::Size("BRIDGE_SECONDS", 30, 2);

// A distinct callsign for each decode of the run: K, a digit and three letters.
QString Call(int n) {
  // The digit comes from the lowest decimal place and the letters from the rest in base 26: 12345
  // gives 5, then 1234 gives M, V, B, so K5MVB. Calls repeat after 10 * 26 * 26 * 26 = 175,760,
  // well above the 24,000 decodes of a full run.
  QString s = QStringLiteral("K%1").arg(n % 10);
  n /= 10;
  for (int i = 0; i < 3; ++i, n /= 26) s += QChar(u'A' + n % 26);
  return s;
}

struct Instance {
  // One socket per instance, so that each sends from a port of its own as separate programs would.
  QUdpSocket socket;
  QByteArray id;
  void send(const QByteArray& bytes, quint16 port) { socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), port); }
};

double ParseDecodeMicroseconds() {
  WSJTXDatagram::Decode d;
  d.time = 45255000;
  d.snr = -8;
  d.deltaFrequency = 1200;
  d.mode = QStringLiteral("~");
  d.message = QStringLiteral("CQ K1ABC FN42");
  const QByteArray bytes = WSJTXDatagram::WriteDecode(QByteArrayLiteral("WSJT-X"), d);
  std::vector<double> us;
  QElapsedTimer t;
  for (int i = 0, n = bench_support::Size(20000, 200); i < n; ++i) {
    t.start();
    const auto messages = WSJTXDatagram::Parse(bytes);
    us.push_back(double(t.nsecsElapsed()) / 1000.0);
    // A negative result marks a datagram that didn't parse, since a time can't be below zero.
    if (messages.empty()) return -1;
  }
  // Puts just the middle element in place, which is cheaper than a full sort. For an even count it
  // is the upper of the two middle values: index 10,000 of 20,000.
  std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
  return us[us.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  bench_support::CNumbers();
  QTemporaryDir dir;
  const QString tokenPath = dir.filePath(QStringLiteral("token"));
  BridgeLinkServer server(BridgeLinkToken::Create(tokenPath));
  quint16 base = 0;
  // Tries 55100, 55117, 55134 and so on until Listen succeeds; a nonzero base ends the loop and is
  // the port the link connects to.
  for (quint16 b = 55100; b < 64000 && base == 0; b += 17) {
    if (server.Listen(b, nullptr)) base = b;
  }
  WSJTXEndpoint::Options eo;
  // Port 0 lets the system pick a free one; senders ask for it through LocalPort().
  eo.port = 0;
  WSJTXEndpoint endpoint(eo);
  QString error;
  if (!endpoint.Bind(&error)) {
    std::fprintf(stderr, "bind: %s\n", qPrintable(error));
    return 1;
  }
  BridgeLinkClient link({base, tokenPath, dir.filePath(QStringLiteral("unlogged.adi")), 30000});
  // Both connections are made before Start, so that no signal raised after it is missed.
  QObject::connect(&link, &BridgeLinkClient::linkUp, &endpoint, [&] { endpoint.SetLinked(true); });
  QObject::connect(&endpoint, &WSJTXEndpoint::spot, &link, &BridgeLinkClient::SendSpot);
  link.Start();
  if (!QTest::qWaitFor([&] { return endpoint.Linked(); }, 10000)) return 1;

  QElapsedTimer clock;
  clock.start();
  // Keyed by callsign, the one thing that ties an arriving spot to its datagram. A repeated call
  // would overwrite the earlier time, hence the distinct calls.
  QHash<QString, qint64> sentAt;
  std::vector<double> delaysMs;
  QObject::connect(&server, &BridgeLinkServer::spotReceived, &server, [&](const BridgeSpot& s) {
    const auto it = sentAt.constFind(s.callsign);
    if (it != sentAt.constEnd()) delaysMs.push_back(double(clock.nsecsElapsed() - *it) / 1e6);
  });

  std::vector<std::unique_ptr<Instance>> instances;
  for (int i = 0; i < kInstances; ++i) {
    auto in = std::make_unique<Instance>();
    in->socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    in->id = QByteArray("WSJT-X - ") + QByteArray::number(i);
    // Each instance announces itself, its dial frequency and its mode before its first decode.
    in->send(WSJTXDatagram::WriteHeartbeat(in->id, {3, QStringLiteral("2.6.1"), QStringLiteral("r1")}), endpoint.LocalPort());
    WSJTXDatagram::Status st;
    st.dialFrequency = 14074000;
    st.mode = QStringLiteral("FT8");
    st.decoding = true;
    st.deCall = QStringLiteral("N%1CALL").arg(i % 10);
    for (int k = 0; k < 2; ++k) in->send(WSJTXDatagram::WriteStatus(in->id, st), endpoint.LocalPort());
    instances.push_back(std::move(in));
  }
  // Keeps the event loop running for half a second, so the announcements can be handled before the
  // clocked traffic begins.
  QTest::qWait(500);

  int sent = 0, cycle = 0;
  QTimer cycles;
  cycles.setInterval(1000);
  QObject::connect(&cycles, &QTimer::timeout, &cycles, [&] {
    // A full cycle sends 16 * 50 = 800 datagrams in one callback, without going back to this
    // thread's event loop in between. The delays therefore include waiting behind the rest of the
    // burst.
    for (auto& in : instances) {
      for (int k = 0; k < kDecodesPerCycle; ++k) {
        const QString call = Call(sent);
        WSJTXDatagram::Decode d;
        d.time = quint32((cycle % 86400) * 1000);
        d.snr = -10;
        d.deltaFrequency = quint32(300 + k * 50);
        d.mode = QStringLiteral("~");
        d.message = QStringLiteral("CQ %1 FN42").arg(call);
        // Recorded before the send, so the delay covers writing the datagram too.
        sentAt.insert(call, clock.nsecsElapsed());
        in->send(WSJTXDatagram::WriteDecode(in->id, d), endpoint.LocalPort());
        ++sent;
      }
    }
    if (++cycle == kSeconds) cycles.stop();
  });
  // The wait below ends as soon as the last cycle is sent and as many delays as decodes are in. If
  // some are lost it gives up 15 seconds after the nominal end, and the figures are still printed.
  cycles.start();
  (void)QTest::qWaitFor([&] { return cycle == kSeconds && int(delaysMs.size()) >= sent; }, (kSeconds + 15) * 1000);

  std::sort(delaysMs.begin(), delaysMs.end());
  // The index is truncated: 250 delays give 247.5, so element 247. With no delays at all the
  // result is -1.
  const double p99 = delaysMs.empty() ? -1 : delaysMs[std::min(delaysMs.size() - 1, size_t(double(delaysMs.size()) * 0.99))];
  // Timed after the traffic, so that parsing in a tight loop doesn't add to the delays.
  const double parse = ParseDecodeMicroseconds();
  std::printf("decodes_sent=%d\n", sent);
  std::printf("decodes_queued=%zu\n", delaysMs.size());
  std::printf("p99_queue_ms=%.2f\n", p99);
  std::printf("parse_decode_us=%.3f\n", parse);
  // Lost decodes don't change the exit code; they show as decodes_queued below decodes_sent.
  return 0;
}
