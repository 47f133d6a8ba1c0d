/*
 * Runs the whole Brindle program in the test process, between doubles of its two neighbours. On
 * one side a WSJTXDouble sends decoder datagrams and collects the highlights that come back; on
 * the other a bridge-link server takes spots and QSOs, and a topic on the session bus supplies
 * options. Commands reach Brindle over the bus too, and are obeyed according to who owns the
 * connection. The fixture publishes Harnwick before Brindle starts and removes Brindle first at
 * the end, because Harnwick leaving the bus ends a run. Later tests flood the program with bad
 * input and read its log, to see that repeats are counted and good input still works.
 */
#include "bridge/BrindleProgram.h"
#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BridgeLinkToken.h"
#include "suitelink/SuiteNames.h"
#include "support/TempHome.h"

#include "HarnwickHandshake.h"
#include "WSJTXDouble.h"

#include <QDBusConnection>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The process ID in the prefix gives each test process bus names of its own, so runs sharing a
// session bus do not compete for one name.
QString Prefix() { return QStringLiteral("org.harnwick.b%1").arg(QCoreApplication::applicationPid()); }

// A connection of its own, as another process would have.
struct Connection {
  // The counter matters because connectToBus() hands back the existing connection when a name is
  // used twice, and two objects would then be the same peer on the bus. The name member has to
  // stay declared before the bus member, whose initializer reads it.
  Connection() : name(QStringLiteral("brindle-test-%1").arg(++count)), bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
  ~Connection() { QDBusConnection::disconnectFromBus(name); }
  static inline int count = 0;
  QString name;
  QDBusConnection bus;
};

// Records the niceness asked for instead of changing this process's.
struct FakePriority : ProcessPriority::System {
  bool setProcessNice(int nice) override {
    process.push_back(nice);
    return true;
  }
  bool setThreadNice(int nice) override {
    thread.push_back(nice);
    return true;
  }
  std::vector<int> process, thread;
};

