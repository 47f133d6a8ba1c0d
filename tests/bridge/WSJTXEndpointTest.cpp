#include "bridge/WSJTXEndpoint.h"
#include "common/ErrorLog.h"

#include "WSJTXDouble.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using WSJTXDatagram::kNoColour;

std::vector<QString> highlightTexts(const WSJTXDouble& d) {
  std::vector<QString> out;
  for (const QByteArray& b : d.ofType(WSJTXDatagram::kHighlightCallsign)) out.push_back(readHighlight(b).text);
  return out;
}

class Endpoint : public ::testing::Test {
 protected:
  void start(WSJTXEndpoint::Options o = {}) {
    o.port = 0;
    endpoint_ = std::make_unique<WSJTXEndpoint>(o, nullptr, [this] { return now_; });
    QString error;
    ASSERT_TRUE(endpoint_->Bind(&error)) << error.toStdString();
    endpoint_->SetLinked(true);
  }
  // Heartbeat and status: the instance is admitted and decoding on 20 m.
  void greet(WSJTXDouble& d, quint64 dial = 14074000) {
    d.heartbeat();
    d.status(dial);
    d.status(dial);  // the second status on the band sets decoding
  }
  bool settle(QSignalSpy& spy, int n) { return QTest::qWaitFor([&] { return spy.size() >= n; }, 3000); }

  QDateTime now_ = QDateTime(QDate(2026, 12, 15), QTime(12, 34, 20), Qt::UTC);
  std::unique_ptr<WSJTXEndpoint> endpoint_;
};

TEST_F(Endpoint, DecodesOfAnInstanceBecomeSpotsAndItsStateReachesTheMainProgram) {
  start();
  QSignalSpy created(endpoint_.get(), &WSJTXEndpoint::clientCreated);
  QSignalSpy populated(endpoint_.get(), &WSJTXEndpoint::clientPopulated);
  QSignalSpy myCall(endpoint_.get(), &WSJTXEndpoint::myCallChanged);
  QSignalSpy local(endpoint_.get(), &WSJTXEndpoint::localInstanceChanged);
  QSignalSpy connected(endpoint_.get(), &WSJTXEndpoint::decoderConnected);
  QSignalSpy spots(endpoint_.get(), &WSJTXEndpoint::spot);
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  d.decode(QStringLiteral("N1CALL N2CALL -12"));
  ASSERT_TRUE(settle(spots, 2));
  const auto first = spots[0][0].value<DecodeAnalysis::BridgeSpot>();
  const auto second = spots[1][0].value<DecodeAnalysis::BridgeSpot>();
  EXPECT_EQ(first.callsign, QStringLiteral("N1CALL"));
  EXPECT_EQ(first.source, QStringLiteral("N2CALL"));
  EXPECT_EQ(second.callsign, QStringLiteral("N2CALL"));
  EXPECT_EQ(second.frequency, QStringLiteral("14075.2"));
  EXPECT_EQ(second.band, QStringLiteral("20M"));
  EXPECT_EQ(second.source, QStringLiteral("N3CALL"));
  EXPECT_EQ(second.spotDate, QStringLiteral("2026-12-15"));
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(created[0][0].toInt(), 0);
  EXPECT_EQ(created[0][1].toInt(), 1);
  ASSERT_EQ(populated.size(), 1);  // the repeated status changes nothing
  EXPECT_EQ(populated[0][1].toString(), QStringLiteral("20M"));
  EXPECT_EQ(populated[0][3].toDouble(), 14074000.0);
  ASSERT_EQ(myCall.size(), 1);
  EXPECT_EQ(myCall[0][1].toString(), QStringLiteral("N3CALL"));
  EXPECT_EQ(local.size(), 1);  // "WSJT-X" on the loopback address
  EXPECT_EQ(connected.size(), 1);
  EXPECT_EQ(endpoint_->ConnectionState(), 2);
  // The first heartbeat removes any CQ word highlight while the option is off.
  ASSERT_TRUE(d.waitFor(3));
  const HighlightSeen cq = readHighlight(d.ofType(WSJTXDatagram::kHighlightCallsign).at(0));
  EXPECT_EQ(cq.text, QStringLiteral("CQ"));
  EXPECT_EQ(cq.foregroundSpec, 0);
  EXPECT_EQ(cq.backgroundSpec, 0);
}

