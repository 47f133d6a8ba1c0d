#include "ProgramRun.h"
#include "SourcePeers.h"
#include "services/SmtpPeer.h"  // tests/services
#include "web/WebTesting.h"
#include "sources/ClusterLineFramer.h"

#include "app/HarnwickBridge.h"
#include "app/HarnwickServices.h"
#include "app/HarnwickSuiteLink.h"
#include "suitelink/DDEServer.h"
#include "suitelink/Suite.h"
#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BridgeLinkToken.h"
#include "common/ErrorLog.h"
#include "common/RepeatCount.h"
#include "common/Settings.h"
#include "reference/ModeModule.h"
#include "common/UTC.h"
#include "intake/IntakeNeighbours.h"
#include "intake/OutgoingSpotWindow.h"
#include "platform/LinkClient.h"
#include "platform/LinkServer.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink
#include "suitelink/SuiteNames.h"
#include "web/WebServerForm.h"
#include "web/WebServerModule.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Floods of requests the running program rightly refuses, from a peer on the
// session bus and from browsers' pages, and more alarms than the mail server
// takes: each sender is told once, then counted, so the log stays small and
// its lines are the program's own.
class RefusalsRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    joinSuiteBus(SuiteDoubles::Prefix());
  }

  qint64 logSize() const { return QFileInfo(home_->logPath()).size(); }
  // Started with the IRC source alone on a listener of the test's own: the source's connection there.
  QTcpSocket* startWithIRCAt(QTcpServer& raw) {
    if (!source_peers::AimIRCAtRaw(raw) || !start()) return nullptr;
    if (!QTest::qWaitFor([&] { return raw.hasPendingConnections(); }, 15000)) return nullptr;
    return raw.nextPendingConnection();
  }
  static qint64 entries() {
    SpotDatabaseModule::SpotRecordset().Requery();
    return SpotDatabaseModule::SpotRecordset().RecordCount();
  }

  // Every Qt warning while the test floods the program: the terminal's share of a flood.
  struct Warnings {
    Warnings() {
      count = 0;
      bytes = 0;
      previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        ++count;
        bytes += text.size();
      });
    }
    ~Warnings() { qInstallMessageHandler(previous); }
    static inline int count = 0;
    static inline qint64 bytes = 0;
    QtMessageHandler previous;
  };
};

namespace {

// A connection on the bus that owns no suite name, calling the program's topic.
class HostilePeer {
 public:
  HostilePeer() : connection_(QStringLiteral("hostile")) {}
  void call(const QString& member, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(SuiteLink::BusName(SuiteDoubles::Prefix(), QStringLiteral("Harnwick")),
                                                    Link::TopicPath(QStringLiteral("DDEServer")),
                                                    QLatin1String(Link::kInterface), member);
    m.setArguments(args);
    auto* w = new QDBusPendingCallWatcher(connection_.bus.asyncCall(m, 30000));
    QObject::connect(w, &QDBusPendingCallWatcher::finished, [this, w] {
      if (w->isError()) ++denied;
      ++answered;
      w->deleteLater();
    });
    ++sent;
  }
  int sent = 0, answered = 0, denied = 0;

