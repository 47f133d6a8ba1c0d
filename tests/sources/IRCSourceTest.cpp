// The IRC source against Debian's ngircd and a robot on its channel.
#include "ClusterFixture.h"
#include "IRCServer.h"
#include "sources/IRCSource.h"

#include <QTcpServer>
#include <QTemporaryFile>

namespace {

// Drives the IRC source through its commands and timer ticks against a server process, and reads
// the outcome from its pane, lamp, caption and log and from the lists of spots and solar reports.
// SetUp starts the server before it stores the host text, because that text carries the port the
// server got. Tests that need the channel go through connectAndJoin, which ends with the source
// and the robot both logged in. Answers arrive through the event loop, so expectations on them
// wait with a time limit. TearDown drops the robot first and the server last.
class IRCSourceTest : public ClusterTest {
 protected:
  void SetUp() override {
    ClusterTest::SetUp();
    ASSERT_TRUE(server_.Start());
    setOption("IRCHostName", server_.HostText());
    setOption("IRCChannel", QLatin1String(IRCServer::kChannel));
    setOption("IRCUserName", QStringLiteral("Q1OP"));
    setOption("IRCFirstName", QStringLiteral("Op"));
    setOption("IRCPassword", QLatin1String(IRCServer::kPassword));
    QObject::connect(&irc(), &IRCSource::talkAlert, [this] { ++alerts_; });
  }
  void TearDown() override {
    robot_.Quit();
    ClusterTest::TearDown();
    server_.Stop();
  }
  void setOption(const char* name, const QString& value) { options_.setValue(QLatin1String(name), value); }
  IRCSource& irc() { return sources_->IRC(); }
  // Both conditions must hold at the same poll. qWaitFor runs the event loop between polls, so the
  // socket makes progress while the test waits; it gives false when ms has passed.
  bool joined(int ms = 8000) {
    return QTest::qWaitFor([&] { return irc().Joined() && irc().Lamp() == SourceLamp::Connected; }, ms);
  }
  // Joined once the server has answered the JOIN (it paces a client's first commands).
  void connectAndJoin() {
    irc().ConnectCmd_Click();
    ASSERT_TRUE(joined()) << irc().Pane().Text().toStdString();
    // The robot logs in after the server has finished its answer to the JOIN, so its lines cannot
    // mix with those of the login. A failed ASSERT leaves this helper and not the test that called
    // it.
    ASSERT_TRUE(paneShows(QStringLiteral("End of NAMES list"), 10000));
    ASSERT_TRUE(robot_.LogIn(server_.Port()));
  }
  bool paneShows(const QString& text, int ms = 10000) {
    return QTest::qWaitFor([&] { return irc().Pane().Text().contains(text); }, ms);
  }
  // Gives the colour of the first run that holds the text, so the text has to lie within a single
  // run. 0xFFFFFFFF means not found; it has bits above the 24 of a colour and so matches no
  // expected one.
  std::uint32_t colourOf(const QString& text) {
    for (const ReceivePane::Run& r : irc().Pane().Runs())
      if (r.text.contains(text)) return r.colour;
    return 0xFFFFFFFF;
  }

  IRCServer server_;
  IRCClient robot_{QStringLiteral("DXS")};
  int alerts_ = 0;
};

}  // namespace

TEST_F(IRCSourceTest, LogsInWithThePasswordJoinsAndTurnsTheLampToConnected) {
  // The spy exists before the connect, so first() is the first lamp signal of the attempt and
  // last() is the one after the join.
  QSignalSpy lamps(&irc(), &IRCSource::lampChanged);
  connectAndJoin();
  EXPECT_TRUE(paneShows(QStringLiteral("Connected to 127.0.0.1")));
  EXPECT_EQ(lamps.first().at(0).value<SourceLamp>(), SourceLamp::Disconnected);
  EXPECT_EQ(lamps.last().at(0).value<SourceLamp>(), SourceLamp::Connected);
  // Asking for the names from the robot's side shows the operator as the server sees the channel,
  // independent of what the source believes of itself.
  robot_.Send("NAMES #CQDX");
  EXPECT_TRUE(robot_.WaitFor("Q1OP"));
  // The password has gone to the server by now, and the log must not repeat it.
  EXPECT_FALSE(log().contains(QLatin1String(IRCServer::kPassword)));
  EXPECT_TRUE(irc().Caption().contains(QStringLiteral("connected")));
}