// The status's callsign becomes the source of every spot: one that is no
// callsign is refused, said once, and the instance's decodes wait for a good one.
TEST_F(Endpoint, AStatusCallsignThatIsNoCallsignIsRefusedAndSaidOnce) {
  testing_support::TempHome home;
  start();
  QSignalSpy myCall(endpoint_.get(), &WSJTXEndpoint::myCallChanged);
  QSignalSpy spots(endpoint_.get(), &WSJTXEndpoint::spot);
  WSJTXDouble d(endpoint_->LocalPort());
  d.heartbeat();
  for (int i = 0; i < 3; ++i) d.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("N3CALL\r\nX"));
  d.decode(QStringLiteral("CQ K1AAA FN42"));
  d.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("<n3call>"));
  d.decode(QStringLiteral("CQ K1BBB FN42"));
  ASSERT_TRUE(settle(spots, 1));
  QTest::qWait(50);
  ASSERT_EQ(spots.size(), 1);
  EXPECT_EQ(spots[0][0].value<DecodeAnalysis::BridgeSpot>().callsign, QStringLiteral("K1BBB"));
  EXPECT_EQ(spots[0][0].value<DecodeAnalysis::BridgeSpot>().source, QStringLiteral("N3CALL"));
  ASSERT_EQ(myCall.size(), 1);
  EXPECT_EQ(myCall[0][1].toString(), QStringLiteral("N3CALL"));
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("which is no callsign")), 1) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\"N3CALL%0D%0AX\"")));
}

// The most a socket's receive buffer may be asked for here: Linux grants
// twice what is asked (its bookkeeping), up to twice this.
int ReceiveBufferLimit() {
  QFile limit(QStringLiteral("/proc/sys/net/core/rmem_max"));
  return limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
}

// A burst of twice the socket's receive buffer, whatever the system granted,
// sent while the endpoint reads nothing: what the system drops is counted and
// told in one line, and a second burst is counted on.
TEST_F(Endpoint, DatagramsTheSystemDropsInABurstAreCountedAndToldOnce) {
  testing_support::TempHome home;
  start();
  endpoint_->SetLinked(false);  // each logged QSO read is handed on, linked or not
  QSignalSpy read(endpoint_.get(), &WSJTXEndpoint::qsoLogged);
  const int granted = endpoint_->ReceiveBufferBytes();
  const int limit = ReceiveBufferLimit();
  ASSERT_GT(limit, 0) << "no receive buffer limit in /proc";
  EXPECT_EQ(granted, 2 * std::min(WSJTXEndpoint::kReceiveBufferBytes, limit)) << "the large buffer was not asked for";
  const QByteArray datagram = WSJTXDatagram::WriteLoggedADIF("WSJT-X", QString(60000, QLatin1Char('x')));
  const int burst = 2 * granted / datagram.size() + 100;
  QUdpSocket instance;
  ASSERT_TRUE(instance.bind(QHostAddress(QHostAddress::LocalHost), 0));
  int sent = 0;
  auto sendBurst = [&] {
    for (int i = 0; i < burst; ++i)  // no event is handled meanwhile
      if (instance.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), endpoint_->LocalPort()) > 0) ++sent;
  };
  auto allAccountedFor = [&] {
    return QTest::qWaitFor([&] { return read.size() + endpoint_->SystemDrops() == sent; }, 10000);
  };
  sendBurst();
  ASSERT_GT(sent, burst / 2);
  ASSERT_TRUE(allAccountedFor()) << read.size() << " read, " << endpoint_->SystemDrops() << " dropped of " << sent;
  EXPECT_GT(endpoint_->SystemDrops(), 0);
  EXPECT_GT(read.size(), 0);
  QTest::qWait(WSJTXEndpoint::kDropReportDelayMs + 200);
  QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("the system dropped")), 1) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("the system dropped %1 datagrams").arg(endpoint_->SystemDrops())))
      << log.toStdString();

  const qint64 first = endpoint_->SystemDrops();
  sendBurst();
  ASSERT_TRUE(allAccountedFor());
  EXPECT_GT(endpoint_->SystemDrops(), first);
  QTest::qWait(WSJTXEndpoint::kDropReportDelayMs + 200);
  log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("the system dropped")), 1) << log.toStdString();
}