 private:
  SuiteDoubles::Connection connection_;
};

// `count` copies of a request from as many connections, fifty at a time;
// the answers' status lines.
QList<QByteArray> flood(quint16 port, const QByteArray& request, int count) {
  QList<QByteArray> statuses;
  for (int done = 0; done < count;) {
    std::vector<std::unique_ptr<QTcpSocket>> batch;
    for (int i = 0; i < 50 && done < count; ++i, ++done) {
      auto s = std::make_unique<QTcpSocket>();
      s->connectToHost(QHostAddress::LocalHost, port);
      s->write(request);
      batch.push_back(std::move(s));
    }
    const auto closed = [&] {
      for (const auto& s : batch)
        if (s->state() != QAbstractSocket::UnconnectedState) return false;
      return true;
    };
    if (!QTest::qWaitFor(closed, 10000)) ADD_FAILURE() << "a connection was not closed";
    for (const auto& s : batch) statuses << s->readAll().split('\r').value(0);
  }
  return statuses;
}

// The bridge link's token file of this run alone, beside the others run side by side.
struct OwnRuntimeFolder {
  OwnRuntimeFolder() {
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  }
  ~OwnRuntimeFolder() {
    if (saved.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", saved);
  }
  QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir dir;
};

// Brindle's end of the bridge link's handshake done by hand, so that the
// test can send what Brindle never would.
class HandMadeBrindle {
 public:
  bool link(quint16 port) {
    const QString token = BridgeLinkToken::Read(BridgeLinkToken::DefaultPath(Common::Program().programFolder));
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (token.isEmpty() || !socket.waitForConnected(3000)) return false;
    const QString nonce = BridgeLinkHandshake::NewNonce();
    send("hnwhello", nonce);
    const std::optional<TCPCommon::ParsedMessage> challenge = next();
    if (!challenge) return false;
    const QString harnwickNonce = TCPCommon::Field(TCPCommon::FieldValues(challenge->Parameters), 1);
    send("hnwproof", BridgeLinkHandshake::BrindleProof(token, nonce, harnwickNonce));
    const std::optional<TCPCommon::ParsedMessage> welcome = next();
    return welcome && welcome->Command == QLatin1String("hnwwelcome");
  }
  void send(const char* command, const QString& parameters) {
    socket.write(TCPCommon::ComposeFrame(QLatin1String(command), parameters));
  }
  QTcpSocket socket;

 private:
  std::optional<TCPCommon::ParsedMessage> next() {
    std::vector<TCPCommon::ParsedMessage> got;
    // An empty result is the caller's failure to tell.
    (void)QTest::qWaitFor([&] {
      for (TCPCommon::ParsedMessage& m : cutter_.Feed(socket.readAll())) got.push_back(std::move(m));
      return !got.empty();
    }, 5000);
    return got.empty() ? std::nullopt : std::optional(got.front());
  }
  TCPCommon::FrameCutter cutter_;
};

QString Fields(std::initializer_list<const char*> values) {
  std::vector<std::pair<QString, QString>> fields;
  for (const char* v : values) fields.emplace_back(QStringLiteral("f"), QLatin1String(v));
  return TCPCommon::ComposeFields(fields);
}

// A message's subject as the mail server received it.
QString Subject(const QString& message) {
  for (const QString& line : message.split(QStringLiteral("\r\n")))
    if (line.startsWith(QLatin1String("Subject: "))) return line.mid(9);
  return {};
}

}  // namespace

TEST_F(RefusalsRunTest, APeerOwningNoSuiteNameIsRefusedEveryCallAndToldOnce) {
  ASSERT_TRUE(start());
  HostilePeer peer;
  const qint64 before = logSize();
  Warnings warnings;
  for (int i = 0; i < 5000; ++i) peer.call(QStringLiteral("Execute"), {QStringLiteral("000prune")});
  for (int i = 0; i < 30; ++i) peer.call(QStringLiteral("Poke"), {QStringLiteral("Callsign"), QStringLiteral("X\r\nforged")});
  // A megabyte a call, line ends and escapes included.
  const QString big = QStringLiteral("000spotstation<call:6>DL1ABC\r\n\x1b[2J") + QString(1'000'000, QLatin1Char('x'));
  for (int i = 0; i < 20; ++i) peer.call(QStringLiteral("Execute"), {big});
  ASSERT_TRUE(QTest::qWaitFor([&] { return peer.answered == peer.sent; }, 60000)) << peer.answered;
  EXPECT_EQ(peer.denied, peer.sent);

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("which owns no suite name; later calls from it are counted")), 1) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("suite link: 1000 calls refused to"))) << logTail();
  EXPECT_FALSE(log.contains(QStringLiteral("\nforged")));
  EXPECT_LT(Warnings::bytes, 4096) << Warnings::count << " warnings";
  EXPECT_TRUE(Intake::OutgoingWindow().panelCallsign().isEmpty());
}

