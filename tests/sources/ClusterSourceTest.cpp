// Cluster 0 against the node double: login, supervision, reconnection,
// line handling and sending.
#include "ClusterFixture.h"

using namespace TelnetModule;

namespace {

const QByteArray kSpotLine =
    "DX de Q3SPT:     14025.0  Q4DX         CW 599 strong                1234Z FN42\x07\x07\r\n";

}  // namespace

// ---- Login ------------------------------------------------------------------------

struct LoginCase {
  const char* user;
  const char* password;
  const char* command;
  QByteArray expected;  // what the node receives, in order
};

class LoginTest : public ClusterTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, SendsTheLoginLinesInOrder) {
  const LoginCase& c = GetParam();
  set("UserName", QString::fromLatin1(c.user));
  set("Password", QString::fromLatin1(c.password));
  set("HostCmd", QString::fromLatin1(c.command));
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(node_.WaitForClient());
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkSentUserInfo; }, 5000));
  if (c.expected.isEmpty()) {
    QTest::qWait(100);
    EXPECT_TRUE(node_.Received().isEmpty());
  } else {
    ASSERT_TRUE(node_.WaitForReceived(c.expected));
    EXPECT_EQ(node_.Received(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTest,
    ::testing::Values(LoginCase{"Q1OP", "", "", "Q1OP\r\n"}, LoginCase{"Q1OP", "s3cret", "", "Q1OP\r\ns3cret\r\n"},
                      LoginCase{"Q1OP", "s3cret", "set/page 0", "Q1OP\r\ns3cret\r\nset/page 0\r\n"},
                      LoginCase{"", "s3cret", "sh/dx", "sh/dx\r\n"}, LoginCase{"-", "pw", "", "\r\npw\r\n"},
                      LoginCase{"", "", "", ""}, LoginCase{"Q1OP", "a<<b", "-", "Q1OP\r\na<b\r\n\r\n"},
                      LoginCase{"Q1OP", "", "set/page 0<enter>sh/dx", "Q1OP\r\nset/page 0\rsh/dx\r\n"}));

TEST_F(ClusterTest, LoggedInPromptSetsTheNodeCallAndSendsTheInitialCommandOnce) {
  set("InitialClusterCommandEnableCheck", QStringLiteral("1"));
  set("InitialClusterCommand", QStringLiteral("sh/dx 5"));
  QSignalSpy lamps(sources_.get(), &ClusterSources::lampChanged);
  logIn();
  EXPECT_EQ(source().NodeCallsign(), QStringLiteral("Q9NODE"));
  EXPECT_EQ(source().Lamp(), SourceLamp::Connected);
  EXPECT_EQ(source().LinkTickLimit(), 30);
  ASSERT_TRUE(node_.WaitForReceived("sh/dx 5\r\n"));
  // The same prompt during a link check only ends the check.
  for (int i = 0; i < 30; ++i) source().LinkTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkLoggedIN; }, 5000));
  EXPECT_EQ(node_.Received().count("sh/dx 5"), 1);
}

TEST_F(ClusterTest, ThePasswordReachesNeitherPaneNorLog) {
  options_.setChecked(QStringLiteral("LogDebugInfo"), true);
  Common::SetDebug(true);
  set("Password", QStringLiteral("Hidden-Pw-77"));
  logIn();
  ASSERT_TRUE(node_.WaitForReceived("Hidden-Pw-77\r\n"));
  Common::SetDebug(false);
  EXPECT_FALSE(log().contains(QStringLiteral("Hidden-Pw-77")));
  EXPECT_TRUE(log().contains(QStringLiteral("81 49 79 80 13 10")));  // the user name's record
  EXPECT_FALSE(source().Pane().Text().contains(QStringLiteral("Hidden-Pw-77")));
  const QString stored = Common::GetStringSetting(ClusterSources::App(), QStringLiteral("Cluster"),
                                                  QStringLiteral("ClusterPassword0"), {});
  EXPECT_NE(stored, QStringLiteral("Hidden-Pw-77"));
}