// Harnwick as Brindle meets it: its bridge-link server with this run's token
// and its topic DDEServer with the options Brindle follows.
class BrindleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    token_ = BridgeLinkToken::Create(dir_.filePath(QStringLiteral("token")));
    server_ = std::make_unique<BridgeLinkServer>(token_);
    for (quint16 base = 53100 + quint16(QCoreApplication::applicationPid() % 500); base < 62000 && base_ == 0; base += 11) {
      if (server_->Listen(base, nullptr)) base_ = base;
    }
    ASSERT_NE(base_, 0);
    harnwick_ = std::make_unique<Link::Server>(connection_.bus);
    harnwick_->setTrustedNames({SuiteLink::BusName(Prefix(), SuiteLink::kBridgeApplication)});
    options_ = harnwick_->topic(QStringLiteral("DDEServer"));
    // These are set before the topic is published, so Brindle finds them at its first read. "0"
    // leaves the CQ highlighting off; a test that needs it on from the beginning changes the item
    // before calling start().
    options_->setItem(QStringLiteral("WSJTXCQColor"), QStringLiteral("0"));
    options_->setItem(QStringLiteral("WSJTXCQColorValue"), QStringLiteral("36864"));
    QSignalSpy published(harnwick_.get(), &Link::Server::published);
    harnwick_->publish(SuiteLink::BusName(Prefix(), SuiteLink::kProgramApplication));
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() == 1; }, 5000));
    ASSERT_TRUE(published.at(0).at(0).toBool());
  }
  void TearDown() override {
    // Brindle goes first: if Harnwick left the bus while the program was still there, that would
    // end the run by itself and the teardown would set off the very path one of the tests checks.
    program_.reset();
    harnwick_->unpublish();
  }

  // Brindle started and linked: its first status is "1".
  void start() {
    QSignalSpy status(server_.get(), &BridgeLinkServer::statusReported);
    launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.size() >= 1; }, 5000));
    EXPECT_EQ(status.at(0).at(0).toInt(), 1);
  }
  // Brindle started, for whichever listener is on the link's port.
  void launch() {
    BrindleProgram::Setup s;
    // Port 0 lets the system pick a free UDP port, so a decoder double has to ask
    // Endpoint().LocalPort() where to send.
    s.options.endpoint.port = 0;
    s.options.link = {base_, dir_.filePath(QStringLiteral("token")), dir_.filePath(QStringLiteral("UnloggedQSOs.adi")), 30000};
    s.busPrefix = Prefix();
    s.stopFirstMs = 20;
    s.stopSecondMs = 20;
    s.priority = &priority_;
    program_ = std::make_unique<BrindleProgram>(s, QDBusConnection::sessionBus());
    QString error;
    // A fatal assertion leaves just this function, so a caller goes on after a failed launch.
    // start() then fails again at its wait for the first status.
    ASSERT_TRUE(program_->Start(&error)) << error.toStdString();
  }
  // An instance heard and decoding FT8 on 20 m.
  std::unique_ptr<WSJTXDouble> decoder() {
    // The wait covers the whole path: the datagram is read by the endpoint, passed over the link
    // and stored by the server as client 0. Waiting for the band, 20M for 14074000, means a decode
    // sent afterwards already has the frequency it will be spotted with.
    auto d = std::make_unique<WSJTXDouble>(program_->Endpoint().LocalPort());
    d->heartbeat();
    d->status(14074000);
    d->status(14074000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_->Clients()[0].DecodeBand == QLatin1String("20M"); }, 5000));
    return d;
  }
  // Harnwick's own command to Brindle's topic, from the connection owning Harnwick's name.
  Link::Client* commandLink(QDBusConnection bus) {
    // The program is the parent and deletes the link along with itself, so this has to be called
    // after launch(). The bus passed in decides whom Brindle sees as the caller.
    auto* c = new Link::Client(bus, SuiteLink::BusName(Prefix(), SuiteLink::kBridgeApplication), QStringLiteral("WSJTX_DDEClient"),
                               program_.get());
    return c;
  }

  QTemporaryDir dir_;
  QString token_;
  quint16 base_ = 0;
  std::unique_ptr<BridgeLinkServer> server_;
  Connection connection_;
  std::unique_ptr<Link::Server> harnwick_;
  Link::Topic* options_ = nullptr;
  FakePriority priority_;
  std::unique_ptr<BrindleProgram> program_;
};

TEST_F(BrindleRun, DecodesReachHarnwickAsSpotsAndItsColoursComeBackAsHighlights) {
  start();
  auto d = decoder();
  QSignalSpy spots(server_.get(), &BridgeLinkServer::spotReceived);
  // The decode names just the station and its grid. The band and mode of the spot come from the
  // status datagrams that decoder() sent before.
  d->decode(QStringLiteral("CQ K1ABC FN42"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spots.isEmpty(); }, 5000));
  const BridgeSpot spot = spots.at(0).at(0).value<BridgeSpot>();
  EXPECT_EQ(spot.callsign, QStringLiteral("K1ABC"));
  EXPECT_EQ(spot.band, QStringLiteral("20M"));
  EXPECT_EQ(spot.mode, QStringLiteral("FT8"));

  server_->SendCallsignColours(QStringLiteral("K1ABC"), QStringLiteral("20M"), {}, 255, 0xFFFFFF);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // Other highlights may have arrived before this one, so the received datagrams are searched
    // for the callsign and its position is not relied on.
    for (const QByteArray& b : d->ofType(WSJTXDatagram::kHighlightCallsign)) {
      if (readHighlight(b).text == QLatin1String("K1ABC")) return true;
    }
    return false;
  }, 5000));
}

TEST_F(BrindleRun, ALostLinkIsRetriedAndAnnouncedAgain) {
  start();
  QSignalSpy down(program_.get(), &BrindleProgram::harnwickStatusChanged);
  server_->Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !down.isEmpty(); }, 5000));
  EXPECT_FALSE(down.at(0).at(0).toBool());
  QSignalSpy status(server_.get(), &BridgeLinkServer::statusReported);
  ASSERT_TRUE(server_->Listen(base_, nullptr));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !status.isEmpty(); }, 10000));
  EXPECT_EQ(status.at(0).at(0).toInt(), 2);  // linked again, no decoder heard
  EXPECT_TRUE(down.last().at(0).toBool());
}