// A peer refused again after a quiet hour is told again, with its count, so a
// refusal that comes back is seen in the log.
TEST_F(RefusalsRunTest, APeerRefusedAgainAfterAQuietHourIsToldAgainWithItsCount) {
  ASSERT_TRUE(start());
  HostilePeer peer;
  const auto refuse = [&](int calls) {
    for (int i = 0; i < calls; ++i) peer.call(QStringLiteral("Execute"), {QStringLiteral("000prune")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.answered == peer.sent; }, 30000)) << peer.answered;
  };
  const auto told = [&] { return home_->readLog().count(QStringLiteral(", which owns no suite name")); };
  // The hour is that of the program's clock: the real one, moved on.
  const auto later = [](int seconds) {
    UTC::SetClock([=] { return UTC::ReadingOf(QDateTime::currentMSecsSinceEpoch() + seconds * 1000LL); });
  };
  struct RealClock {
    ~RealClock() { UTC::SetClock({}); }
  } restore;
  refuse(12);
  EXPECT_EQ(told(), 2) << logTail();  // the first and the tenth
  later(Common::RepeatCount::kQuietSeconds - 60);
  refuse(1);
  EXPECT_EQ(told(), 2) << logTail();
  later(Common::RepeatCount::kQuietSeconds + 1);
  refuse(2);
  EXPECT_EQ(told(), 3) << logTail();
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("suite link: 14 calls refused to"))) << logTail();
  EXPECT_EQ(peer.denied, peer.sent);
}

TEST_F(RefusalsRunTest, BrowsersFloodingTheWebServerAreAnsweredEveryTimeAndToldOnce) {
  const quint16 port = web_testing::WebServerSetOn();
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 5000));
  const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
  const qint64 before = logSize();
  const struct {
    const char* what;
    QByteArray request;
    QByteArray status;
    const char* told;
  } cases[] = {
      {"a command from another site", "POST /SpotFilter?button=clear HTTP/1.1\r\n" + host + "Origin: http://evil.example\r\n\r\n",
       "HTTP/1.1 403 Forbidden", "command from another site refused"},
      {"a request for another host", "GET /spots HTTP/1.1\r\nHost: rebind.example\r\n\r\n", "HTTP/1.1 421 Misdirected Request",
       "request for another host refused"},
      {"two lengths", "POST /SpotFilter?button=clear HTTP/1.1\r\n" + host + "Content-Length: 0\r\nContent-Length: 44\r\n\r\n",
       "HTTP/1.1 400 Bad Request", "two that differ"},
      {"an SQL filter index that is no number", "POST /SpotFilter?SQL=1,5x HTTP/1.1\r\n" + host + "\r\n",
       "HTTP/1.1 400 Bad Request", "the SQL filter index \"1,5X\" is not a number"},
  };
  for (const auto& c : cases) {
    const QList<QByteArray> statuses = flood(port, c.request, 1000);
    EXPECT_EQ(statuses.count(c.status), 1000) << c.what << ": " << statuses.value(0).constData();
    EXPECT_EQ(home_->readLog().count(QLatin1String(c.told)), 1) << c.what << "\n" << logTail();
  }
  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_FALSE(log.contains(QStringLiteral("program error"))) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("later ones from it are counted")), 4) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("1000 ")), 4) << logTail();  // one count line each
  // Still serving its own pages.
  EXPECT_TRUE(web_testing::Get(port, "/spots").startsWith("HTTP/1.1 200 OK\r\n"));
}

