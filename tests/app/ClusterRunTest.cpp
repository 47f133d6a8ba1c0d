#include "intake/IntakeNeighbours.h"
#include "ProgramRun.h"
#include "SourcePeers.h"

#include "common/UTC.h"
#include "common/MainWindowView.h"
#include "intake/OutgoingSpots.h"
#include "intake/SpotQueue.h"
#include "sources/IRCSource.h"
#include "sources/TelnetModule.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/SecretStore.h"
#include "spotdb/SpotDatabaseStore.h"
#include "platform/Characters.h"
#include "web/WebServerForm.h"
#include "web/WebServerModule.h"
#include "web/WebTesting.h"

#include "app/HarnwickClusters.h"
#include "mainwindow/ui/MainWindow.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kBurst = 5000;

class ClusterRunTest : public ProgramRun {
 protected:
  static qint64 entries() {
    SpotDatabaseModule::SpotRecordset().Requery();
    return SpotDatabaseModule::SpotRecordset().RecordCount();
  }
  static bool recorded(qint64 n, int ms) { return source_peers::CountReaches(entries, n, ms); }
  // Every spot of a burst recorded, and no spot dropped on the way.
  void expectWholeBurst() {
    EXPECT_TRUE(recorded(kBurst, 300000)) << entries() << " of " << kBurst << "\n"
                                          << logTail();
    EXPECT_EQ(SpotDatabaseModule::GetDroppedSpotCount(), 0);
    EXPECT_FALSE(home_->readLog().contains(QStringLiteral("spot queue was full")));
  }
  static void aimClusterAt(const NodeDouble& node) { source_peers::AimClusterAt(node); }
  // ngircd started, and the IRC source alone aimed at its channel, logging in as K1ABC.
  ::testing::AssertionResult ircServerUp() {
    server_ = std::make_unique<IRCServer>();
    if (!server_->Start()) return ::testing::AssertionFailure() << "ngircd did not start";
    source_peers::AimIRCAt(*server_);
    setting("Cluster", "IRCPassword", QLatin1String(IRCServer::kPassword));  // plain: moved to the secret store
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult robotSeesTheJoin(IRCClient& robot) {
    return source_peers::RobotSeesTheJoin(*program_, *server_, robot);
  }
  // The time of a spot made now.
  static QByteArray hhmm() {
    const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
    return QString::asprintf("%02d%02d", now.hour, now.minute).toLatin1();
  }
  // Logged in to the node the settings aim at, and its prompt read.
  ::testing::AssertionResult loggedIn() { return source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp); }

  std::unique_ptr<IRCServer> server_;
};

}  // namespace

TEST_F(ClusterRunTest, SpotsFromALoggedInNodeBecomeEntriesWithEntityLocationAndNeed) {
  NodeDouble node;
  aimClusterAt(node);
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());  // the first tick connects the clusters set to connect
  // Two spots, the second split across two segments.
  node.Send(source_peers::DXLine("W3LPL", "14025.0", "JA1XYZ", "cq test"));
  node.Send(source_peers::DXLine("W3LPL", "14030.0", "DL1ABC", "tnx qso").left(20));
  QTest::qWait(20);
  node.Send(source_peers::DXLine("W3LPL", "14030.0", "DL1ABC", "tnx qso").mid(20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 2; }, 15000)) << logTail(4000);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  // Entity and location from the entity database, band and mode from the sub-band file, need from the log.
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCPrefix")).toString(), QStringLiteral("JA"));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCCountry")).toString(), QStringLiteral("Japan"));
  EXPECT_EQ(rs.Value(QStringLiteral("Cont")).toString(), QStringLiteral("AS"));
  EXPECT_EQ(rs.Value(QStringLiteral("Network")).toString(), QStringLiteral("TESTNODE"));
  EXPECT_EQ(rs.Value(QStringLiteral("Band")).toString(), QStringLiteral("20M"));
  EXPECT_EQ(rs.Value(QStringLiteral("Mode")).toString(), QStringLiteral("CW"));
  EXPECT_EQ(rs.Value(QStringLiteral("Notes")).toString().trimmed(), QStringLiteral("cq test"));
  EXPECT_EQ(rs.Value(QStringLiteral("Needed")).toString(), QStringLiteral("D"));
  EXPECT_EQ(rs.Value(QStringLiteral("BandWorked")).toString(), QStringLiteral("N"));
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'DL1ABC'")));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCPrefix")).toString(), QStringLiteral("DL"));
  EXPECT_EQ(rs.Value(QStringLiteral("Cont")).toString(), QStringLiteral("EU"));
  EXPECT_EQ(rs.Value(QStringLiteral("BandWorked")).toString(), QStringLiteral("Y"));
  program_->Terminate();
  EXPECT_TRUE(node.Lines().endsWith("bye"));
}