TEST_F(Endpoint, DecodesAreHeldBackUntilTheInstanceIsReady) {
  start();
  QSignalSpy spots(endpoint_.get(), &WSJTXEndpoint::spot);
  WSJTXDouble d(endpoint_->LocalPort());
  d.heartbeat();
  d.decode(QStringLiteral("CQ K1AAA FN42"));  // no status yet: no dial frequency
  d.status(14074000);
  d.decode(QStringLiteral("CQ K1BBB FN42"));  // first status on a band: not yet decoding
  d.status(14074000, QStringLiteral("FT8"), false);
  d.decode(QStringLiteral("CQ K1CCC FN42"));  // says it is not decoding
  d.status(14074000);
  d.decode(QStringLiteral("CQ K1DDD FN42"));
  ASSERT_TRUE(settle(spots, 1));
  QTest::qWait(50);
  ASSERT_EQ(spots.size(), 1);
  EXPECT_EQ(spots[0][0].value<DecodeAnalysis::BridgeSpot>().callsign, QStringLiteral("K1DDD"));
}

TEST_F(Endpoint, WhileTheMainProgramIsNotLinkedDatagramsAreDiscarded) {
  start();
  endpoint_->SetLinked(false);
  QSignalSpy created(endpoint_.get(), &WSJTXEndpoint::clientCreated);
  QSignalSpy spots(endpoint_.get(), &WSJTXEndpoint::spot);
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  d.decode(QStringLiteral("CQ N1CALL FN42"));
  QTest::qWait(150);
  EXPECT_EQ(spots.size(), 0);
  EXPECT_EQ(created.size(), 0);
  EXPECT_EQ(endpoint_->Clients().ActiveClientCount(), 0);
}

TEST_F(Endpoint, SixteenInstancesAreAdmittedAndASeventeenthIsRefusedUntilOneFallsSilent) {
  testing_support::TempHome home;
  Common::SetDebug(true);  // the refusals are debug lines
  start();
  QSignalSpy notices(endpoint_.get(), &WSJTXEndpoint::notice);
  QSignalSpy invalidated(endpoint_.get(), &WSJTXEndpoint::clientInvalidated);
  QSignalSpy logged(endpoint_.get(), &WSJTXEndpoint::qsoLogged);
  std::vector<std::unique_ptr<WSJTXDouble>> doubles;
  for (int i = 0; i < 17; ++i) {
    doubles.push_back(std::make_unique<WSJTXDouble>(endpoint_->LocalPort(), QByteArray("instance-") + QByteArray::number(i)));
    doubles.back()->heartbeat();
    QTest::qWait(5);  // keeps the admission order
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() >= 1; }, 3000));
  EXPECT_EQ(endpoint_->Clients().ActiveClientCount(), 16);
  EXPECT_EQ(notices[0][0].toString(), QStringLiteral("New client rejected (maximum is 16)"));
  // An instance that keeps sending is told once; another refused one once more.
  for (int i = 0; i < 30; ++i) doubles[16]->heartbeat();
  WSJTXDouble eighteenth(endpoint_->LocalPort(), QByteArrayLiteral("instance-17"));
  eighteenth.heartbeat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() >= 2; }, 3000));
  eighteenth.heartbeat();
  QTest::qWait(100);
  EXPECT_EQ(notices.size(), 2);
  // A refused instance logs nothing.
  doubles[16]->send(WSJTXDatagram::WriteLoggedADIF(doubles[16]->id(), QStringLiteral("<call:4>K1AB<eor>")));
  QTest::qWait(50);
  EXPECT_EQ(logged.size(), 0);
  // Each refused instance is told once, then counted: 32 from the seventeenth, 2 from the eighteenth.
  const auto counted = [&] {
    static const QRegularExpression line(QStringLiteral("(\\d+) messages ignored from address 127\\.0\\.0\\.1 port \\d+ ID instance-16\\r?$"),
                                         QRegularExpression::MultilineOption);
    std::vector<int> counts;
    for (const QRegularExpressionMatch& m : line.globalMatch(home.readLog())) counts.push_back(m.captured(1).toInt());
    return counts;
  };
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("ignoring attempted connection from")), 2) << log.toStdString();
  EXPECT_EQ(counted(), std::vector<int>{10}) << log.toStdString();
  // The seventeenth back after a quiet hour is told again, with its count.
  now_ = now_.addSecs(Common::RepeatCount::kQuietSeconds);
  doubles[16]->heartbeat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return counted().size() == 2; }, 3000)) << home.readLog().toStdString();
  EXPECT_GT(counted().back(), 31);
  Common::SetDebug(false);

  // Eight checks pass with the countdown; the ninth drops the silent ones.
  for (int i = 0; i < 8; ++i) endpoint_->CheckHeartbeats();
  EXPECT_EQ(invalidated.size(), 0);
  doubles[3]->heartbeat();
  QTest::qWait(50);
  endpoint_->CheckHeartbeats();
  EXPECT_EQ(invalidated.size(), 15);
  EXPECT_EQ(endpoint_->Clients().ActiveClientCount(), 1);
  EXPECT_EQ(endpoint_->ConnectionState(), 2);
  doubles[16]->heartbeat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint_->Clients().ActiveClientCount() == 2; }, 3000));
}