// With Harnwick gone a QSO the decoder logs is kept in the unlogged-QSO file, its lines ending in CR LF.
TEST_F(BrindleRun, AQSOLoggedWhileHarnwickIsAwayIsKeptInTheUnloggedQSOFile) {
  start();
  QSignalSpy down(program_.get(), &BrindleProgram::harnwickStatusChanged);
  server_->Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !down.isEmpty(); }, 5000));
  WSJTXDouble d(program_->Endpoint().LocalPort());
  d.send(WSJTXDatagram::WriteLoggedADIF(d.id(), QStringLiteral("<adif_ver:5>3.1.0<EOH>\n<call:6>JA1XYZ <band:3>20m <eor>\n")));
  QFile file(dir_.filePath(QStringLiteral("UnloggedQSOs.adi")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return file.exists(); }, 5000));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The trailing newline of the logged text is dropped, and header and record each end in two CR
  // LF pairs. This decoder has sent no heartbeat or status, so a QSO is kept even from an instance
  // not heard before.
  EXPECT_EQ(file.readAll(), QByteArray("<adif_ver:5>3.1.0<EOH>\r\n\r\n<call:6>JA1XYZ <band:3>20m <eor>\r\n\r\n"));
}

TEST_F(BrindleRun, HarnwicksStopRemovesTheHighlightsBeforeTheRunEnds) {
  options_->setItem(QStringLiteral("WSJTXCQColor"), QStringLiteral("1"));
  start();
  auto d = decoder();
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->ofType(WSJTXDatagram::kHighlightCallsign).size() >= 3; }, 5000));
  // The value is the spec of a serialized QColor: 1 is an RGB colour, 0 an invalid one, which
  // takes a highlight away. After the stop each new datagram must therefore carry 0, and at least
  // three are awaited, one for each word highlighted at the start.
  EXPECT_EQ(readHighlight(d->ofType(WSJTXDatagram::kHighlightCallsign).at(0)).foregroundSpec, 1);
  const size_t before = d->received().size();
  QSignalSpy finished(program_.get(), &BrindleProgram::finished);
  commandLink(connection_.bus)->execute(QStringLiteral("004stop"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
  ASSERT_TRUE(d->waitFor(before + 3));
  for (size_t i = before; i < d->received().size(); ++i) EXPECT_EQ(readHighlight(d->received()[i]).foregroundSpec, 0);
}

TEST_F(BrindleRun, OnlyHarnwickMayStopIt) {
  start();
  // The stranger sends the same text as Harnwick would, but from a connection that does not own
  // Harnwick's bus name. The refusal thus depends on the sender and not on the command.
  Connection stranger;
  Link::Client* c = commandLink(stranger.bus);
  QSignalSpy failed(c, &Link::Client::callFailed);
  QSignalSpy finished(program_.get(), &BrindleProgram::finished);
  c->execute(QStringLiteral("004stop"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
  EXPECT_EQ(failed.at(0).at(1).value<Link::Failure>(), Link::Failure::AccessDenied);
  QTest::qWait(200);
  EXPECT_TRUE(finished.isEmpty());
}

TEST_F(BrindleRun, HarnwickLeavingTheBusEndsTheRun) {
  start();
  QSignalSpy finished(program_.get(), &BrindleProgram::finished);
  QTest::qWait(300);  // its options have been read
  harnwick_->unpublish();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
}

TEST_F(BrindleRun, TurningHarnwicksCQOptionOnHighlightsTheWordsInEveryInstance) {
  start();
  auto d = decoder();
  ASSERT_TRUE(d->waitFor(3));  // the first heartbeat's removals while the option is off
  d->received().clear();
  // The colour changes while the option is still off, so no highlight goes out for it and turning
  // the option on produces exactly three. In the other order the words would first be sent in the
  // old colour. The value 200 lies in the lowest byte, which is red, hence the check below.
  options_->setItem(QStringLiteral("WSJTXCQColorValue"), QStringLiteral("200"));
  options_->setItem(QStringLiteral("WSJTXCQColor"), QStringLiteral("1"));
  ASSERT_TRUE(d->waitFor(3));
  std::vector<QString> words;
  for (const QByteArray& b : d->received()) {
    const HighlightSeen h = readHighlight(b);
    words.push_back(h.text);
    EXPECT_EQ(h.foregroundRed, 200);
  }
  EXPECT_EQ(words, (std::vector<QString>{QStringLiteral("CQ"), QStringLiteral("QRZ"), QStringLiteral("DE")}));
}

TEST_F(BrindleRun, ExecuteCommandsAreComparedExactly) {
  start();
  // The number in front may differ, as "004" and "007" show, but it has to be a number. The word
  // is compared with its case. For "start" a matching beginning is enough, so "004startnow"
  // passes, while "stop" has to match to the end and "004stopnow" is refused.
  const struct {
    const char* command;
    bool accepted;
  } cases[] = {{"004start", true}, {"004startnow", true}, {"007start", true}, {"004Start", false},
               {"004stopnow", false}, {"abcstop", false}, {"004hello", false}};
  for (const auto& c : cases) EXPECT_EQ(program_->execute(QString::fromLatin1(c.command)), c.accepted) << c.command;
}

TEST_F(BrindleRun, HarnwicksProcessPriorityIsAppliedToThisProcess) {
  options_->setItem(QStringLiteral("ProcessPriority"), QStringLiteral("above"));
  start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !priority_.process.empty(); }, 5000));
  ProcessPriority::Level above, high, normal;
  ASSERT_TRUE(ProcessPriority::LevelOf(2, above) && ProcessPriority::LevelOf(1, high) && ProcessPriority::LevelOf(3, normal));
  EXPECT_EQ(priority_.process, std::vector<int>{above.processNice});
  EXPECT_EQ(priority_.thread, std::vector<int>{above.threadNice});
  // Only the three names select a preset.
  for (const char* value : {"High", "realtime", "", "high", "normal"}) {
    // The pause lets Brindle see each value before the next replaces it. Of the five values just
    // "high" and "normal" are taken up, which with the earlier "above" makes three changes; the
    // 100 ms after the loop would reveal a fourth.
    options_->setItem(QStringLiteral("ProcessPriority"), QString::fromLatin1(value));
    QTest::qWait(50);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return priority_.process.size() == 3; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(priority_.process, (std::vector<int>{above.processNice, high.processNice, normal.processNice}));
}

TEST_F(BrindleRun, AQSOLoggedWhileHarnwickCompactsGoesWhenItsCompactionStatusEnds) {
  start();
  QSignalSpy logged(server_.get(), &BridgeLinkServer::qsoToLog);
  options_->setItem(QStringLiteral("CompactionStatus"), QStringLiteral("Y"));
  // The option travels over the bus while the QSO below is handed straight to the link. Without
  // this wait the QSO could be sent before the link knew of the compaction, and the test would
  // show nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Link().Compacting(); }, 5000));
  program_->Link().SendLogNewQSO(QStringLiteral("<call:5>K1ABC<eor>"));
  QTest::qWait(200);
  EXPECT_TRUE(logged.isEmpty());
  options_->setItem(QStringLiteral("CompactionStatus"), QStringLiteral("N"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged.size() == 1; }, 5000));
  EXPECT_EQ(logged[0][0].toString(), QStringLiteral("<call:5>K1ABC<eor>"));
}