// What the operator gives a node goes out as given, each line a line of the
// node's ended by CR LF, since the node ends a line only at LF: the initial
// command's <enter> and <newline> each start the node's next command, a
// typed tab stays, each line of a pasted text is a line of its own. The
// goodbye at the end is a "bye" the node acts on: it logs off and closes the
// link, and the shutdown logs nothing of it.
TEST_F(ClusterRunTest, TheOperatorsCommandsReachTheNodeAsLinesOfTheirOwnAndTheGoodbyeLogsOff) {
  NodeDouble node;
  aimClusterAt(node);
  setting("General", "InitialClusterCommand0", QStringLiteral("sh/dx <mycall><enter>set/x<newline>sh/wwv"));
  setting("General", "InitialClusterCommandEnable0", QStringLiteral("1"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());
  ASSERT_TRUE(node.WaitForReceived("sh/wwv\r\n")) << node.Received().toStdString();
  EXPECT_TRUE(node.Received().endsWith("sh/dx K1ABC\r\nset/x\r\nsh/wwv\r\n")) << node.Received().toStdString();
  EXPECT_TRUE(node.Lines().mid(node.Lines().size() - 3) == QByteArrayList({"sh/dx K1ABC", "set/x", "sh/wwv"})) << node.Lines().join('|').toStdString();
  QPlainTextEdit* keyboard = program_->Clusters().Windows().Window(0).Keyboard();
  const struct {
    QString typed;
    QByteArray sent;
  } typed[] = {
      {QStringLiteral("sh/dx\t5"), "sh/dx\t5\r\n"},
      {QStringLiteral("sh/wwv\nsh/ann"), "sh/wwv\r\nsh/ann\r\n"},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.typed.toStdString());
    node.ClearReceived();
    keyboard->setPlainText(t.typed);
    QTest::keyClick(keyboard, Qt::Key_Return);
    ASSERT_TRUE(node.WaitForReceived(t.sent.right(4)));
    EXPECT_EQ(node.Received(), t.sent);
    EXPECT_TRUE(keyboard->toPlainText().isEmpty());
  }
  node.ClearReceived();
  const qsizetype logged = home_->readLog().size();
  program_->Terminate();
  EXPECT_EQ(node.Received(), QByteArray("bye\r\n"));
  EXPECT_EQ(node.Lines().last(), QByteArray("bye"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !node.Connected(); }, 5000));
  EXPECT_FALSE(home_->readLog().mid(logged).contains(QStringLiteral("error"), Qt::CaseInsensitive)) << logTail();
}

