// Cluster 0 against the node double: login, supervision, reconnection,
// line handling and sending.
#include "ClusterFixture.h"

using namespace TelnetModule;

namespace {

// Ends with two bells before the CR LF, so the tests that send it also check that the bells are
// dropped.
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
  // A node that keeps silent holds the link at LinkSentUserInfo, so the bytes received are the
  // login lines alone, without an initial command or a keep-alive.
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(node_.WaitForClient());
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkSentUserInfo; }, 5000));
  if (c.expected.isEmpty()) {
    // When nothing is expected there is no text to wait for, so a short pause gives stray bytes
    // time to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(node_.Received().isEmpty());
  } else {
    ASSERT_TRUE(node_.WaitForReceived(c.expected));
    // Compared as a whole, so an extra line or a wrong order fails even when the expected bytes
    // are somewhere in the stream.
    EXPECT_EQ(node_.Received(), c.expected);
  }
}

// Without a user name the password is held back as well, and just the command goes out. A "-"
// sends an empty line, which an empty field does not. "<<" stands for one "<", so "a<<b" is sent
// as "a<b". <enter>, <newline> and <013><010> each end a line, and one at the very end adds no
// empty line after it: "c<enter>" gives "c" and a single CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTest,
    ::testing::Values(LoginCase{"Q1OP", "", "", "Q1OP\r\n"}, LoginCase{"Q1OP", "s3cret", "", "Q1OP\r\ns3cret\r\n"},
                      LoginCase{"Q1OP", "s3cret", "set/page 0", "Q1OP\r\ns3cret\r\nset/page 0\r\n"},
                      LoginCase{"", "s3cret", "sh/dx", "sh/dx\r\n"}, LoginCase{"-", "pw", "", "\r\npw\r\n"},
                      LoginCase{"", "", "", ""}, LoginCase{"Q1OP", "a<<b", "-", "Q1OP\r\na<b\r\n\r\n"},
                      LoginCase{"Q1OP", "", "set/page 0<enter>sh/dx", "Q1OP\r\nset/page 0\r\nsh/dx\r\n"},
                      LoginCase{"Q1OP", "", "a<newline>b<013><010>c<enter>", "Q1OP\r\na\r\nb\r\nc\r\n"}));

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
  // The thirtieth tick sent a keep-alive, and the node answered it with the prompt that also ends
  // a login. The count of one below shows that this second prompt did not send the initial command
  // again.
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
  // These are the decimal codes of Q, 1, O, P, CR and LF. Finding them shows that sent bytes were
  // being logged, so the missing password is not due to logging being off.
  EXPECT_TRUE(log().contains(QStringLiteral("81 49 79 80 13 10")));  // the user name's record
  EXPECT_FALSE(source().Pane().Text().contains(QStringLiteral("Hidden-Pw-77")));
  const QString stored = Common::GetStringSetting(ClusterSources::App(), QStringLiteral("Cluster"),
                                                  QStringLiteral("ClusterPassword0"), {});
  EXPECT_NE(stored, QStringLiteral("Hidden-Pw-77"));
}

// The word in angle brackets is no known command, so the password cannot be expanded. The login
// goes on with the user name and the host command, and the log names the row and the field without
// repeating the text.
TEST_F(ClusterTest, APasswordThatDoesNotExpandIsNeitherSentNorQuoted) {
  set("Password", QStringLiteral("ab<Quoted9Word>"));
  set("HostCmd", QStringLiteral("sh/dx"));
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(node_.WaitForReceived("sh/dx\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("Q1OP\r\nsh/dx\r\n"));
  EXPECT_TRUE(log().contains(QStringLiteral("TelnetCluster0 Password: the password holds a command")));
  // The search ignores case, so a copy of the word in changed case would be found too.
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
  // Four unanswered ticks must leave the link as it is, since the limit while checking is five.
  for (int i = 0; i < 4; ++i) source().LinkTimer_Timer();
  EXPECT_EQ(source().Lamp(), SourceLamp::Connected);
  source().LinkTimer_Timer();  // fifth tick, automatic connection off
  EXPECT_EQ(source().Lamp(), SourceLamp::Disconnected);
  EXPECT_TRUE(source().ConnectVisible());
  // The lamp changes at once, but the node sees the link close only after the event loop has run,
  // hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !node_.Connected(); }, 5000));
}

// The five-tick limit also covers a login without an answer. With automatic connection on, the
// fifth tick does not end in a plain disconnect as it does with the option off, but connects anew;
// after four ticks the node has still seen one connection.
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
  // A single tick is enough: a link that is already down does not have to reach a tick limit
  // before it is connected again.
  source().LinkTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node_.Connections() == 2; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkLoggedIN; }, 5000));
}