TEST_F(IRCSourceTest, AWrongPasswordLeavesTheLampRedAndSaysWhatTheServerSaid) {
  setOption("IRCPassword", QStringLiteral("wrong"));
  irc().ConnectCmd_Click();
  // The server's text is awaited before the lamp: a lamp that had not yet left Disconnected would
  // meet the next expectation before the server had answered.
  ASSERT_TRUE(paneShows(QStringLiteral("ERROR")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return irc().Lamp() == SourceLamp::Disconnected; }, 5000));
  EXPECT_FALSE(irc().Joined());
}

TEST_F(IRCSourceTest, AnEmptyHostIsToldOnceAndTriedAgainOnlyWhenAHostIsGiven) {
  setOption("IRCHostName", QString());
  options_.setChecked(QStringLiteral("IRCAutoConnect"), true);
  irc().ConnectCmd_Click();
  // With IRCAutoConnect on, each tick may try again. One click and three ticks with the same empty
  // host must still leave a single log line.
  for (int i = 0; i < 3; ++i) irc().LinkTimer_Timer();
  EXPECT_EQ(log().count(QStringLiteral("No IRC host name specified")), 1);
  EXPECT_TRUE(irc().Caption().contains(QStringLiteral("No IRC host name specified")));
  EXPECT_EQ(irc().WinsockState(), TelnetModule::kClosed);
  setOption("IRCHostName", server_.HostText());
  // A single tick is enough here, without a click: the changed host text ends the silence and the
  // supervision connects by itself.
  irc().LinkTimer_Timer();
  EXPECT_TRUE(joined());
}

TEST_F(IRCSourceTest, RobotSpotsAndWWVBecomeValuesWhileOtherLinesAreOnlyShown) {
  connectAndJoin();
  IRCClient alpha(QStringLiteral("alpha"));
  ASSERT_TRUE(alpha.LogIn(server_.Port()));
  // DXS and alpha send spots in the same format, so the sender decides. The one from DXS is
  // queued, while alpha's VK2DEF line shows in the pane and spots_ stays at one.
  robot_.Send("PRIVMSG #CQDX :DX, <SPOTTER 14025.0 JA1XYZ CQ up 2 1234");
  robot_.Send("PRIVMSG #CQDX :DX, <WWV de Q5WX <18>:   SFI=150, A=8, K=2, No Storms");
  alpha.Send("PRIVMSG #CQDX :DX, <SPOTTER 14030.0 VK2DEF CQ 1235");
  // The literal is split because a hex escape takes every hex digit that follows, so the 4 would
  // be lost in it. Colour code 4 begins before "red" and the bare \x03 ends it before "plain".
  alpha.Send("PRIVMSG #CQDX :\x03" "4red\x03plain");
  // The robot and alpha use separate connections, whose lines may arrive in either order, so each
  // gets its own wait before the lists are examined.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !solar_.empty(); }, 10000)) << irc().Pane().Text().toStdString();
  ASSERT_TRUE(paneShows(QStringLiteral("plain")));
  ASSERT_EQ(spots_.size(), 1u);
  EXPECT_EQ(spots_[0].Callsign, QStringLiteral("JA1XYZ"));
  EXPECT_EQ(spots_[0].Net, QStringLiteral("CQDX"));
  EXPECT_EQ(solar_[0].SFI, 150);
  EXPECT_TRUE(irc().Pane().Text().contains(QStringLiteral("<alpha> DX, <SPOTTER 14030.0 VK2DEF")));
  // Colours hold red in the low byte, so 0x0000FF is pure red. The text after the bare \x03 falls
  // back to Colour(1).
  EXPECT_EQ(colourOf(QStringLiteral("red")), 0x0000FFu);
  EXPECT_EQ(colourOf(QStringLiteral("plain")), irc().Colour(1));
  // A private message alerts and shows in the private colour; the robot's never does.
  alpha.Send("PRIVMSG Q1OP :are you there");
  ASSERT_TRUE(paneShows(QStringLiteral("<alpha:Q1OP> are you there")));
  EXPECT_EQ(colourOf(QStringLiteral("are you there")), irc().Colour(5));
  // Exactly one: the channel lines before it, from the robot and from alpha, raised no alert.
  EXPECT_EQ(alerts_, 1);
  // This is the robot's own spot text, but addressed to the operator and not to the channel. It is
  // shown, and spots_ stays at one.
  robot_.Send("PRIVMSG Q1OP :DX, <SPOTTER 14025.0 JA1XYZ CQ up 2 1234");
  ASSERT_TRUE(paneShows(QStringLiteral("<DXS:Q1OP>")));
  EXPECT_EQ(spots_.size(), 1u);
}