// A macro's <enter> and <newline>, and a numeric CR or LF, each end a command
// of its own at the node, which ends a line only at LF and runs one command a
// line; what ends no command (an empty line, a tab) sends nothing. The IRC
// window's macro is protocol text: each of its lines is one command for the
// server, a "/CTCP " line a CTCP message.
TEST_F(ClusterRunTest, AMacrosLineEndsEachEndACommandOfItsOwnAtTheNodeAndTheIRCServer) {
  NodeDouble node;
  aimClusterAt(node);
  const struct {
    const char* contents;
    QByteArrayList ran;
  } macros[] = {
      {"sh/wwv 1<enter>sh/ann 2<newline>sh/time", {"sh/wwv 1", "sh/ann 2", "sh/time"}},
      {"sh/dx<013><010>sh/u<013>", {"sh/dx", "sh/u"}},
      {"sh/c<enter><enter><newline>dir<enter>", {"sh/c", "dir"}},
      {"sh/<9>wwv", {"sh/wwv"}},
  };
  const char* keys[] = {"Content0", "Content1", "Content2", "Content3"};  // F5 to F8
  for (int i = 0; i < 4; ++i) setting("Macros", keys[i], QLatin1String(macros[i].contents));
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());
  QPlainTextEdit* keyboard = program_->Clusters().Windows().Window(0).Keyboard();
  for (int i = 0; i < 4; ++i) {
    const auto& m = macros[i];
    SCOPED_TRACE(m.contents);
    node.ClearReceived();
    const qsizetype ranBefore = node.Lines().size();
    QTest::keyClick(keyboard, Qt::Key(Qt::Key_F5 + i));
    ASSERT_TRUE(node.WaitForReceived(m.ran.last() + "\r\n")) << node.Received().toStdString();
    EXPECT_EQ(node.Received(), m.ran.join("\r\n") + "\r\n");
    EXPECT_EQ(node.Lines().mid(ranBefore), m.ran) << node.Lines().mid(ranBefore).join('|').toStdString();
  }
  stop();
}

TEST_F(ClusterRunTest, AnIRCMacrosLinesEachGoToTheServerAsACommandOfTheirOwn) {
  ASSERT_TRUE(ircServerUp());
  setting("Macros", "Content0", QStringLiteral("PRIVMSG #CQDX :one<enter>PRIVMSG #CQDX :two<newline>/CTCP DXS VERSION"));
  ASSERT_TRUE(start());
  IRCClient robot(QStringLiteral("DXS"));
  ASSERT_TRUE(robotSeesTheJoin(robot));
  QTest::keyClick(program_->Clusters().Windows().IRCWindow().Keyboard(), Qt::Key_F5);
  EXPECT_TRUE(robot.WaitFor("PRIVMSG DXS :\x01VERSION\x01")) << robot.Received().toStdString();
  const QByteArray got = robot.Received();
  EXPECT_TRUE(got.contains("PRIVMSG #CQDX :one\r\n")) << got.toStdString();
  EXPECT_TRUE(got.contains("PRIVMSG #CQDX :two\r\n")) << got.toStdString();
  stop();
}

// Two windows set to one node with one callsign: the node ends one session
// each time the other logs in, and each window connects again at its next
// tick, as it does after any loss. Each window says once why its link ended,
// however often the two take turns, and the error log stays small.
TEST_F(ClusterRunTest, TwoWindowsOnOneNodeWithOneCallsignEachSayOnceThatTheNodeClosedTheLinkAfterTheLogin) {
  NodeDouble node;
  aimClusterAt(node);
  for (const auto& [key, value] : {std::pair{"ClusterEnabled1", "1"}, {"ClusterAutoConnect1", "1"}, {"ClusterHost1", "127.0.0.1"},
                                   {"ClusterCaption1", "SAMENODE"}, {"ClusterUsername1", "K1ABC"}})
    source_peers::Set(key, QLatin1String(value));
  source_peers::Set("ClusterPort1", QString::number(node.Port()));
  ASSERT_TRUE(start());
  program_->ClockTimer_Timer();  // the first tick connects both
  ASSERT_TRUE(QTest::qWaitFor([&] { return node.DuplicateDrops() == 1; }, 15000)) << logTail();
  ClusterSources& sources = program_->Clusters().Sources();
  const auto down = [&]() -> ClusterSource* {
    for (int i : {0, 1})
      if (sources.GetClusterForm(i)->LinkState() == TelnetModule::LinkDisconnected) return sources.GetClusterForm(i);
    return nullptr;
  };
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(QTest::qWaitFor([&] { return down() != nullptr; }, 5000));
    down()->LinkTimer_Timer();  // its next tick: connected again, which ends the other's session
    ASSERT_TRUE(QTest::qWaitFor([&] { return node.DuplicateDrops() == round + 2; }, 10000));
  }
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const QString pane = program_->Clusters().Windows().Window(i).Source().Pane().Text();
    EXPECT_EQ(pane.count(QStringLiteral("the node closed the link right after the login")), 1) << pane.toStdString();
  }
  EXPECT_EQ(node.Connections(), kRounds + 2);
  EXPECT_LT(home_->readLog().size(), 64 * 1024);
  stop();
}

