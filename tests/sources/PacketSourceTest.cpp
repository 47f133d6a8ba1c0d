// The packet source against a TNC double on a socat pty pair: the enable box
// opens the stored port, the model's commands connect and disconnect, the
// TNC's messages move the link's state, attempts are retried and idle links
// kept alive, and the node's lines become spots, solar reports and talk
// alerts. What the operator sends goes out as given.
#include "PacketFixture.h"
#include "intake/SpotNotesParser.h"

TEST_F(PacketTest, ConnectsThroughTheTNCAndTurnsTheNodesLinesIntoSpotsSolarDataAndTalkAlerts) {
  options_.setValue(QStringLiteral("InitialClusterCommand(4)"), QStringLiteral("sh/dx 1"));
  options_.setChecked(QStringLiteral("InitialClusterCommandEnableCheck(4)"), true);
  options_.setChecked(QStringLiteral("TalkAlertCheck"), true);
  QSignalSpy lamps(packet_.get(), &PacketSource::lampChanged);
  QSignalSpy alerts(packet_.get(), &PacketSource::talkAlert);
  enable();
  packet_->ConnectCmd_Click();
  EXPECT_EQ(packet_->State(), PacketSource::PacketConnecting);
  EXPECT_EQ(packet_->Lamp(), SourceLamp::Connecting);
  EXPECT_TRUE(packet_->Caption().startsWith(QStringLiteral("GB7XX @ ")));
  EXPECT_TRUE(packet_->Caption().contains(QStringLiteral(": Connecting] ")));
  ASSERT_TRUE(tnc_.WaitForReceived("\x03" "C GB7XX\r\r"));
  EXPECT_TRUE(tnc_.Received().startsWith("\x03" "ECHO OFF\r\x03" "C GB7XX\r\r"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketConnected; }, 5000));
  EXPECT_EQ(packet_->Lamp(), SourceLamp::Connected);
  EXPECT_FALSE(packet_->ConnectVisible());
  EXPECT_TRUE(packet_->DisconnectVisible());

  // The greeting sends the initial command once; the node answers it with a listing row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spots_.empty(); }, 5000));
  EXPECT_EQ(tnc_.NodeLines().count("sh/dx 1"), 1);
  EXPECT_EQ(spots_[0].Callsign, QStringLiteral("JA1AAA"));
  EXPECT_EQ(spots_[0].Source, QStringLiteral("W1XX"));
  EXPECT_EQ(spots_[0].SpotTime, QStringLiteral("1905Z"));

  UTC::SetClock([] { return UTC::ClockReading{2026, 12, 15, 19, 20, 0, 0}; });
  tnc_.Send("DX de W1AW:     14025.0  K1ABC        CW 599 up 2                   1912Z\r\n");
  tnc_.Send("DX de W1AW:      7010.0  K2DEF        FB\r\n");
  tnc_.Send("WWV de VE7CC <18>:   SFI=150, A=8, K=2, No Storms -> No Storms\r\n");
  tnc_.Send("Q1OP de GB7XX 15-Dec-2026 1920Z dxspider >\r\n");  // the node's own prompt: no alert
  tnc_.Send("Q1OP de W9XYZ: are you on 20m?\r\n");
  ASSERT_TRUE(waitForPane(QStringLiteral("are you on 20m?")));
  ASSERT_EQ(spots_.size(), 3u);
  EXPECT_EQ(spots_[1].Callsign, QStringLiteral("K1ABC"));
  EXPECT_EQ(spots_[1].Net, QStringLiteral("GB7XX"));
  EXPECT_EQ(spots_[1].Notes, QStringLiteral("CW 599 up 2"));
  EXPECT_EQ(spots_[1].SpotTime, QStringLiteral("1912Z"));
  EXPECT_EQ(spots_[1].SNR, ClusterModule::kNoSNR);
  // Six tokens whose last is no time: the time of receipt, and the word kept as notes.
  EXPECT_EQ(spots_[2].Callsign, QStringLiteral("K2DEF"));
  EXPECT_EQ(spots_[2].SpotTime, QStringLiteral("1920Z"));
  EXPECT_EQ(spots_[2].Notes, QStringLiteral("FB"));
  ASSERT_EQ(solar_.size(), 1u);
  EXPECT_EQ(solar_[0].SFI, 150);
  EXPECT_EQ(solar_[0].K, 2);
  EXPECT_EQ(alerts.size(), 1);
  EXPECT_EQ(tnc_.NodeLines().count("sh/dx 1"), 1);  // the later prompt is no new greeting
  EXPECT_TRUE(lamps.size() >= 3);
}