// With debug logging on, a sibling's command is logged as it came, but its
// line ends and escapes are shown, so no peer can write a line of its own.
TEST_F(RefusalsRunTest, ASiblingsCommandInTheDebugLogCannotForgeALine) {
  using namespace SuiteDoubles;
  setting("General", "DiagMode", QStringLiteral("1"));
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems());
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(start());
  Link::Client client(xcvr.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  QSignalSpy done(&client, &Link::Client::done);
  client.execute(QStringLiteral("004spotstation<call:6>DL1ABC\r\n2026-12-17 06:00:00.000 > Common.Terminate: forged\x1b[2J"));
  ASSERT_TRUE(WaitFor([&] { return !done.isEmpty(); }));
  QTest::qWait(500);
  const QString log = home_->readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("DL1ABC\\r\\n2026-12-17 06:00:00.000 > Common.Terminate: forged\\x1b[2J"))) << logTail();
  EXPECT_FALSE(log.contains(QStringLiteral("\r\n2026-12-17 06:00:00.000 > Common.Terminate: forged")));
}

// A burst of e-mail alarms while the mail server takes the first message and
// does not answer: the full queue keeps the newest, the oldest waiting giving
// way, told once and then counted; once the server answers, the message on its
// way and the newest that waited are delivered, in their order.
TEST_F(RefusalsRunTest, AlarmsOverflowingTheMailQueueToAStalledServerKeepTheNewest) {
  SmtpPeer peer(home_->path(), SmtpPeer::Mode::Plain);
  ASSERT_NE(peer.port(), 0);
  ASSERT_TRUE(peer.hold());
  setting("Email", "EmailEnabled", QStringLiteral("1"));
  setting("Email", "EmailServerAddress", QStringLiteral("127.0.0.1"));
  setting("Email", "EmailServerPort", QString::number(peer.port()));
  setting("Email", "EmailToAddress", QStringLiteral("op@example.org"));
  setting("Email", "EmailFromAddress", QStringLiteral("harnwick@example.org"));
  setting("General", "EmailAlarmStyle", QStringLiteral("0"));  // every needed entry created
  ASSERT_TRUE(start());
  MailQueue& mail = program_->Services().Services().mail();
  QSignalSpy gaveWay(&mail, &MailQueue::dropped);
  const qint64 before = logSize();

  // A new French station in each spot, needed on 20 m CW, queued as fast as the queue takes them.
  constexpr int kSpots = 1500;
  QStringList calls;
  for (int i = 0; i < kSpots; ++i) {
    calls << QStringLiteral("F5%1%2%3").arg(QChar(u'A' + i / 676)).arg(QChar(u'A' + i / 26 % 26)).arg(QChar(u'A' + i % 26));
    ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseModule::SpotQueueHasRoom(); }, 15000)) << i;
    enqueueSpot(calls.last());
    // The first is taken for sending before the burst: a loaded machine may
    // record a whole batch of spots in one turn, before the send timer fires.
    if (i == 0) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return mail.sending(); }, 15000)) << logTail();
    }
  }
  // The first is on its way; of the others the newest 64 wait.
  const int waited = kSpots - 1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return gaveWay.size() == waited - MailQueue::kSize; }, 120000))
      << gaveWay.size() << " gave way\n" << logTail();
  EXPECT_EQ(mail.waiting(), MailQueue::kSize + 1);
  EXPECT_EQ(peer.received(), 0);

  peer.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mail.sentCount() == MailQueue::kSize + 1; }, 60000)) << mail.sentCount() << "\n" << logTail();
  ASSERT_EQ(peer.received(), MailQueue::kSize + 1);
  EXPECT_TRUE(Subject(peer.message(1)).startsWith(calls.first() + u' ')) << Subject(peer.message(1)).toStdString();
  for (int n = 2; n <= MailQueue::kSize + 1; ++n) {
    const QString call = calls.at(kSpots - MailQueue::kSize + n - 2);
    EXPECT_TRUE(Subject(peer.message(n)).startsWith(call + u' ')) << n << ": " << Subject(peer.message(n)).toStdString();
  }

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("SendMailModule.EnqueueEmail: the queue of 64 messages is full; the oldest waiting, ") +
                      calls.at(1)),
            1)
      << logTail();
  EXPECT_EQ(log.count(QStringLiteral("later ones are counted")), 1) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("SendMailModule.EnqueueEmail: 1000 messages gave way to newer ones in a full queue")));
  EXPECT_EQ(log.count(QStringLiteral("SendMailModule.EnqueueEmail")), 4) << logTail();  // the first, 10, 100, 1000
  EXPECT_FALSE(log.contains(QStringLiteral("program error"))) << logTail();
  EXPECT_FALSE(log.contains(QStringLiteral("spot queue was full"))) << logTail();
}