// A node that asks for the login and the password without line ends and
// answers with its prompt on the line it left open: the login goes out at
// once, and each unended prompt is a line of its own, so the node's prompt
// after it completes the login and the spots that follow are recorded.
TEST_F(ClusterRunTest, LoginPromptsWithoutLineEndsStillLeadToTheLoggedInPrompt) {
  NodeDouble node;
  node.askPassword = true;
  node.promptOnPromptLine = true;
  aimClusterAt(node);
  setting("Cluster", "ClusterPassword0", QStringLiteral("secret"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn()) << logTail();
  EXPECT_TRUE(node.Received().startsWith("K1ABC\r\nsecret\r\n")) << node.Received().toStdString();
  node.Send(source_peers::DXLine("W3LPL", "14025.0", "JA1XYZ", "cq test"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail(4000);
}

// A station no entity places (maritime mobile) has "?" for its entity and its
// continent alike; one that is placed takes the continent of its location.
TEST_F(ClusterRunTest, ANewEntryHasTheContinentOfItsLocationOrAQuestionMark) {
  NodeDouble node;
  aimClusterAt(node);
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());
  const struct {
    const char* call;
    const char* prefix;
    const char* entity;
    const char* continent;
  } cases[] = {{"G4MM/MM", "?", "0", "?"}, {"VK2DEF", "VK", "150", "OC"}, {"JA1XYZ", "JA", "339", "AS"}};
  double freq = 14025.0;
  for (const auto& c : cases) node.Send(source_peers::DXLine("W3LPL", QByteArray::number(freq += 5, 'f', 1).constData(), c.call, "cq"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 3; }, 15000)) << logTail(4000);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = ?"), {QLatin1String(c.call)}));
    EXPECT_EQ(rs.Value(QStringLiteral("DXCCPrefix")).toString(), QLatin1String(c.prefix));
    EXPECT_EQ(rs.Value(QStringLiteral("DXCCID")).toString(), QLatin1String(c.entity));
    EXPECT_EQ(rs.Value(QStringLiteral("Cont")).toString(), QLatin1String(c.continent));
  }
  stop();
}