TEST_F(PacketTest, SpotsBeforeTheLinkIsUpCarryTheTestNetworkAndControlCharactersShowAsStars) {
  packet_->ProcessIncoming(QStringLiteral("DX de W1AW: 14025.0 K1ABC CW 1912Z\r"));
  ASSERT_EQ(spots_.size(), 1u);
  EXPECT_EQ(spots_[0].Net, QStringLiteral("test"));
  // A tab shows as "*", a bell vanishes; a line in two chunks is handled once, when its CR comes.
  packet_->ProcessIncoming(QStringLiteral("a\tb\x07"));
  EXPECT_FALSE(packet_->Pane().Text().contains(QStringLiteral("a*b")));
  packet_->ProcessIncoming(QStringLiteral("c\r\n"));
  EXPECT_TRUE(packet_->Pane().Text().endsWith(QStringLiteral("a*bc\r\n")));
}

TEST_F(PacketTest, ALineThatNeverEndsIsDroppedWholeAndTheNextLineStillCounts) {
  packet_->ProcessIncoming(QString(20000, u'x'));
  packet_->ProcessIncoming(QString(20000, u'y') + QStringLiteral("\rDX de W1AW: 14025.0 K1ABC CW 1912Z\r"));
  ASSERT_EQ(spots_.size(), 1u);
  EXPECT_EQ(spots_[0].Callsign, QStringLiteral("K1ABC"));
  EXPECT_FALSE(packet_->Pane().Text().contains(QStringLiteral("xxxx")));
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("without a line end and is dropped")));
}

TEST_F(PacketTest, AnUnansweredAttemptIsRetriedEachMinuteThenTheTimerBacksOff) {
  tnc_.answerConnect = false;
  enable();
  packet_->ConnectCmd_Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.ConnectRequests() == 1; }, 5000));
  packet_->ConnectTimer_Timer();
  EXPECT_EQ(packet_->State(), PacketSource::PacketConnecting);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.ConnectRequests() == 2; }, 5000));
  // The disconnect message does not end an attempt.
  packet_->ProcessIncoming(QStringLiteral("*** DISCONNECTED from GB7XX\r"));
  EXPECT_EQ(packet_->State(), PacketSource::PacketConnecting);
  tnc_.answerConnect = true;
  packet_->ConnectTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketConnected; }, 5000));
  EXPECT_EQ(packet_->ConnectTickTarget(), 1);
  packet_->ConnectTimer_Timer();
  EXPECT_EQ(packet_->ConnectTickTarget(), PacketSource::kBackOffMinutes);
  EXPECT_EQ(tnc_.ConnectRequests(), 3);
}

TEST_F(PacketTest, AnIdleLinkGetsACarriageReturnEveryFiveMinutesWhileTheOptionIsOn) {
  options_.setChecked(QStringLiteral("PacketKeepAliveCheck"), true);
  connectToNode();
  EXPECT_TRUE(packet_->KeepAliveActive());
  tnc_.ClearReceived();
  for (int minute = 1; minute <= 4; ++minute) packet_->KeepAliveTimer_Timer();
  QTest::qWait(100);
  EXPECT_TRUE(tnc_.Received().isEmpty());
  packet_->KeepAliveTimer_Timer();
  ASSERT_TRUE(tnc_.WaitForReceived("\r"));
  EXPECT_EQ(tnc_.Received(), QByteArray("\r"));
  options_.setChecked(QStringLiteral("PacketKeepAliveCheck"), false);
  EXPECT_FALSE(packet_->KeepAliveActive());
}