TEST_F(BrindleRun, TheTestPanelsSpotGoesOutOnTheFirstInstancesBandOnlyWhileLinked) {
  start();
  auto d = decoder();
  QSignalSpy spots(server_.get(), &BridgeLinkServer::spotReceived);
  program_->SendTestSpot(QStringLiteral("K9TST"), QStringLiteral("N0SRC"), QStringLiteral("test note"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spots.isEmpty(); }, 5000));
  const BridgeSpot spot = spots.at(0).at(0).value<BridgeSpot>();
  EXPECT_EQ(spot.callsign, QStringLiteral("K9TST"));
  EXPECT_EQ(spot.source, QStringLiteral("N0SRC"));
  EXPECT_EQ(spot.notes, QStringLiteral("test note"));
  // The decoder's status gave 14074000 Hz, and a spot carries kilohertz with one decimal, so the
  // text is "14074.0".
  EXPECT_EQ(spot.frequency, QStringLiteral("14074.0"));
  EXPECT_EQ(spot.band, QStringLiteral("20M"));
  EXPECT_EQ(spot.mode, QStringLiteral("FT8"));
  EXPECT_EQ(spot.snr, 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}Z$")).match(spot.spotTime).hasMatch()) << spot.spotTime.toStdString();
  EXPECT_EQ(spot.spotDate, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd")));

  QSignalSpy down(program_.get(), &BrindleProgram::harnwickStatusChanged);
  program_->Link().Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !down.isEmpty(); }, 5000));
  program_->SendTestSpot(QStringLiteral("K8TST"), {}, {});
  QTest::qWait(200);
  // The spy still holds the first spot, so a count of 1 means the one sent without a link was
  // neither delivered nor saved up during the wait.
  EXPECT_EQ(spots.size(), 1);
}

}  // namespace