// The pre-filter's entity and location filters in the running program: they
// look the stations up in the real entity database, and its window lists the
// entities to choose from.
TEST_F(ClusterRunTest, ThePrefilterDropsSpotsOfChosenEntitiesAndLocationsBeforeTheyAreQueued) {
  NodeDouble node;
  aimClusterAt(node);
  setting("PrefilterSection", "PrefilterEnable", QStringLiteral("1"));
  setting("PrefilterSection", "PrefilterDXCC2", QStringLiteral("JA"));
  setting("PrefilterSection", "PrefilterCont5", QStringLiteral("1"));  // Europe
  ASSERT_TRUE(start());
  QWidget* prefilter = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("PrefilterUI")) prefilter = w;
  ASSERT_NE(prefilter, nullptr);
  auto* selector = prefilter->findChild<QComboBox*>(QStringLiteral("PrefilterDXCCSelector(0)"));
  ASSERT_NE(selector, nullptr);
  EXPECT_GE(selector->findText(QStringLiteral("JA")), 1);
  EXPECT_GE(selector->findText(QStringLiteral("VK")), 1);
  EXPECT_GT(selector->count(), 300);
  ASSERT_TRUE(loggedIn());
  node.Send(source_peers::DXLine("W3LPL", "14025.0", "JA1XYZ", "cq test"));  // the chosen entity
  node.Send(source_peers::DXLine("W3LPL", "14030.0", "DL1ABC", "tnx qso"));  // in Europe
  node.Send(source_peers::DXLine("W3LPL", "14035.0", "F5XYZ", "cq"));        // in Europe
  node.Send(source_peers::DXLine("W3LPL", "14040.0", "VK2DEF", "up 1"));     // neither
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() >= 1; }, 15000)) << logTail(4000);
  QTest::qWait(300);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  EXPECT_EQ(entries(), 1);
  EXPECT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'VK2DEF'")));
  EXPECT_FALSE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  EXPECT_FALSE(rs.FindFirst(QStringLiteral("Callsign = 'DL1ABC'")));
  stop();
}

// The IRC source in the running program: ngircd on loopback, a spotting robot
// on the channel, the robot's spots in the spot database, and the operator's
// own spot going to the robot.
TEST_F(ClusterRunTest, RobotSpotsFromTheIRCChannelBecomeEntriesAndOutgoingSpotsGoToTheRobot) {
  ASSERT_TRUE(ircServerUp());
  setting("Cluster", "ClusterOutgoingSpots", QStringLiteral("5"));
  ASSERT_TRUE(start());
  SecretStore::WaitForPending();  // the start's move of the plain password into the secret store
  EXPECT_NE(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("IRCPassword"), {}),
            QLatin1String(IRCServer::kPassword));
  IRCClient robot(QStringLiteral("DXS"));
  ASSERT_TRUE(robotSeesTheJoin(robot));
  robot.Send("PRIVMSG #CQDX :DX, <W3LPL 14025.0 JA1XYZ cq test " + hhmm());
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail();
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  EXPECT_EQ(rs.Value(QStringLiteral("Network")).toString(), QStringLiteral("CQDX"));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCPrefix")).toString(), QStringLiteral("JA"));
  EXPECT_EQ(rs.Value(QStringLiteral("Band")).toString(), QStringLiteral("20M"));
  SpotDatabaseModule::SpotClusterServer(QStringLiteral("VK2DEF"), QStringLiteral("14030"), QStringLiteral("CW"), {}, QStringLiteral("tnx"));
  EXPECT_TRUE(robot.WaitFor("PRIVMSG DXS :\x01" "DX 14030.0 VK2DEF CW tnx\x01"));
  stop();
}

// On a network without nick registration: the operator pins the robot to
// its host, and a user who takes its nick from another host, or any nick
// that is no robot, has no spots recorded.
TEST_F(ClusterRunTest, ARobotNickTakenFromAnotherHostHasNoSpotsRecorded) {
  ASSERT_TRUE(ircServerUp());
  setting("Cluster", "IRCSpotRobots", QStringLiteral("DXS!*@127.0.0.1"));
  ASSERT_TRUE(start());
  auto robot = std::make_unique<IRCClient>(QStringLiteral("DXS"));
  ASSERT_TRUE(robotSeesTheJoin(*robot));
  const auto shown = [&](const char* text) { return program_->IRC().Pane().Text().contains(QLatin1String(text)); };

  const QHostAddress elsewhere(QStringLiteral("127.0.0.2"));
  IRCClient other(QStringLiteral("DXC"), elsewhere);
  ASSERT_TRUE(other.LogIn(server_->Port()));
  other.Send("PRIVMSG #CQDX :DX, <W3LPL 14025.0 VK2DEF not a robot " + hhmm());
  robot->Send("PRIVMSG #CQDX :DX, <W3LPL 14025.0 JA1XYZ from the robot " + hhmm());
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1 && shown("not a robot"); }, 15000))
      << entries() << program_->IRC().Pane().Text().toStdString();
  robot->Quit();
  robot.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("DXS has quit"); }, 10000));
  IRCClient impostor(QStringLiteral("DXS"), elsewhere);
  ASSERT_TRUE(impostor.LogIn(server_->Port()));
  impostor.Send("PRIVMSG #CQDX :DX, <W3LPL 14025.0 ZL1ABC from the impostor " + hhmm());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("from the impostor"); }, 15000));
  QTest::qWait(300);
  EXPECT_EQ(entries(), 1);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  EXPECT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  stop();
}