TEST_F(PacketTest, DisconnectLogsOffThroughTheTNCAndTheLinkCountsAsDownAtItsMessage) {
  options_.setValue(QStringLiteral("PacketClusterByeCmd"), QStringLiteral("bye"));
  connectToNode();
  tnc_.ClearReceived();
  packet_->DisconnectCmd_Click();
  EXPECT_EQ(packet_->State(), PacketSource::PacketDisconnecting);
  EXPECT_FALSE(packet_->ConnectVisible());
  EXPECT_FALSE(packet_->DisconnectVisible());
  EXPECT_EQ(packet_->Lamp(), SourceLamp::Disconnected);
  ASSERT_TRUE(tnc_.WaitForReceived("\x03K\r"));
  EXPECT_EQ(tnc_.Received(), QByteArray("bye\r\x03" "D\r\r\x03K\r"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketDisconnected; }, 5000));
  EXPECT_TRUE(packet_->ConnectVisible());
  EXPECT_FALSE(tnc_.Connected());
}

TEST_F(PacketTest, ALostLinkIsNoticedAndAutoConnectMakesANewAttempt) {
  options_.setChecked(QStringLiteral("PacketAutoConnect"), true);
  connectToNode();
  tnc_.Drop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketDisconnected; }, 5000));
  EXPECT_EQ(packet_->Lamp(), SourceLamp::Disconnected);
  packet_->AutoConnect();  // the next tick of the main window's clock
  ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketConnected; }, 5000));
  EXPECT_EQ(tnc_.ConnectRequests(), 2);
  // A TNC that never confirms a disconnect: the link counts as down after a minute.
  tnc_.answerConnect = false;
  packet_->ClearConnection();
  packet_->DisconnectTimer_Timer();
  EXPECT_EQ(packet_->State(), PacketSource::PacketDisconnected);
}

TEST_F(PacketTest, ConnectingWhileConnectedKeepsTheLinkAndSaysSo) {
  connectToNode();
  tnc_.ClearReceived();
  QSignalSpy lamps(packet_.get(), &PacketSource::lampChanged);
  packet_->MakeConnection(QStringLiteral("GB7XX"));
  EXPECT_EQ(packet_->State(), PacketSource::PacketConnected);
  EXPECT_EQ(packet_->Lamp(), SourceLamp::Connected);
  EXPECT_TRUE(lamps.isEmpty());
  EXPECT_TRUE(packet_->DisconnectVisible());
  EXPECT_TRUE(packet_->Pane().Text().contains(QStringLiteral("already connected to GB7XX")));
  QTest::qWait(100);
  EXPECT_TRUE(tnc_.Received().isEmpty());
  EXPECT_EQ(tnc_.ConnectRequests(), 1);
}

// The text goes out as given with one CR after it: a CR inside starts the node's next command.
TEST_F(PacketTest, TransmitEchoesAndSendsTheTextAsGivenAndNothingWhileTheSourceIsOff) {
  EXPECT_FALSE(packet_->Transmit(QStringLiteral("sh/dx")));
  EXPECT_TRUE(packet_->Pane().Text().isEmpty());
  connectToNode();
  packet_->Pane().Clear();
  tnc_.ClearReceived();
  EXPECT_TRUE(packet_->Transmit(QStringLiteral("sh/dx 5\rsh/wwv")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.NodeLines().contains("sh/wwv"); }, 5000));
  EXPECT_EQ(tnc_.Received(), QByteArray("sh/dx 5\rsh/wwv\r"));
  EXPECT_TRUE(tnc_.NodeLines().contains("sh/dx 5"));
  EXPECT_TRUE(packet_->Pane().Text().startsWith(QStringLiteral("sh/dx 5")));
}

TEST_F(PacketTest, TransmitFromFileSendsEveryLinePacedAsTypedLines) {
  connectToNode();
  const QString path = home_.path() + QStringLiteral("/lines.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const char text[] = "sh/wwv\r\nsh/dx 5\n\0set/name Ann\r\n";
  f.write(text, sizeof text - 1);
  f.close();
  ASSERT_TRUE(packet_->TransmitFile(path));
  EXPECT_TRUE(packet_->TransmitInProgress());
  EXPECT_FALSE(packet_->TransmitFile(path));  // one transfer at a time
  ASSERT_TRUE(QTest::qWaitFor([&] { return !packet_->TransmitInProgress(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.NodeLines().contains("set/name Ann"); }, 5000));
  const QByteArrayList lines = tnc_.NodeLines();
  const qsizetype first = lines.indexOf("sh/wwv");
  ASSERT_GE(first, 0);
  EXPECT_EQ(lines.mid(first), (QByteArrayList{"sh/wwv", "sh/dx 5", "set/name Ann"}));
  EXPECT_TRUE(packet_->Pane().Text().contains(QStringLiteral("sh/dx 5\r\n")));
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("PacketDisplay"), QStringLiteral("TransmitFileDirectory"), {}),
            home_.path());
  EXPECT_FALSE(packet_->TransmitFile(home_.path() + QStringLiteral("/none.txt")));
  EXPECT_EQ(messages_, QStringList{QStringLiteral("unable to open selected file")});
}