// Two windows on one node with one callsign: each login ends the other's
// session, and each reconnects at its next tick. Each window tells the
// operator once why its link ended; the retries go on as before.
TEST_F(ClusterTest, TwoSessionsWithOneCallsignAreToldOnceThatTheNodeClosedTheLinkAfterTheLogin) {
  aimAtNode(1);
  for (int row : {0, 1}) {
    set("ClusterEnabled", QStringLiteral("1"), row);
    set("ClusterAutoConnect", QStringLiteral("1"), row);
  }
  ClusterSource& other = *sources_->GetClusterForm(1);
  logIn();
  other.Load();
  other.ConnectCmd_Click();
  const auto told = [](ClusterSource& s) { return s.Pane().Text().count(QStringLiteral("closed the link right after the login")); };
  // The second login with Q1OP makes the node drop the first session, so cluster 0 loses its link
  // without having done anything.
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().LinkState() == LinkDisconnected; }, 5000));
  EXPECT_EQ(told(source()), 1);
  // up is the window that holds the session and down the one that lost it. Each round connects
  // down, which costs up its session, and the swap then restores the meaning of the two names for
  // the next round.
  ClusterSource* up = &other;
  ClusterSource* down = &source();
  for (int round = 0; round < 20; ++round) {
    const int connections = node_.Connections();
    down->LinkTimer_Timer();  // the dropped window's next tick connects it again
    // Both conditions are needed: the new connection has been counted and the old session has
    // gone. A round that went on earlier could tick a window whose link is still up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return node_.Connections() == connections + 1 && up->LinkState() == LinkDisconnected; }, 5000))
        << round;
    ASSERT_TRUE(QTest::qWaitFor([&] { return down->LinkState() == LinkLoggedIN; }, 5000)) << round;
    std::swap(up, down);
  }
  // One drop came from the second window's first login and one from each of the 20 rounds: 1 + 20
  // = 21.
  EXPECT_EQ(node_.DuplicateDrops(), 21);
  EXPECT_EQ(told(source()), 1);
  EXPECT_EQ(told(other), 1);
  // Some twenty reconnections must not fill the log, so the retries have to stay nearly silent.
  EXPECT_LT(log().size(), 64 * 1024);
}

// A session that the node ends minutes after the login is no such case; once
// one has lasted, the next short one is told again.
TEST_F(ClusterTest, ALinkThatLastedEndsWithoutTheNoticeAndTheNextShortOneIsToldAgain) {
  set("ClusterAutoConnect", QStringLiteral("1"));
  int minute = 0;
  // The clock reads minute by reference, so assigning to it later moves the time without waiting.
  UTC::SetClock([&minute] { return UTC::ClockReading{2026, 12, 15, 13, minute, 0, 0}; });
  const auto told = [&] { return source().Pane().Text().count(QStringLiteral("closed the link right after the login")); };
  const auto dropped = [&] {
    node_.Drop();
    return QTest::qWaitFor([&] { return source().LinkState() == LinkDisconnected; }, 5000);
  };
  const auto reconnected = [&] {
    // The link is down here, so this one tick starts the automatic connection.
    source().LinkTimer_Timer();
    return QTest::qWaitFor([&] { return source().LinkState() == LinkLoggedIN; }, 5000);
  };
  logIn();
  ASSERT_TRUE(dropped());
  EXPECT_EQ(told(), 1);
  ASSERT_TRUE(reconnected());
  ASSERT_TRUE(dropped());
  EXPECT_EQ(told(), 1);  // said once
  ASSERT_TRUE(reconnected());
  // Moving the clock alone is not enough: the tick on the next line is where the source sees that
  // the session has lasted, and that makes the notice due again for a later short session.
  minute = 4;
  source().LinkTimer_Timer();  // the session has lasted
  ASSERT_TRUE(dropped());
  EXPECT_EQ(told(), 1);
  ASSERT_TRUE(reconnected());
  ASSERT_TRUE(dropped());
  // The second notice belongs to the last drop: a short session, the first one since the session
  // that lasted.
  EXPECT_EQ(told(), 2);
}