TEST_F(Endpoint, ABandChangeClearsTheInstanceAndHoldsDecodesWhileItSettles) {
  start();
  QSignalSpy spots(endpoint_.get(), &WSJTXEndpoint::spot);
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  ASSERT_TRUE(d.waitFor(3));
  endpoint_->SetCallsignColour(0, QStringLiteral("K1ABC"), 255, 0xFFFFFF);
  d.status(7074000);
  d.status(7074000);
  d.decode(QStringLiteral("CQ K1AAA FN42"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !d.ofType(WSJTXDatagram::kClear).empty(); }, 3000));
  QTest::qWait(50);
  EXPECT_EQ(spots.size(), 0);
  EXPECT_EQ(endpoint_->Cache().size(), 0u);  // the colours were for 20 m
  now_ = now_.addSecs(17);
  d.status(7074000);
  d.decode(QStringLiteral("CQ K1BBB FN42"));
  ASSERT_TRUE(settle(spots, 1));
  EXPECT_EQ(spots[0][0].value<DecodeAnalysis::BridgeSpot>().band, QStringLiteral("40M"));
}

TEST_F(Endpoint, NeedColoursAreSentWhenTheyChangeAndAgainForEachLaterDecode) {
  start();
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  ASSERT_TRUE(d.waitFor(3));
  d.received().clear();
  endpoint_->SetCallsignColour(0, QStringLiteral("K1ABC"), 255, 0xFFFFFF);
  endpoint_->SetCallsignColour(0, QStringLiteral("K1ABC"), 255, 0xFFFFFF);  // unchanged: nothing more
  endpoint_->SetCallsignColour(5, QStringLiteral("K1XYZ"), 255, 0xFFFFFF);  // no such client
  ASSERT_TRUE(d.waitFor(1));
  QTest::qWait(50);
  ASSERT_EQ(highlightTexts(d), std::vector<QString>{QStringLiteral("K1ABC")});
  const HighlightSeen h = readHighlight(d.received()[0]);
  EXPECT_EQ(h.foregroundRed, 255);
  EXPECT_TRUE(h.last);
  d.decode(QStringLiteral("CQ K1ABC FN42"));
  d.decode(QStringLiteral("CQ K9ZZZ FN42"));  // not cached: nothing until the main program answers
  ASSERT_TRUE(d.waitFor(2));
  QTest::qWait(50);
  EXPECT_EQ(highlightTexts(d), (std::vector<QString>{QStringLiteral("K1ABC"), QStringLiteral("K1ABC")}));
  EXPECT_EQ(endpoint_->Cache().stats().hits, 1u);
}