// An IRC server of the test's own sending lines no server means, of every
// fault the source knows: the first is told as it came, the rest from that
// server counted; a robot's spot behind them is still recorded.
TEST_F(RefusalsRunTest, AnIRCServerSendingMalformedLinesIsToldTheFirstThenCounted) {
  QTcpServer raw;
  QTcpSocket* server = startWithIRCAt(raw);
  ASSERT_NE(server, nullptr) << logTail();
  const qint64 before = logSize();
  const char* const faults[] = {
      ":garbage%1",                // a prefix and nothing after it
      ":srv%1 NICK K1XYZ",         // a nick change from a prefix naming no nick
      ":srv NOTICE notice%1",      // a notice without its text
      ":srv 001 welcome%1",        // a numeric reply without its text
      ":DXC!~d@x PRIVMSG to%1",    // a message without its text
  };
  constexpr int kRounds = 200;
  QByteArray flood = ":srv 001 K1ABC :Welcome\r\n";
  for (int i = 0; i < kRounds; ++i)
    for (const char* fault : faults) flood += QString::fromLatin1(fault).arg(i).toLatin1() + "\r\n";
  flood += ":K1ABC!~K1ABC@127.0.0.1 JOIN :#CQDX\r\n:DXS!~DXS@127.0.0.1 PRIVMSG #CQDX :DX, <W3LPL 14025.0 JA1XYZ cq " +
           source_peers::Hhmm() + "\r\n";
  server->write(flood);
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 30000)) << logTail();

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("IRCUI.Winsock.HandleIncomingData: malformed line skipped:  2 :garbage0")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("malformed line skipped")), 1) << logTail();
  const QString from = QStringLiteral(" malformed lines from 127.0.0.1:%1 skipped").arg(raw.serverPort());
  EXPECT_EQ(log.count(from), 3) << logTail();  // the 10th, 100th, 1000th
  EXPECT_TRUE(log.contains(QString::number(kRounds * std::size(faults)) + from)) << logTail();
}

// A Brindle out of step sending commands for clients it cannot mean, of every
// kind the link knows, and bytes that form no frame: the first of each is told
// as it came, the rest from that peer counted, and its next good command is
// still carried out.
TEST_F(RefusalsRunTest, ABrindleSendingCommandsForNoClientIsToldTheFirstThenCounted) {
  OwnRuntimeFolder runtime;
  ASSERT_TRUE(start());
  BridgeLinkServer& server = program_->Bridge().Server();
  HandMadeBrindle brindle;
  ASSERT_TRUE(brindle.link(server.Port())) << logTail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Connected(); }, 5000));
  const qint64 before = logSize();
  brindle.send("hnwcr", Fields({"3", "1"}));
  const struct {
    const char* command;
    QString parameters;
  } ignored[] = {
      {"hnwcr", Fields({"16", "1"})},                            // past the last client
      {"hnwinv", Fields({"-1", "0", "-1"})},                     // before the first
      {"hnwmy", Fields({"99x", "K1ABC"})},                       // a number and more
      {"hnwpop", Fields({"3", "20M", "FT8", "14074000 Hz"})},    // a dial frequency that is no number
  };
  constexpr int kRounds = 250;
  for (int i = 0; i < kRounds; ++i)
    for (const auto& c : ignored) brindle.send(c.command, c.parameters);
  brindle.send("hnwcr", Fields({"2", "2"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Clients()[2].Valid; }, 30000)) << logTail();
  // Arrivals that each hold bytes that form no frame, each followed by a status that does.
  QSignalSpy status(&server, &BridgeLinkServer::statusReported);
  constexpr int kArrivals = 50;
  for (int i = 0; i < kArrivals; ++i) {
    brindle.socket.write("<command:junk>");
    brindle.send("hnwstat", QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.size() == i + 1; }, 5000)) << i << "\n" << logTail();
  }

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("BridgeLinkServer: hnwcr for client 16 ignored")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral(" ignored; later ones from 127.0.0.1 are counted")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral(" commands for no client from 127.0.0.1 ignored")), 3) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("BridgeLinkServer: %1 commands for no client").arg(kRounds * std::size(ignored))));
  EXPECT_EQ(log.count(QStringLiteral("that did not form a frame (")), 1) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("bridge link: bytes that did not form a frame skipped 10 times from 127.0.0.1"))) << logTail();
  EXPECT_TRUE(server.Clients()[3].Valid);
  EXPECT_TRUE(server.Connected());
}