// WSJT-X in hound mode beeps when an instance stops transmitting: only that
// instance's own transmit state counts, and no other mode sounds.
TEST_F(BrindleRun, AHoundInstanceThatStopsTransmittingSoundsOnce) {
  start();
  auto first = decoder();
  WSJTXDouble second(program_->Endpoint().LocalPort(), QByteArrayLiteral("WSJT-X - second"));
  second.heartbeat();
  QSignalSpy beeps(&program_->Endpoint(), &WSJTXEndpoint::houndTxStopped);
  // In these rows mode 7 is the hound, 6 the fox and 0 neither. The first instance is left
  // transmitting as a hound while the second reports that it is not. If the transmit state were
  // shared between instances, that report would beep for instance 1 and take second place in the
  // spy, where the checks below expect instance 0.
  struct Step {
    WSJTXDouble* decoder;
    bool txEnabled;
    quint8 mode;
  };
  // Two beeps, both of the first instance: a spurious one would come between them.
  const Step steps[] = {
      {first.get(), true, 7},  {first.get(), false, 7},  // the hound stops: a beep
      {first.get(), false, 7},                           // still off: nothing more
      {first.get(), true, 6},  {first.get(), false, 6},  // a fox stops: nothing
      {first.get(), true, 7},  {&second, false, 7},      // another instance was not transmitting
      {&second, true, 0},      {&second, false, 0},      // nor is it a hound
      {first.get(), false, 7},                           // the hound stops again: the second beep
  };
  for (const Step& step : steps) {
    step.decoder->txStatus(step.txEnabled, step.mode);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return beeps.size() >= 2; }, 5000)) << beeps.size();
  ASSERT_EQ(beeps.size(), 2);
  EXPECT_EQ(beeps.at(0).at(0).toInt(), 0);
  EXPECT_EQ(beeps.at(1).at(0).toInt(), 0);
}