TEST_F(IRCSourceTest, TypedPrivateRawAndMacroLinesReachTheServer) {
  connectAndJoin();
  EXPECT_EQ(irc().SendTyped(QStringLiteral("hello all"), false, {}), IRCSource::TypedResult::Sent);
  // The server puts the sender's prefix before a relayed line, so this shows the nick under which
  // it knows the source.
  EXPECT_TRUE(robot_.WaitFor(":Q1OP!"));
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG #CQDX :hello all"));
  EXPECT_EQ(irc().SendTyped(QStringLiteral("hi robot"), true, QStringLiteral("DXS")), IRCSource::TypedResult::Sent);
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :hi robot"));
  // A leading slash sends the rest as a raw command, without the channel being added as the
  // target.
  irc().SendTyped(QStringLiteral("/PRIVMSG DXS :raw line"), false, {});
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :raw line"));
  // /CTCP is rewritten: the target moves into a PRIVMSG and the remaining text goes between two
  // \x01 bytes.
  irc().SendTyped(QStringLiteral("/CTCP DXS VERSION"), false, {});
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :\x01VERSION\x01"));
  // A macro's result goes out as it stands, its line breaks and control characters gone.
  EXPECT_TRUE(irc().Transmit(QStringLiteral("PRIVMSG DXS :macro\r\nPRIVMSG DXS :injected")));
  // The two parts arrive as one message. Had the line break survived, the server would have run
  // the second PRIVMSG as a command of its own.
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :macroPRIVMSG DXS :injected"));
  EXPECT_TRUE(irc().Pane().Text().contains(QStringLiteral("<Q1OP:DXS> hi robot")));
  // The outgoing spots' line to the robot, a CTCP request.
  EXPECT_TRUE(irc().Send(QStringLiteral("PRIVMSG DXS :\x01" "DX 14025.0 JA1XYZ CW\x01\r\n")).isEmpty());
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG DXS :\x01" "DX 14025.0 JA1XYZ CW\x01\r\n"));
}

TEST_F(IRCSourceTest, TransmitFromAFileSendsEachLinePaced) {
  connectAndJoin();
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  // The line ends are mixed on purpose: CR LF and a lone LF both end a line, and neither reaches
  // the channel text.
  file.write("first line\r\nsecond line\nthird line\r\n");
  file.close();
  ASSERT_TRUE(irc().TransmitFile(file.fileName(), false, {}));
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG #CQDX :first line"));
  // When the first line has arrived the third must still be absent, which tells paced sending from
  // one burst.
  EXPECT_FALSE(robot_.Received().contains("third line"));
  EXPECT_TRUE(robot_.WaitFor("PRIVMSG #CQDX :third line", 5000));
  EXPECT_TRUE(robot_.Received().contains("PRIVMSG #CQDX :second line"));
}