// A node, an IRC server and a node through the TNC, all connected, each
// sending lines that do not end within the framer's limit: the first from each
// is told with its start, the rest from it counted, and each peer's spot
// behind them is still recorded.
TEST_F(RefusalsRunTest, PeersSendingLinesPastTheLimitAreToldTheFirstThenCounted) {
  QTcpServer raw;
  ASSERT_TRUE(source_peers::AimIRCAtRaw(raw));
  NodeDouble node;
  source_peers::AimClusterAt(node);
  TNCDouble tnc;
  ASSERT_TRUE(tnc.Ready());
  ASSERT_TRUE(source_peers::AimPacketAt(tnc, home_->programFolder()));
  ASSERT_TRUE(start());
  ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp)) << logTail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return source_peers::LampConnected(*program_, source_peers::kPacketLamp); }, 15000))
      << logTail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw.hasPendingConnections(); }, 15000));
  QTcpSocket* irc = raw.nextPendingConnection();
  const qint64 before = logSize();
  constexpr int kLines = 30;
  const struct {
    const char* what;
    std::function<void(const QByteArray&)> send;
    QByteArray spot;
    const char* first;
    const char* counted;
  } peers[] = {
      {"the node", [&](const QByteArray& b) { node.Send(b); }, source_peers::DXLine("W3LPL", "14025.0", "JA1XYZ", "cq"),
       "ClusterUI.HandleIncomingData: a line from TESTNODE passed 16384 characters without a line end and is dropped; it began N",
       "ClusterUI.HandleIncomingData: 10 lines from TESTNODE passed 16384 characters without a line end and were dropped"},
      {"the IRC server", [&](const QByteArray& b) { irc->write(b); },
       ":DXS!~DXS@127.0.0.1 PRIVMSG #CQDX :DX, <W3LPL 14030.0 JA2XYZ cq " + source_peers::Hhmm() + "\r\n",
       "IRCUI.HandleIncomingData: a line passed 16384 characters without a line end and is dropped; it began I",
       "IRCUI.HandleIncomingData: 10 lines passed 16384 characters without a line end and were dropped"},
      {"the TNC", [&](const QByteArray& b) { tnc.Send(QByteArray(b).replace("\r\n", "\r")); },
       "DX de W3LPL:     14035.0  JA3XYZ       " + QByteArray("cq").leftJustified(31, ' ') + source_peers::Hhmm() + "Z\a\a\r",
       "PacketUI.ProcessIncoming: a line from the TNC passed 16384 characters without a line end and is dropped; it began P",
       "PacketUI.ProcessIncoming: 10 lines from the TNC passed 16384 characters without a line end and were dropped"},
  };
  for (const auto& p : peers) {
    const char start = p.first[std::strlen(p.first) - 1];
    for (int i = 0; i < kLines; ++i) p.send(QByteArray(ClusterLineFramer::kMaxLineLength + 100, start) + "\r\n");
    p.send(p.spot);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 3; }, 60000)) << entries() << "\n" << logTail();

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  for (const auto& p : peers) {
    EXPECT_EQ(log.count(QLatin1String(p.first)), 1) << p.what << "\n" << logTail();
    EXPECT_EQ(log.count(QLatin1String(p.counted)), 1) << p.what << "\n" << logTail();
  }
  EXPECT_EQ(log.count(QStringLiteral("without a line end and is dropped")), 3) << logTail();
}