// Automatic connection is on, so a timer left running would connect again by itself. The
// operator's disconnect stops the timer after sending "bye", and the node still counts one
// connection after the pause. The next connect click starts the timer again.
TEST_F(ClusterTest, TheOperatorsDisconnectStopsSupervisionUntilTheNextConnect) {
  set("ClusterAutoConnect", QStringLiteral("1"));
  logIn();
  node_.ClearReceived();
  source().DisconnectCmd_Click();
  ASSERT_TRUE(node_.WaitForReceived("bye\r\n"));
  EXPECT_FALSE(source().LinkTimerActive());
  EXPECT_EQ(source().LinkState(), LinkDisconnected);
  QTest::qWait(100);
  EXPECT_EQ(node_.Connections(), 1);
  source().ConnectCmd_Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node_.Connections() == 2; }, 5000));
  EXPECT_TRUE(source().LinkTimerActive());
}

TEST_F(ClusterTest, AFailedConnectShowsTheLinkDownNotConnecting) {
  // Listening on port 0 lets the system pick a free port; closing the server leaves a port number
  // at which a connection is refused.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();  // nothing listens there now
  set("HostPort", QString::number(port));
  Common::SetDebug(true);
  source().Load();
  source().ConnectCmd_Click();
  EXPECT_EQ(source().Lamp(), SourceLamp::Connecting);
  // Waits for the lamp to leave Connecting, not for Disconnected, so that a wrong lamp shows up in
  // the check below instead of as a time-out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().Lamp() != SourceLamp::Connecting; }, 5000));
  Common::SetDebug(false);
  EXPECT_EQ(source().Lamp(), SourceLamp::Disconnected);
  EXPECT_TRUE(source().ConnectVisible());
  EXPECT_TRUE(source().Pane().Text().contains(QStringLiteral("Winsock Error # 10061 - Connection refused @ ")))
      << source().Pane().Text().toStdString();
  EXPECT_TRUE(log().contains(QStringLiteral(">, Number = 10061, Description = Connection refused, Source = Winsock\r\n")))
      << log().toStdString();
  EXPECT_TRUE(source().Caption().contains(QStringLiteral(": error]")));
}

// The numbers the panes give: each socket error its own, the network failing
// an abort on a link that was up and, while connecting, a time-out or no route.
TEST(WinsockErrorNumberTest, EachSocketErrorHasItsNumber) {
  using E = QAbstractSocket::SocketError;
  // Three rows have the same error and flag, NetworkError on a link that was not up, and differ
  // only in the description, which therefore decides between 10060, 10051 and 10065. An error
  // without a number of its own gives -1.
  const struct {
    E error;
    bool linkWasUp;
    const char* description;
    int number;
  } cases[] = {
      {E::ConnectionRefusedError, false, "Connection refused", 10061},
      {E::SocketTimeoutError, false, "Socket operation timed out", 10060},
      {E::NetworkError, true, "Network error", 10053},
      {E::NetworkError, false, "Connection timed out", 10060},
      {E::NetworkError, false, "Network unreachable", 10051},
      {E::NetworkError, false, "Host unreachable", 10065},
      {E::RemoteHostClosedError, true, "The remote host closed the connection", 10054},
      {E::HostNotFoundError, false, "Host not found", 11001},
      {E::AddressInUseError, false, "Address in use", 10048},
      {E::SocketAccessError, false, "Permission denied", 10013},
      {E::TemporaryError, true, "", 10035},
      {E::UnknownSocketError, true, "Unknown error", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WinsockErrorNumber(c.error, c.linkWasUp, QLatin1String(c.description)), c.number) << c.description;
}

// The port text must be a number as a whole: "23a" is not read as 23. The timer is not started
// either, so no tick tries the row again, and the log names the host whose port was refused.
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
  // The cuts fall inside the spotter's callsign, before the last digit of the frequency and in the
  // blanks between notes and time, so each first part alone would make a wrong or incomplete spot.
  for (int cut : {7, 23, 60}) {
    spots_.clear();
    solar_.clear();
    node_.Send(both.left(cut));
    // Gives the source time to read the first part by itself; sent back to back, the two parts
    // could arrive as one.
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
  // The line showing in the pane proves that it was read, so the empty spot list below means that
  // it was held back and not that it was late.
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().Pane().Text().contains(QStringLiteral("Q4DX")); }, 5000));
  EXPECT_TRUE(spots_.empty());
}