TEST_F(IRCSourceTest, TheSupervisionKeepsTheLinkAliveAndReconnectsAfterTheServerRestarts) {
  Common::SetDebug(true);
  options_.setChecked(QStringLiteral("IRCAutoConnect"), true);
  connectAndJoin();
  // The loop runs kKeepAliveTicks + 1 times, just past the limit, so exactly one keep-alive is
  // due.
  for (int i = 0; i <= IRCSource::kKeepAliveTicks; ++i) irc().LinkTimer_Timer();
  EXPECT_EQ(log().count(QStringLiteral("   keep-alive")), 1);
  server_.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return irc().Lamp() == SourceLamp::Disconnected; }, 5000));
  ASSERT_TRUE(server_.Start());
  // Two ticks in the closing state close the socket; the next one connects again.
  for (int i = 0; i < 3 && !irc().Joined(); ++i) {
    irc().LinkTimer_Timer();
    // The pause lets the event loop handle the socket's closing or connecting before the next tick
    // looks at its state.
    QTest::qWait(50);
  }
  EXPECT_TRUE(joined());
  // The operator's disconnect holds against the supervision.
  irc().DisconnectCmd_click();
  // IRCAutoConnect is still on, and as many ticks as the reconnect above was allowed leave the
  // socket closed.
  for (int i = 0; i < 3; ++i) irc().LinkTimer_Timer();
  EXPECT_EQ(irc().WinsockState(), TelnetModule::kClosed);
}

// A server that sends what no ngircd would: an overlong line and malformed ones.
TEST_F(IRCSourceTest, AnOverlongLineIsDroppedOnceAndAMalformedLineLosesNothingElse) {
  QTcpServer raw;
  ASSERT_TRUE(raw.listen(QHostAddress::LocalHost, 0));
  setOption("IRCHostName", QStringLiteral("127.0.0.1:") + QString::number(raw.serverPort()));
  irc().ConnectCmd_Click();
  ASSERT_TRUE(raw.waitForNewConnection(5000));
  QTcpSocket* peer = raw.nextPendingConnection();
  // These 102,400 bytes hold no line end, so they may arrive in many pieces; the log still gets
  // one entry for them.
  peer->write(QByteArray(100 * 1024, 'x'));
  peer->write("\r\n:srv NOTICE Q1OP :after the long one\r\n:alpha NICK :beta\r\n:srv 001 Q1OP :still here\r\n");
  peer->flush();
  // This is the last line sent, so once it shows, the lines before it have been handled and can be
  // checked without waiting.
  EXPECT_TRUE(paneShows(QStringLiteral("still here")));
  EXPECT_TRUE(irc().Pane().Text().contains(QStringLiteral("after the long one")));
  EXPECT_EQ(log().count(QStringLiteral("characters without a line end")), 1);
  EXPECT_EQ(log().count(QStringLiteral("malformed line skipped:  4 :alpha NICK :beta")), 1);
  // The limit is less than a third of the 102,400 bytes sent, so the dropped line cannot be in the
  // pane.
  EXPECT_LT(irc().Pane().Text().size(), 32000);
}

// A port given with the host that is no port is told once, in the log and the
// caption, and nothing connects until the host text changes.
TEST_F(IRCSourceTest, AnIllegalPortIsToldOnceAndNothingConnects) {
  options_.setChecked(QStringLiteral("IRCAutoConnect"), true);
  // One host for each way to fail: above 65535, not a number, and zero.
  for (const char* host : {"127.0.0.1:99999", "127.0.0.1:irc", "127.0.0.1:0"}) {
    SCOPED_TRACE(host);
    setOption("IRCHostName", QLatin1String(host));
    // The log grows over the three hosts, so each round compares with its own starting count: 0 to
    // 1, 1 to 2, 2 to 3.
    const qsizetype before = log().count(QStringLiteral("Illegal Port"));
    irc().ConnectCmd_Click();
    for (int i = 0; i < 3; ++i) irc().LinkTimer_Timer();
    EXPECT_EQ(log().count(QStringLiteral("Illegal Port")), before + 1);
    EXPECT_TRUE(irc().Caption().contains(QStringLiteral(">>> Illegal Port")));
    EXPECT_EQ(irc().WinsockState(), TelnetModule::kClosed);
    EXPECT_EQ(irc().Lamp(), SourceLamp::Disconnected);
  }
  setOption("IRCHostName", server_.HostText());
  irc().LinkTimer_Timer();
  EXPECT_TRUE(joined());
  EXPECT_FALSE(irc().Caption().contains(QStringLiteral("Illegal Port")));
}