// A sibling asking again and again for band announcements whose names are no
// plain file name, of every kind: the first is told, the rest counted, and a
// later good command of it is still carried out.
TEST_F(RefusalsRunTest, ASiblingAskingForBandsThatAreNoNamesIsToldTheFirstThenCounted) {
  using namespace SuiteDoubles;
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems());
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(start());
  Link::Client client(xcvr.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  // A round at a time, each run before the next, as the command queue holds only a few.
  QSignalSpy run(&program_->SuiteLink().Suite().server(), &SuiteLink::DDEServer::commandRun);
  const qint64 before = logSize();
  const char* const names[] = {"../secret", "/etc/passwd", "20M/../../secret", ".hidden", "20M\\x", "20M\r\nforged"};
  constexpr int kRounds = 20;
  for (int i = 0; i < kRounds; ++i) {
    for (const char* name : names)
      client.execute(QStringLiteral("004announceband<band:%1>%2").arg(std::strlen(name)).arg(QLatin1String(name)));
    ASSERT_TRUE(WaitFor([&] { return run.size() == (i + 1) * int(std::size(names)); })) << run.size() << "\n" << logTail();
  }
  client.execute(QStringLiteral("004spotstation<call:6>DL1ABC"));
  ASSERT_TRUE(QTest::qWaitFor([] { return Intake::OutgoingWindow().panelCallsign() == QLatin1String("DL1ABC"); }, 10000))
      << logTail();

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.Band: refused the band name ../secret; later ones are counted")), 1)
      << logTail();
  EXPECT_EQ(log.count(QStringLiteral("refused the band name")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.Band: 100 band names refused")), 1) << logTail();
  EXPECT_FALSE(log.contains(QStringLiteral("\nforged")));
}

// A mode definition file read at the start with many lines that name no mode,
// of every kind: the first is told as it stands, then how many more there
// were; the good line after them is still taken.
TEST_F(RefusalsRunTest, AModeFileWithManyLinesNamingNoModeIsToldTheFirstThenCounted) {
  const char* const unnamed[] = {", DXCC_CW", "   , DXCC_Phone", "\t,", ",,WPX_DIGITAL"};
  constexpr int kRounds = 250;
  QByteArray text = "FT4, DXCC_RTTY\r\n";
  for (int i = 0; i < kRounds; ++i)
    for (const char* line : unnamed) text += QByteArray(line) + "\r\n";
  text += "FT8, DXCC_RTTY\r\n";
  const QString path = homeFile(QStringLiteral("Modes.txt"), text);
  ASSERT_FALSE(path.isEmpty());
  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"), path);
  ASSERT_TRUE(start());

  const QString log = home_->readLog();
  EXPECT_LT(log.size(), 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("ModeModule.InitializeModes, line 2 of ") + path + QStringLiteral(" names no mode and is ignored: , DXCC_CW")), 1)
      << logTail();
  EXPECT_EQ(log.count(QStringLiteral("names no mode and is ignored")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("ModeModule.InitializeModes: %1 more lines of %2 name no mode and are ignored")
                          .arg(kRounds * std::size(unnamed) - 1)
                          .arg(path)),
            1)
      << logTail();
  EXPECT_TRUE(ModeModule::CountsForDXCCRTTY(QStringLiteral("FT8")));
}

// A peer with a wrong clock sending solar reports dated days ahead, here
// private messages on the IRC server: the first is told, the rest counted.
TEST_F(RefusalsRunTest, SolarReportsDatedAheadAreToldTheFirstThenCounted) {
  QTcpServer raw;
  QTcpSocket* server = startWithIRCAt(raw);
  ASSERT_NE(server, nullptr) << logTail();
  // The program's clock on the 5th of this month, so that its later days lie ahead.
  const QDateTime real = QDateTime::currentDateTimeUtc();
  const QDate fifth(real.date().year(), real.date().month(), 5);
  const qint64 shift = real.msecsTo(QDateTime(fifth, QTime(12, 0), Qt::UTC));
  UTC::SetClock([=] { return UTC::ReadingOf(QDateTime::currentMSecsSinceEpoch() + shift); });
  struct RealClock {
    ~RealClock() { UTC::SetClock({}); }
  } restore;
  const qint64 before = logSize();
  constexpr int kReports = 30;
  QByteArray flood;
  for (int i = 0; i < kReports; ++i)
    flood += QStringLiteral(":W1AW!~w@127.0.0.1 PRIVMSG K1ABC :%1 %2 %3 z12 I 150 A 8 K 2\r\n")
                 .arg(7 + i % 20)
                 .arg(Common::MonthName(fifth.month()))
                 .arg(fifth.year())
                 .toLatin1();
  // Its answer comes once every line before it was handled.
  flood += "PING :done\r\n";
  server->write(flood);
  QByteArray answers;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (answers += server->readAll()).contains("PONG done"); }, 15000)) << answers.constData();

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("DXSolarModule.NewSolarData: report dated ") + fifth.addDays(2).toString(Qt::ISODate) +
                      QStringLiteral(" lies more than a day ahead; ignored, and later ones are counted")),
            1)
      << logTail();
  EXPECT_EQ(log.count(QStringLiteral("lies more than a day ahead")), 1) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("DXSolarModule.NewSolarData: 10 reports dated more than a day ahead ignored"))) << logTail();
}