TEST_F(ClusterTest, APasswordThatDoesNotExpandIsNeitherSentNorQuoted) {
  set("Password", QStringLiteral("ab<Quoted9Word>"));
  set("HostCmd", QStringLiteral("sh/dx"));
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(node_.WaitForReceived("sh/dx\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("Q1OP\r\nsh/dx\r\n"));
  EXPECT_TRUE(log().contains(QStringLiteral("TelnetCluster0 Password: the password holds a command")));
  EXPECT_FALSE(log().contains(QStringLiteral("quoted9word"), Qt::CaseInsensitive));
}

// ---- Supervision -------------------------------------------------------------------

TEST_F(ClusterTest, KeepAliveAfterThirtyTicksAndBackToLoggedInOnTheAnswer) {
  logIn();
  node_.ClearReceived();
  for (int i = 0; i < 29; ++i) source().LinkTimer_Timer();
  EXPECT_EQ(source().LinkState(), LinkLoggedIN);
  EXPECT_TRUE(node_.Received().isEmpty());
  source().LinkTimer_Timer();
  EXPECT_EQ(source().LinkState(), LinkChecking);
  EXPECT_EQ(source().LinkTickLimit(), 5);
  ASSERT_TRUE(node_.WaitForReceived("\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("\r\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkLoggedIN; }, 5000));
}

TEST_F(ClusterTest, ANodeThatNeverAnswersTheKeepAliveIsDroppedAfterFiveTicks) {
  node_.answerKeepAlive = false;
  logIn();
  for (int i = 0; i < 30; ++i) source().LinkTimer_Timer();
  ASSERT_EQ(source().LinkState(), LinkChecking);
  for (int i = 0; i < 4; ++i) source().LinkTimer_Timer();
  EXPECT_EQ(source().Lamp(), SourceLamp::Connected);
  source().LinkTimer_Timer();  // fifth tick, automatic connection off
  EXPECT_EQ(source().Lamp(), SourceLamp::Disconnected);
  EXPECT_TRUE(source().ConnectVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !node_.Connected(); }, 5000));
}

TEST_F(ClusterTest, WithAutomaticConnectionAMissingLoginPromptReconnectsOnTheFifthTick) {
  set("ClusterAutoConnect", QStringLiteral("1"));
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(node_.WaitForClient());
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkSentUserInfo; }, 5000));
  for (int i = 0; i < 4; ++i) source().LinkTimer_Timer();
  EXPECT_EQ(node_.Connections(), 1);
  source().LinkTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node_.Connections() == 2; }, 5000));
}

TEST_F(ClusterTest, ADroppedLinkReconnectsOnTheNextTickWhenAutomatic) {
  set("ClusterAutoConnect", QStringLiteral("1"));
  logIn();
  node_.Drop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkDisconnected; }, 5000));
  EXPECT_EQ(source().Lamp(), SourceLamp::Disconnected);
  source().UpdateCaption();
  EXPECT_TRUE(source().Caption().contains(QStringLiteral("peer is closing")));
  source().LinkTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node_.Connections() == 2; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkLoggedIN; }, 5000));
}

TEST_F(ClusterTest, TheOperatorsDisconnectStopsSupervisionUntilTheNextConnect) {
  set("ClusterAutoConnect", QStringLiteral("1"));
  logIn();
  node_.ClearReceived();
  source().DisconnectCmd_Click();
  ASSERT_TRUE(node_.WaitForReceived("Bye\r"));
  EXPECT_FALSE(source().LinkTimerActive());
  EXPECT_EQ(source().LinkState(), LinkDisconnected);
  QTest::qWait(100);
  EXPECT_EQ(node_.Connections(), 1);
  source().ConnectCmd_Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node_.Connections() == 2; }, 5000));
  EXPECT_TRUE(source().LinkTimerActive());
}

TEST_F(ClusterTest, AFailedConnectShowsTheLinkDownNotConnecting) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();  // nothing listens there now
  set("HostPort", QString::number(port));
  source().Load();
  source().ConnectCmd_Click();
  EXPECT_EQ(source().Lamp(), SourceLamp::Connecting);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().Lamp() != SourceLamp::Connecting; }, 5000));
  EXPECT_EQ(source().Lamp(), SourceLamp::Disconnected);
  EXPECT_TRUE(source().ConnectVisible());
  EXPECT_TRUE(source().Pane().Text().contains(QStringLiteral("Winsock Error # ")));
  EXPECT_TRUE(source().Caption().contains(QStringLiteral(": error]")));
}