TEST_F(PacketTest, EnablingWithAMissingDeviceClearsTheBoxAgain) {
  TNCPortSettings::SetDeviceOf(kApp, 3, home_.path() + QStringLiteral("/gone"));
  options_.setChecked(QStringLiteral("PacketEnabled"), true);
  EXPECT_FALSE(packet_->Port().PortOpened());
  EXPECT_FALSE(options_.checked(QStringLiteral("PacketEnabled")));
  EXPECT_EQ(messages_, QStringList{QStringLiteral("Unable to open TNC serial port Com3")});
}

TEST_F(PacketTest, ModelFilesAreListedReadWithSubstitutionsAndTheirFaultsToldByLine) {
  writeFile(QStringLiteral("/TNCs/Broken.txt"), "initcmd=<mycall> <13>\n' fine so far\nPACKETCONNECTCMD=c <oops\n");
  TNCModule& m = packet_->Models();
  EXPECT_EQ(m.LoadModels(), (QStringList{QStringLiteral("Broken"), QStringLiteral("Double")}));
  m.ModelChange(QStringLiteral("Broken"));
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("TNC"), QStringLiteral("Model"), {}), QStringLiteral("Broken"));
  EXPECT_EQ(m.TNCCommand(TNCModel::kInitCmd), QStringLiteral("Q1OP \r"));
  EXPECT_TRUE(m.TNCCommand(TNCModel::kPacketConnectCmd).isEmpty());
  EXPECT_EQ(messages_, QStringList{QStringLiteral("line 3: Parameter error: < without matching > in c <oops")});
  EXPECT_TRUE(m.TNCCommand(64).isEmpty());
  EXPECT_TRUE(m.TNCCommand(65).isEmpty());
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("TNCModule.TNCCommand")));

  m.ModelChange(QStringLiteral("Missing"));
  EXPECT_EQ(messages_.last(), QStringLiteral("Specified TNC parameter file does not exist"));
  EXPECT_TRUE(m.TNCCommand(TNCModel::kInitCmd).isEmpty());  // the table is emptied even so
}

// A node that asks for the login over the air is answered as a telnet node is
// logged in to: the user name expanded, the password ("-" an empty line) only
// after a user name, each once a connection, and neither prompt answered
// without a user name.
TEST_F(PacketTest, TheNodesLoginPromptsAreAnsweredOnceAConnectionAsTheTelnetLoginSendsItsLines) {
  const struct {
    const char* user;
    const char* password;
    QByteArrayList lines;  // what the node receives
    bool greeted;
  } cases[] = {
      {"<mycall>", "pw<<1", {TNCDouble::kOperator, "pw<1"}, true},
      {"Q1OP", "-", {"Q1OP", ""}, true},
      {"Q1OP", "", {"Q1OP"}, false},
      {"", "pw", {}, false},
  };
  tnc_.askLogin = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    options_.setValue(QStringLiteral("PacketUserName"), QLatin1String(c.user));
    options_.setValue(QStringLiteral("PacketPassword"), QLatin1String(c.password));
    packet_->Load();
    if (!packet_->Port().PortOpened()) enable();
    const qsizetype before = tnc_.NodeLines().size();
    packet_->MakeConnection(QLatin1String(TNCDouble::kNode));
    ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketConnected; }, 5000));
    ASSERT_TRUE(waitForPane(QStringLiteral("login:")));
    if (c.greeted) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->ClusterReady(); }, 5000));
    }
    QTest::qWait(200);
    tnc_.Send("login: ");  // asked again on the same connection: no second answer
    QTest::qWait(200);
    // After the empty line of the connect command's second CR.
    EXPECT_EQ(tnc_.NodeLines().mid(before + 1), c.lines) << tnc_.Received().toStdString();
    EXPECT_EQ(packet_->ClusterReady(), c.greeted);
    packet_->ClearConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return packet_->State() == PacketSource::PacketDisconnected; }, 5000));
  }
}