// A Harnwick out of step, a listener of the test's own that proves the token:
// commands for a client that is no number, of each kind that names one, and
// bytes that form no frame are told the first time as they came, the rest
// from it counted, and its next good command is still carried out.
TEST_F(BrindleRun, AHarnwickSendingCommandsWithNoClientNumberIsToldTheFirstThenCounted) {
  testing_support::TempHome home(QStringLiteral("Brindle"));
  server_->Close();
  QTcpServer harnwick;
  ASSERT_TRUE(harnwick.listen(QHostAddress::LocalHost, quint16(base_ + BridgeLinkServer::kPortOffset)));
  QTcpSocket* link = nullptr;
  AnswerHandshakes(harnwick, token_, [&](QTcpSocket* s) { link = s; });
  launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return link && program_->Link().Connected(); }, 5000));
  const auto send = [&](const char* command, const QString& parameters) {
    link->write(TCPCommon::ComposeFrame(QLatin1String(command), parameters));
  };
  const auto client = [](const char* number) { return TCPCommon::ComposeFields({{QStringLiteral("client"), QLatin1String(number)}}); };
  const struct {
    const char* command;
    QString parameters;
  } ignored[] = {
      {"hnwcc", client("x")},              // a word
      {"hnwscc", client("")},              // nothing
      {"hnwswitchconfig", client("1.5")},  // a fraction
  };
  // 334 rounds of three commands make 1002, enough to pass the count of 1000. The first is logged
  // in full and the rest are summed up in three lines, the last of them at 1000. The limit on the
  // log's size catches a return to one line per command.
  constexpr int kRounds = 334;
  for (int i = 0; i < kRounds; ++i)
    for (const auto& c : ignored) send(c.command, c.parameters);
  QSignalSpy heard(&program_->Link(), &BridgeLinkClient::heartbeatAcknowledged);
  // Arrivals that each hold bytes that form no frame, each followed by a frame that does.
  constexpr int kArrivals = 20;
  for (int i = 0; i < kArrivals; ++i) {
    link->write("<command:junk>");
    send("hnwack", QStringLiteral("hnwhearbeat"));
    // Waiting for each acknowledgement keeps the arrivals apart, since TCP could otherwise join
    // several into one read and they would count as one. It also shows that the frame after the
    // junk is understood. The first one heard means the 1002 commands sent before it have been
    // dealt with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == i + 1; }, 5000)) << i << "\n" << home.readLog().toStdString();
  }

  const QString log = home.readLog();
  const QString peer = QStringLiteral("127.0.0.1:%1").arg(harnwick.serverPort());
  EXPECT_LT(log.size(), 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("BridgeLinkClient: hnwcc with client \"x\" ignored; later ones from %1 are counted").arg(peer)), 1)
      << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral(" ignored; later ones from")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral(" commands with no client number from %1 ignored").arg(peer)), 3) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("BridgeLinkClient: 1000 commands with no client number"))) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("that did not form a frame (")), 1) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("bytes that did not form a frame skipped 10 times from %1").arg(peer))) << log.toStdString();
  EXPECT_TRUE(program_->Link().Connected());
}

// A listener on the link's port that cannot prove the token, which Brindle
// tries again every two seconds: each reason is told once, then counted.
TEST_F(BrindleRun, AListenerThatCannotProveTheTokenIsToldOnceThoughTriedAgain) {
  testing_support::TempHome home(QStringLiteral("Brindle"));
  server_->Close();
  QTcpServer impostor;
  ASSERT_TRUE(impostor.listen(QHostAddress::LocalHost, quint16(base_ + BridgeLinkServer::kPortOffset)));
  int tries = 0;
  QObject::connect(&impostor, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = impostor.nextPendingConnection()) {
      ++tries;
      // The challenge is well formed, with both fields in place, so it is the proof that fails and
      // not the reading of the frame.
      s->write(TCPCommon::ComposeFrame(QStringLiteral("hnwchallenge"),
                                       TCPCommon::ComposeFields({{QStringLiteral("nonce"), BridgeLinkHandshake::NewNonce()},
                                                                 {QStringLiteral("proof"), BridgeLinkHandshake::NewNonce()}})));
    }
  });
  launch();
  // The fourth try began: three were refused.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tries >= 4; }, 4 * BridgeLinkClient::kRetryMs + 5000)) << tries;
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("is not taken for Harnwick: it did not prove it holds this run's token; later ones are counted")), 1)
      << log.toStdString();
  // A shorter piece of the same message is counted as well, so a refusal logged in other words for
  // a later try would also be noticed.
  EXPECT_EQ(log.count(QStringLiteral("for Harnwick")), 1) << log.toStdString();
  EXPECT_FALSE(program_->Link().Connected());
}