TEST_F(ClusterTest, APortThatIsNoNumberStartsNothing) {
  set("HostPort", QStringLiteral("23a"));
  source().Load();
  source().ConnectCmd_Click();
  EXPECT_EQ(source().Lamp(), SourceLamp::Disconnected);
  EXPECT_FALSE(source().LinkTimerActive());
  EXPECT_TRUE(log().contains(QStringLiteral("error while setting telnet port for 127.0.0.1")));
}

// ---- Lines ------------------------------------------------------------------------

TEST_F(ClusterTest, SpotAndWWVLinesSplitAcrossSegmentsBecomeOneSpotAndOneReport) {
  logIn();
  const QByteArray both = kSpotLine + "WWV de Q5WX <18>:   SFI=152, A=10, K=2, No Storms -> No Storms\x07\x07\r\n";
  for (int cut : {7, 23, 60}) {
    spots_.clear();
    solar_.clear();
    node_.Send(both.left(cut));
    QTest::qWait(30);
    node_.Send(both.mid(cut));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == 1 && solar_.size() == 1; }, 5000)) << cut;
    EXPECT_TRUE(spots_[0].Valid);
    EXPECT_EQ(spots_[0].Callsign, QStringLiteral("Q4DX"));
    EXPECT_EQ(spots_[0].Source, QStringLiteral("Q3SPT"));
    EXPECT_EQ(spots_[0].Notes, QStringLiteral("CW 599 strong"));
    EXPECT_EQ(spots_[0].Net, QStringLiteral("Test node"));
    EXPECT_EQ(solar_[0].SFI, 152);
    EXPECT_EQ(solar_[0].K, 2);
  }
  EXPECT_FALSE(source().Pane().Text().contains(QChar(7)));
}

TEST_F(ClusterTest, ASpotLineBeforeTheLoginIsShownButNotTaken) {
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkSentUserInfo; }, 5000));
  node_.Send(kSpotLine);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().Pane().Text().contains(QStringLiteral("Q4DX")); }, 5000));
  EXPECT_TRUE(spots_.empty());
}

TEST_F(ClusterTest, AnOverlongLineIsDroppedOnceLoggedAndReadingGoesOn) {
  logIn();
  const QByteArray junk(100 * 1024, 'x');
  node_.Send(junk);
  QTest::qWait(100);
  node_.Send("\r\n" + kSpotLine);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == 1; }, 5000));
  EXPECT_EQ(log().count(QStringLiteral("without a line end and is dropped")), 1);
  EXPECT_LT(source().Pane().Text().size(), 2000);
}

TEST_F(ClusterTest, TextArrivingDuringADequeueWaitsInTheSocketUntilResumed) {
  logIn();
  host_.enabled = false;
  node_.Send(kSpotLine);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().DataWaiting(); }, 5000));
  EXPECT_TRUE(spots_.empty());
  EXPECT_GT(source().BytesAvailable(), 0);
  source().resumeIncoming();  // the dequeue's next pass is still due
  QTest::qWait(50);
  EXPECT_TRUE(spots_.empty());
  host_.enabled = true;
  source().resumeIncoming();
  ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == 1; }, 5000));
  EXPECT_FALSE(source().DataWaiting());
}