// A node's WWV announcement in the running program: shown in the main window's
// propagation panel, kept in the settings for the next start, and in the solar
// history file written at shutdown; an implausible one changes nothing.
TEST_F(ClusterRunTest, ANodesWWVAnnouncementReachesThePanelAndTheSolarHistory) {
  {
    NodeDouble node;
    aimClusterAt(node);
    ASSERT_TRUE(start());
    ASSERT_TRUE(loggedIn());
    auto* sfi = qobject_cast<QLineEdit*>(window()->control(QStringLiteral("SFI")));
    auto* frame = qobject_cast<QGroupBox*>(window()->control(QStringLiteral("PropFrame")));
    ASSERT_TRUE(sfi && frame);
    node.Send("WWV de Q5WX <18>:   SFI=60, A=10, K=2, quiet\a\a\r\n");  // passes the node test only
    node.Send("WWV de Q5WX <18>:   SFI=152, A=10, K=2, No Storms -> No Storms\a\a\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sfi->text() == QStringLiteral("152"); }, 10000));
    EXPECT_TRUE(frame->title().startsWith(QStringLiteral("WWV "))) << frame->title().toStdString();
    EXPECT_EQ(qobject_cast<QLineEdit*>(window()->control(QStringLiteral("A")))->text(), QStringLiteral("10"));
    program_->Terminate();
    QFile history(home_->programFolder() + QStringLiteral("/SolarHistory.txt"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QByteArray text = history.readAll();
    EXPECT_TRUE(text.contains(", 152 , 152 , 152 , 10 , 10 , 10 , 2 , 2 , 2 ,")) << text.toStdString();
    EXPECT_FALSE(text.contains(" 60 "));
  }
  // The next start shows the stored report before any node speaks.
  ASSERT_TRUE(start());
  EXPECT_EQ(qobject_cast<QLineEdit*>(window()->control(QStringLiteral("SFI")))->text(), QStringLiteral("152"));
  stop();
}

// A burst of 5,000 spot lines at once, five times what the spot queue holds:
// the source reads only while the queue has room and TCP holds the node back
// meanwhile, so every spot becomes an entry.
TEST_F(ClusterRunTest, ANodesBurstOfFiveThousandSpotsIsRecordedWhole) {
  NodeDouble node;
  aimClusterAt(node);
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());
  QByteArray burst;
  for (int i = 0; i < kBurst; ++i) burst += source_peers::DXLine("W3LPL", "14025.0", source_peers::BurstCall(i).constData(), "cq");
  node.Send(burst);
  expectWholeBurst();
  stop();
}

// A robot flooding the channel with 5,000 spot lines through ngircd.
TEST_F(ClusterRunTest, ARobotsFloodOfFiveThousandSpotsThroughTheIRCServerIsRecordedWhole) {
  ASSERT_TRUE(ircServerUp());
  ASSERT_TRUE(start());
  IRCClient robot(QStringLiteral("DXS"));
  ASSERT_TRUE(robotSeesTheJoin(robot));
  QByteArrayList lines;
  for (int i = 0; i < kBurst; ++i) lines << "PRIVMSG #CQDX :DX, <W3LPL 14025.0 " + source_peers::BurstCall(i) + " cq " + hhmm();
  robot.Send(lines.join("\r\n"));
  expectWholeBurst();
  stop();
}

// Each field of a node's spot line is stored as its tokens place it: the
// notes without the blanks a node pads them with, a callsign longer than the
// node's column with its notes. A line whose time is garbled is recorded at
// the current time and loses none of its notes or grid; it is told once for
// the node, and later ones are counted.
TEST_F(ClusterRunTest, ASpotLinesFieldsAreStoredWhereItsTokensPlaceThem) {
  NodeDouble node;
  aimClusterAt(node);
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());
  const QByteArray now = hhmm() + "Z";
  const struct {
    const char* call;  // as stored
    QByteArray line;
    const char* notes;
    const char* spotterGrid;
  } cases[] = {
      {"JA1BAD", source_peers::DXLineAt("W3LPL", "14025.0", "JA1BAD", "bad time", "12a4Z"), "bad time", ""},
      {"JA2BAD", source_peers::DXLineAt("W3LPL", "14026.0", "JA2BAD", "cq up 2", "1;34Z", "FN42"), "cq up 2", "FN42"},
      {"JA3BAD", source_peers::DXLineAt("W3LPL", "14027.0", "JA3BAD", "no time at all", ""), "no time at all", ""},
      {"JA1ABCDEFGHIJ", source_peers::DXLineAt("W3LPL", "14028.0", "JA1ABCDEFGHIJKLMN", " tnx qso", now), "tnx qso", ""},
      {"JA4PAD", source_peers::DXLineAt("W3LPL", "14029.0", "JA4PAD", "a note of 26 characters ok      x ", now),
       "a note of 26 characters ok", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const qint64 before = entries();
    node.Send(c.line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == before + 1; }, 15000)) << logTail(4000);
    Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
    ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = '%1'").arg(QLatin1String(c.call))));
    EXPECT_EQ(rs.Value(QStringLiteral("Notes")).toString(), QLatin1String(c.notes));
    EXPECT_EQ(rs.Value(QStringLiteral("OriginGrid")).toString(), QLatin1String(c.spotterGrid));
    EXPECT_EQ(rs.Value(QStringLiteral("Frequency")).toString().isEmpty(), false);
  }
  const QString log = home_->readLog();
  EXPECT_EQ(log.count(QStringLiteral("a spot line from TESTNODE has no spot time")), 1) << log.toStdString();
  stop();
}