TEST_F(Endpoint, TheCacheFiguresAreToldOnlyWhileTheyAreShown) {
  start();
  QSignalSpy figures(endpoint_.get(), &WSJTXEndpoint::cacheStatusChanged);
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  ASSERT_TRUE(d.waitFor(3));
  endpoint_->SetCallsignColour(0, QStringLiteral("K1ABC"), 255, 0xFFFFFF);
  EXPECT_TRUE(figures.isEmpty());
  endpoint_->SetCacheStatusDisplayEnabled(true);
  ASSERT_EQ(figures.size(), 1);
  EXPECT_EQ(figures.last()[0].toString(), QStringLiteral("1  0%  0"));  // no query since the heartbeat
  d.decode(QStringLiteral("CQ K1ABC FN42"));
  d.decode(QStringLiteral("CQ K9ZZZ FN42"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return figures.size() >= 3; }, 3000));
  EXPECT_EQ(figures.last()[0].toString(), QStringLiteral("1  50%  0"));
  endpoint_->SetCacheStatusDisplayEnabled(false);
  const qsizetype shown = figures.size();
  d.decode(QStringLiteral("CQ K1ABC FN42"));
  QTest::qWait(150);
  EXPECT_EQ(figures.size(), shown);
}

TEST_F(Endpoint, ConfigureAndSwitchRequestsGoToTheirInstanceOnly) {
  start();
  WSJTXDouble a(endpoint_->LocalPort(), QByteArrayLiteral("A"));
  WSJTXDouble b(endpoint_->LocalPort(), QByteArrayLiteral("B"));
  a.heartbeat();
  QTest::qWait(20);
  b.heartbeat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint_->Clients().ActiveClientCount() == 2; }, 3000));
  endpoint_->ConfigureClient(1, QStringLiteral("N1CALL"), QStringLiteral("FT8"), QStringLiteral("FN42"));
  endpoint_->SwitchClientConfiguration(1, QStringLiteral("Contest"));
  endpoint_->ConfigureClient(9, QStringLiteral("N1CALL"), QStringLiteral("FT8"), QStringLiteral("FN42"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.ofType(WSJTXDatagram::kSwitchConfiguration).size() == 1; }, 3000));
  EXPECT_EQ(b.ofType(WSJTXDatagram::kConfigure).at(0),
            WSJTXDatagram::WriteConfigure("B", QStringLiteral("FT8"), QStringLiteral("N1CALL"), QStringLiteral("FN42")));
  EXPECT_TRUE(a.ofType(WSJTXDatagram::kConfigure).empty());
}

// A full queue drops the new request; while debugging, the positions of its
// ring and its count are told as the logs always told them.
TEST_F(Endpoint, AFullRequestQueueDropsTheNewRequestAndTellsWhereItsRingStood) {
  testing_support::TempHome home;
  Common::SetDebug(true);
  start();
  endpoint_->Initialize();
  WSJTXDouble a(endpoint_->LocalPort(), QByteArrayLiteral("A"));
  a.heartbeat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint_->Clients().ActiveClientCount() == 1; }, 3000));
  const auto configure = [&](int n) {  // no event runs meanwhile, so none is sent yet
    for (int i = 0; i < n; ++i)
      endpoint_->ConfigureClient(0, QStringLiteral("N1CALL"), QStringLiteral("FT8"), QStringLiteral("FN42"));
  };
  configure(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.ofType(WSJTXDatagram::kConfigure).size() == 10; }, 3000));
  configure(WSJTXEndpoint::kRequestQueue + 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.ofType(WSJTXDatagram::kConfigure).size() == 74; }, 3000));
  QTest::qWait(100);
  Common::SetDebug(false);
  EXPECT_EQ(a.ofType(WSJTXDatagram::kConfigure).size(), 74u) << "the 65th request was sent";
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("WSJTXModule.Initialize")), 2) << "the start and its end";
  for (const char* line : {"WSJTXModule.Initialize complete",
                           "WSJTXModule.ConfigureClient: ConfigureClientQueue overflow imminent, InPtr = 10, OutPtr = 10",
                           "WSJTXModule.ConfigureClient: ConfigureClientQueue overflow, InPtr = 10, OutPtr = 10",
                           "   ConfigureClientQueue(ConfigureClientQueueInPtr+1).Valid = True",
                           "WSJTXModule.WSJTXModule.ConfigureClient ConfigureClientQueueCount = 64"})
    EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
  EXPECT_EQ(log.count(QStringLiteral("ConfigureClientQueue overflow,")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("ConfigureClientQueueCount = 64")), 2) << "the full queue and its refusal";
}