TEST_F(ClusterTest, AnOverlongLineIsDroppedOnceLoggedAndReadingGoesOn) {
  logIn();
  const QByteArray junk(100 * 1024, 'x');
  node_.Send(junk);
  QTest::qWait(100);
  // The CR LF ends the overlong line; without it the spot line would count as part of the text
  // being dropped.
  node_.Send("\r\n" + kSpotLine);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == 1; }, 5000));
  // The 100 KiB may arrive in many reads, yet the log has one entry for the whole line.
  EXPECT_EQ(log().count(QStringLiteral("without a line end and is dropped")), 1);
  EXPECT_LT(source().Pane().Text().size(), 2000);
}

TEST_F(ClusterTest, TextArrivingDuringADequeueWaitsInTheSocketUntilResumed) {
  logIn();
  // While the host is not enabled the source leaves the text in the socket and notes that data is
  // waiting. A resume in that state changes nothing; the spot comes through with the first resume
  // after the host is enabled again.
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
  // Each spot takes one place in the host, so a room of 100 lets 100 spots through before the
  // source has to stop.
  QObject::connect(sources_.get(), &ClusterSources::spotReceived, [this] { host_.Take(); });
  constexpr int kLines = 600;
  QByteArray burst;
  // The callsigns run from Q4DX000 to Q4DX599, so the last loop can find a lost, doubled or
  // misplaced spot by its index.
  for (int i = 0; i < kLines; ++i)
    burst += "DX de Q3SPT:     14025.0  Q4DX" + QByteArray::number(i).rightJustified(3, '0') + "     CW 599           1234Z\a\a\r\n";
  host_.room = 100;
  node_.Send(burst);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spots_.size() == 100; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(spots_.size(), 100u) << "nothing beyond the room";
  // What is left may sit in the socket or be marked as waiting by the source; either way it is
  // known to be there.
  EXPECT_TRUE(source().DataWaiting() || source().BytesAvailable() > 0);
  // The first 100 spots are in already, so five resumes of 100 bring the other 500. The limit of
  // 20 keeps a source that makes no progress from looping without end.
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
  // The announcement follows the spot in the same send, so once it is in the pane the spot line
  // has been dealt with and its absence there means something.
  ASSERT_TRUE(QTest::qWaitFor([&] { return source().Pane().Text().contains(QStringLiteral("contest")); }, 5000));
  // The option affects the pane only: the spot itself is still handed on.
  EXPECT_EQ(spots_.size(), 1u);
  EXPECT_FALSE(source().Pane().Text().contains(QStringLiteral("Q4DX")));
}

// ---- Sending ------------------------------------------------------------------------

// The text goes out as given, each of its lines a line of the node's, ended
// by CR LF: the node, which ends a line only at LF, runs every one of them.
TEST_F(ClusterTest, TransmitSendsEachLineOfTheTextEndedByCRLFWhileConnected) {
  EXPECT_EQ(source().Transmit(QStringLiteral("sh/dx")), ClusterSource::TransmitResult::NotConnected);
  logIn();
  node_.ClearReceived();
  // The CR inside the text separates two commands, and each goes out with CR LF. The slashed O is
  // sent as the digit 0, while the pane shows it as typed.
  const QString typed = QStringLiteral("sh/dx 5\rsh/wwv") + QChar(0xD8);
  EXPECT_EQ(source().Transmit(typed, true), ClusterSource::TransmitResult::Sent);
  ASSERT_TRUE(node_.WaitForReceived("sh/wwv0\r\n"));
  EXPECT_EQ(node_.Received(), QByteArray("sh/dx 5\r\nsh/wwv0\r\n"));
  EXPECT_TRUE(node_.Lines().mid(node_.Lines().size() - 2) == QByteArrayList({"sh/dx 5", "sh/wwv0"})) << node_.Lines().join('|').toStdString();
  EXPECT_TRUE(source().Pane().Text().contains(QStringLiteral("sh/wwv") + QChar(0xD8)));
}