// A Brindle out of step handing over decoder QSOs whose records cannot be
// logged, of every fault: the first is told with its record, the rest counted.
TEST_F(RefusalsRunTest, DecoderQSOsThatCannotBeLoggedAreToldTheFirstThenCounted) {
  OwnRuntimeFolder runtime;
  ASSERT_TRUE(start());
  BridgeLinkServer& server = program_->Bridge().Server();
  HandMadeBrindle brindle;
  ASSERT_TRUE(brindle.link(server.Port())) << logTail();
  QSignalSpy handedOn(&server, &BridgeLinkServer::qsoToLog);
  const qint64 before = logSize();
  const char* const records[] = {
      "<band:3>20m<mode:3>FT8<time_on:4>%1<eor>",           // no callsign
      "<call:x>K1ABC<time_on:4>%1<eor>",                    // a length that is no number
      "<call:5>K1ABC<band:3>20m<time_on:4>%1",              // no end of record
  };
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i)
    for (const char* record : records) brindle.send("hnwlog", QString::fromLatin1(record).arg(i, 4, 10, QLatin1Char('0')));
  const int sent = kRounds * int(std::size(records));
  ASSERT_TRUE(QTest::qWaitFor([&] { return handedOn.size() == sent; }, 30000)) << handedOn.size() << "\n" << logTail();

  const QString log = home_->readLog();
  EXPECT_LT(logSize() - before, 64 * 1024);
  EXPECT_EQ(log.count(QStringLiteral("BrindleModule.LogQSO: ADIF from WSJT-X is missing <CALL>: ")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("   <band:3>20m<mode:3>FT8<time_on:4>0000<eor>")), 1) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("BrindleModule.LogQSO error in ADIF")), 0) << logTail();
  EXPECT_EQ(log.count(QStringLiteral(" QSOs from WSJT-X could not be logged")), 2) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("BrindleModule.LogQSO: 100 QSOs from WSJT-X could not be logged"))) << logTail();
}