TEST_F(Endpoint, LoggedQSOsUnknownTypesAndTrailingBytesAreHandledAndTheRestGoesOn) {
  start();
  QSignalSpy logged(endpoint_.get(), &WSJTXEndpoint::qsoLogged);
  QSignalSpy spots(endpoint_.get(), &WSJTXEndpoint::spot);
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  QString adif = QStringLiteral("<adif_ver:5>3.1.0<EOH>");
  while (adif.size() < 900) adif += QStringLiteral("<comment:4>abcd");
  adif += QStringLiteral("<call:6>N1CALL<eor>");
  d.send(WSJTXDatagram::WriteQSOLogged(d.id(), {}));
  d.send(WSJTXDatagram::WriteLoggedADIF(d.id(), QStringLiteral("  ") + adif + QStringLiteral("\n")));
  QByteArray unknown = WSJTXDatagram::WriteClose(d.id());
  unknown[11] = 42;
  d.send(unknown + QByteArray(40, '\x7f'));
  d.send(QByteArrayLiteral("not a datagram of the decoder"));
  WSJTXDatagram::Decode newer;
  newer.mode = QStringLiteral("~");
  newer.message = QStringLiteral("CQ N1CALL FN42");
  d.send(WSJTXDatagram::WriteDecode(d.id(), newer) + QByteArray::fromHex("0102030405"));
  ASSERT_TRUE(settle(spots, 1));
  ASSERT_EQ(logged.size(), 1);
  EXPECT_EQ(logged[0][0].toString(), adif);
  EXPECT_EQ(endpoint_->Clients().ActiveClientCount(), 1);
}

TEST_F(Endpoint, CloseForgetsTheInstanceAndShutdownRemovesTheHighlightsSet) {
  WSJTXEndpoint::Options o;
  o.cqHighlight = true;
  o.myCallHighlight = true;
  start(o);
  QSignalSpy local(endpoint_.get(), &WSJTXEndpoint::localInstanceChanged);
  QSignalSpy states(endpoint_.get(), &WSJTXEndpoint::connectionStateChanged);
  WSJTXDouble d(endpoint_->LocalPort());
  greet(d);
  ASSERT_TRUE(d.waitFor(4));  // CQ, QRZ, DE and MyCall
  EXPECT_EQ(highlightTexts(d), (std::vector<QString>{QStringLiteral("CQ"), QStringLiteral("QRZ"), QStringLiteral("DE"),
                                                     QStringLiteral("N3CALL")}));
  EXPECT_EQ(readHighlight(d.received()[0]).foregroundSpec, 1);
  // A new MyCall takes the old one's highlight off with no colour on either side.
  d.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("N4CALL"));
  ASSERT_TRUE(d.waitFor(6));
  const HighlightSeen removed = readHighlight(d.received()[4]);
  EXPECT_EQ(removed.text, QStringLiteral("N3CALL"));
  EXPECT_EQ(removed.foregroundSpec + removed.backgroundSpec, 0);
  d.received().clear();
  endpoint_->RemoveHighlighting();
  ASSERT_TRUE(d.waitFor(4));
  EXPECT_EQ(highlightTexts(d), (std::vector<QString>{QStringLiteral("CQ"), QStringLiteral("QRZ"), QStringLiteral("DE"),
                                                     QStringLiteral("N4CALL")}));
  for (const QByteArray& b : d.received()) EXPECT_EQ(readHighlight(b).foregroundSpec, 0);
  d.send(WSJTXDatagram::WriteClose(d.id()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint_->Clients().ActiveClientCount() == 0; }, 3000));
  EXPECT_EQ(local.last()[0].toInt(), -1);
  EXPECT_EQ(states.last()[0].toInt(), 1);
}