// A burst larger than the queue: the source stops handing on lines while the
// queue is full and leaves the rest in the socket; each resume goes on where
// it stopped, so every spot the node sent arrives once and in order.
TEST_F(ClusterTest, ABurstWaitsForRoomInTheQueueAndNothingIsLost) {
  logIn();
  QObject::connect(sources_.get(), &ClusterSources::spotReceived, [this] { host_.Take(); });
  constexpr int kLines = 600;
  QByteArray burst;
  for (int i = 0; i < kLines; ++i)
    burst += "DX de Q3SPT:     14025.0  Q4DX" + QByteArray::number(i).rightJustified(3, '0') + "     CW 599           1234Z\a\a\r\n";
  host_.room = 100;
  node_.Send(burst);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == 100; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(spots_.size(), 100u) << "nothing beyond the room";
  EXPECT_TRUE(source().DataWaiting() || source().BytesAvailable() > 0);
  for (int resumes = 0; spots_.size() < size_t(kLines) && resumes < 20; ++resumes) {
    host_.room = 100;
    const size_t before = spots_.size();
    source().resumeIncoming();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == std::min<size_t>(before + 100, kLines); }, 5000));
  }
  ASSERT_EQ(spots_.size(), size_t(kLines));
  for (int i = 0; i < kLines; ++i) EXPECT_EQ(spots_[size_t(i)].Callsign, QStringLiteral("Q4DX%1").arg(i, 3, 10, QLatin1Char('0')));
}

TEST_F(ClusterTest, MessagesOnlyHoldsSpotsBackButShowsAnnouncements) {
  set("MsgsOnly", QStringLiteral("1"));
  logIn();
  node_.Send(kSpotLine + "To ALL de Q3SPT: contest this weekend\x07\x07\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().Pane().Text().contains(QStringLiteral("contest")); }, 5000));
  EXPECT_EQ(spots_.size(), 1u);
  EXPECT_FALSE(source().Pane().Text().contains(QStringLiteral("Q4DX")));
}

// ---- Sending ------------------------------------------------------------------------

// The text goes out as given, its own CR included, with one CR LF after it.
TEST_F(ClusterTest, TransmitSendsTheTextAsGivenWithALineEndWhileConnected) {
  EXPECT_EQ(source().Transmit(QStringLiteral("sh/dx")), ClusterSource::TransmitResult::NotConnected);
  logIn();
  node_.ClearReceived();
  const QString typed = QStringLiteral("sh/dx 5\rsh/wwv") + QChar(0xD8);
  EXPECT_EQ(source().Transmit(typed, true), ClusterSource::TransmitResult::Sent);
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv0\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("sh/dx 5\rsh/wwv0\r\n"));
  EXPECT_TRUE(source().Pane().Text().contains(QStringLiteral("sh/wwv") + QChar(0xD8)));
}

TEST_F(ClusterTest, TransmitSendsNothingForADisabledSource) {
  logIn();
  node_.ClearReceived();
  {
    OptionsModel::IgnoreScope quiet(options_, ClusterSettings::Control("ClusterEnabled", 0));
    set("ClusterEnabled", QStringLiteral("0"));
  }
  EXPECT_EQ(source().Transmit(QStringLiteral("sh/dx")), ClusterSource::TransmitResult::NotEnabled);
  QTest::qWait(50);
  EXPECT_TRUE(node_.Received().isEmpty());
}

TEST_F(ClusterTest, ShutdownSaysByeOnlyToALinkThatIsUp) {
  logIn();
  node_.ClearReceived();
  sources_->Terminate();
  ASSERT_TRUE(node_.WaitForReceived("Bye\r\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("Bye\r\r\n"));
}

TEST_F(ClusterTest, ADoubleClickedLineReadsAMessageTunesASpotAndLeavesOtherLinesAlone) {
  logIn();
  QSignalSpy qsy(sources_.get(), &ClusterSources::qsyRequested);
  node_.ClearReceived();
  source().ActOnClickedLine(QStringLiteral("To ALL de Q3SPT: hello"));
  EXPECT_EQ(qsy.count(), 0);
  source().ActOnClickedLine(QStringLiteral("DX de Q3SPT:     14025.0  Q4DX  CW 599  1234Z"));
  ASSERT_EQ(qsy.count(), 1);
  EXPECT_EQ(qsy[0][1].toString(), QStringLiteral("14025.0"));
  EXPECT_EQ(qsy[0][2].toString(), QStringLiteral("CW"));
  EXPECT_EQ(qsy[0][3].toString(), QStringLiteral("Q4DX"));
  source().ActOnClickedLine(QStringLiteral("12 Q3SPT 15-Dec subject"));
  ASSERT_TRUE(node_.WaitForReceived("r 12\r\n"));
}