// A note with characters beyond the 16-bit range, from the node through the
// stored entry to the web page: nothing of it is lost, and the page's row
// keeps its columns where the header line has them.
TEST_F(ClusterRunTest, ANoteWithEmojiIsStoredWholeAndKeepsThePagesColumns) {
  NodeDouble node;
  aimClusterAt(node);
  const quint16 port = web_testing::FreePort();
  setting("WebServer", "WebServerEnable", QStringLiteral("1"));
  setting("WebServer", "WebServerPort", QString::number(port));
  ASSERT_TRUE(start());
  ASSERT_TRUE(loggedIn());
  // As long as the field, in characters, with two beyond the 16-bit range: 32 UTF-16 units.
  const QString note = QStringLiteral("emoji \U0001F4E1\U0001F600 ok and then some more");
  ASSERT_EQ(Characters::Count(note), 30);
  node.Send("DX de W3LPL:     14025.0  JA1XYZ       " + note.toUtf8() + " " + hhmm() + "Z\a\a\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail(4000);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  EXPECT_EQ(rs.Value(QStringLiteral("Notes")).toString().trimmed(), note);

  ASSERT_TRUE(QTest::qWaitFor([] { return shownCalls().contains(QStringLiteral("JA1XYZ")); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 5000));
  const QString page = QString::fromUtf8(web_testing::Get(port, "/spots"));
  QString header, row;
  for (const QString& line : page.split(QStringLiteral("\r\n"))) {
    if (line.contains(QStringLiteral("DXCC Entity"))) header = line;
    if (line.contains(QStringLiteral("JA1XYZ"))) row = line.mid(line.indexOf(QLatin1Char('>')) + 1);
  }
  ASSERT_FALSE(header.isEmpty() || row.isEmpty()) << page.toStdString();
  // Columns as the characters before each, as a monospaced font lines them up.
  const auto column = [](const QString& line, const QString& text) {
    const qsizetype at = line.indexOf(text);
    return at < 0 ? -1 : Characters::Count(QStringView(line).left(at));
  };
  EXPECT_EQ(column(row, note), column(header, QStringLiteral("Notes")));
  EXPECT_EQ(column(row, QStringLiteral("Japan")), column(header, QStringLiteral("DXCC Entity")));
  EXPECT_EQ(column(row, QStringLiteral("TESTNODE")), column(header, QStringLiteral("Network")));
  stop();
}

// Control characters in a robot's spot (a NUL among them) reach no stored
// field: each is a blank, and the rest of the notes is kept. ngircd refuses
// a line holding a NUL, so a server of the test's own passes it on.
TEST_F(ClusterRunTest, ControlCharactersInARobotsSpotReachNoStoredField) {
  QTcpServer raw;
  ASSERT_TRUE(source_peers::AimIRCAtRaw(raw));
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw.hasPendingConnections(); }, 15000));
  QTcpSocket* peer = raw.nextPendingConnection();
  peer->write(":srv 001 K1ABC :Welcome\r\n:K1ABC!~K1ABC@127.0.0.1 JOIN :#CQDX\r\n"
              ":DXS!~DXS@127.0.0.1 PRIVMSG #CQDX :DX, <W3LPL 14025.0 JA1XYZ cq" + QByteArray(1, '\0') +
              "test\x7f up\t5 " + hhmm() + "\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail();
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  EXPECT_EQ(rs.Value(QStringLiteral("Notes")).toString(), QStringLiteral("cq test  up 5"));
  stop();
}