TEST_F(Endpoint, PortsAboveTheSignedSixteenBitRangeBind) {
  WSJTXEndpoint::Options o;
  QUdpSocket probe;
  quint16 port = 0;
  for (quint16 p = 40000; p < 40100 && !port; ++p) {
    if (probe.bind(QHostAddress::LocalHost, p)) {
      port = p;
      probe.close();
    }
  }
  ASSERT_NE(port, 0);
  o.port = port;
  WSJTXEndpoint endpoint(o);
  QString error;
  EXPECT_TRUE(endpoint.Bind(&error)) << error.toStdString();
  EXPECT_EQ(endpoint.LocalPort(), port);
  // A port in use is said, not left silent.
  WSJTXEndpoint second(o);
  EXPECT_FALSE(second.Bind(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("already using this port"))) << error.toStdString();
}

// Whether this machine carries a group's datagrams on the loopback interface
// at all: a plain socket joined there. Only when it fails too is the test skipped.
class PlainMember {
 public:
  PlainMember(const QHostAddress& group, quint16 port) {
    joined_ = socket_.bind(QHostAddress(QHostAddress::AnyIPv4), port,
                           QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint) &&
              socket_.joinMulticastGroup(group, QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
  }
  bool joined() const { return joined_; }
  bool received(int ms) { return QTest::qWaitFor([&] { return socket_.hasPendingDatagrams(); }, ms); }

 private:
  QUdpSocket socket_;
  bool joined_ = false;
};

// A group of this process's own: a socket bound to any address hears a
// group's datagrams on every interface where any socket of the machine joined
// it, so a group another test joined on the loopback interface would be heard
// by an endpoint that never joined there.
QHostAddress OwnGroup() {
  const quint32 pid = quint32(QCoreApplication::applicationPid());
  return QHostAddress((239u << 24) | (255u << 16) | ((1 + pid % 250) << 8) | (1 + pid / 250 % 250));
}

// An instance on this computer sending to the group through the loopback
// interface is heard, and the port stays open to other members of the group.
TEST_F(Endpoint, AMulticastGroupIsJoinedAndItsDatagramsRead) {
  WSJTXEndpoint::Options o;
  o.address = OwnGroup();
  o.port = 0;
  endpoint_ = std::make_unique<WSJTXEndpoint>(o, nullptr, [this] { return now_; });
  QString error;
  if (!endpoint_->Bind(&error)) {
    if (!PlainMember(o.address, 0).joined()) GTEST_SKIP() << "no multicast here: " << error.toStdString();
    FAIL() << "a plain socket joins the group, the endpoint does not: " << error.toStdString();
  }
  endpoint_->SetLinked(true);
  QSignalSpy created(endpoint_.get(), &WSJTXEndpoint::clientCreated);
  QUdpSocket sender;
  sender.bind(QHostAddress(QHostAddress::LocalHost), 0);
  sender.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
  sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
  const auto send = [&] {
    sender.writeDatagram(WSJTXDatagram::WriteHeartbeat("M", {3, QStringLiteral("2.6.1"), {}}), o.address,
                         endpoint_->LocalPort());
  };
  // Only the endpoint is a member while it listens: a plain member joined on
  // the loopback interface would make the machine hear the group there.
  send();
  if (!QTest::qWaitFor([&] { return created.size() == 1; }, 1500)) {
    PlainMember plain(o.address, endpoint_->LocalPort());
    ASSERT_TRUE(plain.joined()) << "the endpoint's port is not shared with other members of the group";
    send();
    if (!plain.received(1500)) GTEST_SKIP() << "multicast not routed on loopback";
    FAIL() << "a plain member of the group joined on the loopback interface received the datagram, the endpoint did not";
  }
  EXPECT_EQ(endpoint_->Clients().ActiveClientCount(), 1);
  EXPECT_TRUE(PlainMember(o.address, endpoint_->LocalPort()).joined())
      << "the endpoint's port is not shared with other members of the group";
}

}  // namespace