// A decoder out of step: datagrams that cannot be read whole, of each fault,
// and statuses whose operator's callsign is none, two in turn. The first of
// each is told as it came, the rest counted, and every decode between them is
// still a spot.
TEST_F(BrindleRun, ADecoderSendingDatagramsThatCannotBeReadIsToldTheFirstThenCounted) {
  testing_support::TempHome home(QStringLiteral("Brindle"));
  start();
  auto d = decoder();
  QSignalSpy spots(server_.get(), &BridgeLinkServer::spotReceived);
  // One good heartbeat is cut in two places. Without its last three bytes the final field is
  // incomplete. At 14 bytes the magic number, schema and type, four bytes each, are whole, and the
  // cut falls inside the length that precedes the ID.
  const QByteArray heartbeat = WSJTXDatagram::WriteHeartbeat(d->id(), {3, QStringLiteral("2.6.1"), QStringLiteral("r1")});
  const QByteArray unread[] = {
      QByteArrayLiteral("not a datagram of the decoder"),  // no magic number
      heartbeat.left(heartbeat.size() - 3),                // a field cut short
      heartbeat.left(14),                                  // the instance's ID cut short
  };
  // The rounds take these in turn, so each is sent 20 times. The log must show each of them in
  // full once, and later a summary when the count reaches 10.
  const QString noCallsigns[] = {QStringLiteral("N3CALL\r\nX"), QStringLiteral("<>")};
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i) {
    for (const QByteArray& bytes : unread) d->send(bytes);
    d->status(14074000, QStringLiteral("FT8"), true, noCallsigns[i % 2]);
    // Each round gets a callsign of its own: round 0 gives K1AA, and round 27 gives K1BB, as 27 /
    // 26 is 1 and 27 % 26 is 1. The spot awaited next is therefore a new one, and shows that
    // decoding goes on after the bad datagrams of that round.
    d->decode(QStringLiteral("CQ K1%1%2 FN42").arg(QChar(u'A' + i / 26)).arg(QChar(u'A' + i % 26)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spots.size() == i + 1; }, 5000)) << i << "\n" << home.readLog().toStdString();
  }

  const QString log = home.readLog();
  const QString sender = QStringLiteral("127.0.0.1 port %1").arg(d->localPort());
  EXPECT_LT(log.size(), 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("WSJTXModule.HandleData missing magic number (a datagram of 29 bytes from %1); "
                                     "later ones from it are counted").arg(sender)),
            1)
      << log.toStdString();
  // The three kinds of unreadable datagram share one count for the sender, so just the very first
  // is told in full. 40 rounds of three make 120, which passes 10 and 100 and gives the two
  // summary lines checked next.
  EXPECT_EQ(log.count(QStringLiteral("WSJTXModule.HandleData")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral(" datagrams from %1 could not be read whole").arg(sender)), 2) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("WSJTXEndpoint: 100 datagrams from %1").arg(sender))) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("which is no callsign; it is ignored, and later ones are counted")), 2) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("10 statuses of instance WSJT-X gave \"<>\", which is no callsign"))) << log.toStdString();
}

// Harnwick's commands without their number, of every form, over and over:
// the first is told as it came, the rest counted, and a good one still runs.
TEST_F(BrindleRun, CommandsWithoutTheirNumberAreToldTheFirstThenCounted) {
  testing_support::TempHome home(QStringLiteral("Brindle"));
  start();
  Link::Client* link = commandLink(connection_.bus);
  QSignalSpy refused(link, &Link::Client::callFailed);
  // None of these has a number in its first three characters: letters, too few characters, one
  // letter, and "--5", which has a digit but is no number. 30 rounds of four make 120 refusals, so
  // summaries are due at 10 and at 100, and just "abcstop", the first, is logged as it came.
  const char* const commands[] = {"abcstop", "12", "x", "--5start"};
  constexpr int kRounds = 30;
  for (int i = 0; i < kRounds; ++i)
    for (const char* command : commands) link->execute(QLatin1String(command));
  const int sent = kRounds * int(std::size(commands));
  // Each refusal comes back to the caller as a failed call. Once all 120 have returned, Brindle
  // has handled every command and the log can be read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == sent; }, 15000)) << refused.size();

  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("WSJTX_DDEClient.Form_LinkExecute CmdStr = abcstop")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("WSJTX_DDEClient.Form_LinkExecute CmdStr = ")), 1) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral(" commands without their number refused")), 2) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("WSJTX_DDEClient.Form_LinkExecute: 100 commands without their number refused")));
  EXPECT_TRUE(program_->execute(QStringLiteral("004start")));
}