// With IRC enabled the start opens its window, which shows the channel; a
// robot's spot becomes an entry and is not shown there. A double-click on a
// robot's line names its nick for private messages and leaves no word of the
// line selected, nor on the clipboard.
TEST_F(ClusterRunTest, TheStartOpensTheIRCWindowAndADoubleClickNamesALinesNickWithoutSelectingIt) {
  ASSERT_TRUE(ircServerUp());
  ASSERT_TRUE(start());
  IRCUI& irc = program_->Clusters().Windows().IRCWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&irc));
  IRCClient robot(QStringLiteral("DXS"));
  ASSERT_TRUE(robotSeesTheJoin(robot));
  robot.Send("PRIVMSG #CQDX :DX, <W3LPL 14025.0 JA1XYZ cq " + hhmm());
  robot.Send("PRIVMSG #CQDX :greetings from the robot");
  ASSERT_TRUE(QTest::qWaitFor([&] { return irc.Display()->toPlainText().contains(QLatin1String("greetings")); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail();
  EXPECT_FALSE(irc.Display()->toPlainText().contains(QLatin1String("JA1XYZ"))) << irc.Display()->toPlainText().toStdString();
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  irc.PrivateDest()->clear();
  ASSERT_TRUE(source_peers::DoubleClickLine(irc.Display(), QStringLiteral("greetings")));
  EXPECT_EQ(irc.PrivateDest()->text(), QStringLiteral("DXS"));
  EXPECT_FALSE(irc.Display()->textCursor().hasSelection()) << irc.Display()->textCursor().selectedText().toStdString();
  QTest::mouseRelease(irc.Display()->viewport(), Qt::LeftButton);  // the double-click's own release
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  stop();
}