TEST_F(ClusterTest, TransmitSendsNothingForADisabledSource) {
  logIn();
  node_.ClearReceived();
  {
    // Unticking a cluster normally closes its window. The scope keeps the source from reacting to
    // this change, so Transmit meets a row that is disabled while its link is still up.
    OptionsModel::IgnoreScope quiet(options_, ClusterSettings::Control("ClusterEnabled", 0));
    set("ClusterEnabled", QStringLiteral("0"));
  }
  EXPECT_EQ(source().Transmit(QStringLiteral("sh/dx")), ClusterSource::TransmitResult::NotEnabled);
  QTest::qWait(50);
  EXPECT_TRUE(node_.Received().isEmpty());
}

// The goodbye is a line the node acts on; the shutdown closes each link once
// its node has closed it, or a short while after the goodbye when the node
// keeps it open, and says nothing of either in the log.
TEST_F(ClusterTest, ShutdownSaysAGoodbyeTheNodeActsOnAndClosesTheLinkSoonAfter) {
  // A node that closes at once must end the shutdown in under half the goodbye wait, which shows
  // that the wait is cut short. A node that keeps the link open may use up the whole wait, with a
  // second to spare.
  const struct {
    bool nodeCloses;
    qint64 atMostMs;
  } cases[] = {{true, ClusterSources::kGoodbyeWaitMs / 2}, {false, ClusterSources::kGoodbyeWaitMs + 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nodeCloses);
    node_.answerBye = c.nodeCloses;
    logIn();
    node_.ClearReceived();
    // Measured after the login, so the comparison below covers just what the shutdown writes.
    const qint64 logSize = log().size();
    QElapsedTimer shutdown;
    shutdown.start();
    sources_->Terminate();
    EXPECT_LT(shutdown.elapsed(), c.atMostMs);
    EXPECT_TRUE(source().Closed());
    EXPECT_EQ(node_.Received(), QByteArray("bye\r\n"));
    // Received shows the bytes, Lines what the node took as a finished command; the goodbye has to
    // be both.
    EXPECT_EQ(node_.Lines().last(), QByteArray("bye"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !node_.Connected(); }, 5000));
    EXPECT_EQ(log().size(), logSize) << log().mid(logSize).toStdString();
    // Here the link ends shortly after a login, but at the source's own wish, so the notice about
    // a node closing it must not appear.
    EXPECT_FALSE(source().Pane().Text().contains(QStringLiteral("right after the login")));
  }
}

TEST_F(ClusterTest, ShutdownSaysNothingToALinkThatIsNotUp) {
  node_.answerLogin = false;
  source().Load();
  source().ConnectCmd_Click();
  ASSERT_TRUE(node_.WaitForClient());
  ASSERT_TRUE(node_.WaitForReceived("Q1OP\r\n"));  // the login sent, the node's prompt not yet read
  node_.ClearReceived();
  QElapsedTimer shutdown;
  shutdown.start();
  sources_->Terminate();
  // The node has accepted the connection, but without a finished login the link does not count as
  // up. No goodbye is sent, so there is no answer to wait for and the shutdown is quick.
  EXPECT_LT(shutdown.elapsed(), 200);
  QTest::qWait(50);
  EXPECT_TRUE(node_.Received().isEmpty());
}

// The start of the line decides. An announcement asks for no tuning, a spot line passes on its
// frequency, mode and callsign, and a line that opens with a number is taken as an entry in a
// message list, so "12 Q3SPT ..." sends "r 12" to the node.
TEST_F(ClusterTest, ADoubleClickedLineReadsAMessageTunesASpotAndLeavesOtherLinesAlone) {
  logIn();
  QSignalSpy qsy(sources_.get(), &ClusterSources::qsyRequested);
  node_.ClearReceived();
  source().ActOnClickedLine(QStringLiteral("To ALL de Q3SPT: hello"));
  EXPECT_EQ(qsy.count(), 0);
  source().ActOnClickedLine(QStringLiteral("DX de Q3SPT:     14025.0  Q4DX  CW 599  1234Z"));
  ASSERT_EQ(qsy.count(), 1);
  // The frequency is passed on as it stands in the line, without the thousands comma that a spot's
  // Freq field has.
  EXPECT_EQ(qsy[0][1].toString(), QStringLiteral("14025.0"));
  EXPECT_EQ(qsy[0][2].toString(), QStringLiteral("CW"));
  EXPECT_EQ(qsy[0][3].toString(), QStringLiteral("Q4DX"));
  source().ActOnClickedLine(QStringLiteral("12 Q3SPT 15-Dec subject"));
  ASSERT_TRUE(node_.WaitForReceived("r 12\r\n"));
}
