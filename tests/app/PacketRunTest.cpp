// The packet source in the running program, against a TNC double on a socat
// pty pair: the clock's automatic connection goes through the TNC's command
// mode to the node, whose DX and WWV lines become entries and solar data; a
// lost link turns the lamp red and the next tick connects again.
#include "ProgramRun.h"
#include "SourcePeers.h"

#include "common/MainWindowView.h"
#include "common/UTC.h"
#include "mainwindow/ui/MainWindow.h"
#include "intake/SpotQueue.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/SecretStore.h"
#include "sources/TNCPortSettings.h"
#include "spotdb/SpotDatabaseStore.h"

#include "app/HarnwickClusters.h"
#include "common/SecretSetting.h"
#include "intake/OutgoingSpots.h"
#include "sources/ClusterSource.h"
#include "sources/ClusterSources.h"
#include "sources/PacketSource.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/PacketUI.h"
#include "app/HarnwickSuiteLink.h"
#include "suitelink/Suite.h"

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QDir>
#include <QSerialPortInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 65280;

class PacketRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(tnc_.Ready());
    ASSERT_TRUE(source_peers::AimPacketAt(tnc_, home_->programFolder()));
  }

  static qint64 entries() {
    SpotDatabaseModule::SpotRecordset().Requery();
    return SpotDatabaseModule::SpotRecordset().RecordCount();
  }

  static QByteArray hhmm() {
    const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
    return QString::asprintf("%02d%02dZ", now.hour, now.minute).toLatin1();
  }

  // The clock's automatic connection made through the TNC to the node.
  ::testing::AssertionResult linked() { return source_peers::ConnectsOnFirstTick(*program_, source_peers::kPacketLamp); }
  // Started with a telnet node's window beside the packet window, each linked to its node.
  ::testing::AssertionResult startedBesideNode(const NodeDouble& node) {
    source_peers::AimClusterAt(node);
    if (::testing::AssertionResult started = start(); !started) return started;
    if (::testing::AssertionResult up = linked(); !up) return up;
    if (QTest::qWaitFor([&] { return source_peers::LampConnected(*program_, source_peers::kNodeLamp); }, 15000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the node's lamp never showed it connected";
  }

  TNCDouble tnc_;
};

}  // namespace

TEST_F(PacketRunTest, TheNodesLinesThroughTheTNCBecomeEntriesAndSolarDataAndALostLinkIsMadeAgain) {
  ASSERT_TRUE(start());
  // The packet window exists and the configuration names the serial port library.
  QWidget* packetWindow = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("PacketUI")) packetWindow = w;
  ASSERT_NE(packetWindow, nullptr);
  EXPECT_TRUE(packetWindow->isVisible());
  QLabel* version = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* label = w->findChild<QLabel*>(QStringLiteral("ScommVersionLabel"))) version = label;
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->text().startsWith(QStringLiteral("6."))) << version->text().toStdString();

  ASSERT_TRUE(linked());  // the clock offers the automatic connection
  ASSERT_TRUE(tnc_.Connected()) << tnc_.Received().toStdString();

  tnc_.Send("DX de W3LPL:     14025.0  JA1XYZ       cq up 2                        " + hhmm() + "\a\a\r");
  tnc_.Send("WWV de Q5WX <18>:   SFI=152, A=10, K=2, No Storms -> No Storms\a\a\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail(4000);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'JA1XYZ'")));
  // A spot from the packet cluster carries the node's callsign as its network.
  EXPECT_EQ(rs.Value(QStringLiteral("Network")).toString(), QString::fromLatin1(TNCDouble::kNode));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCCountry")).toString(), QStringLiteral("Japan"));
  EXPECT_EQ(rs.Value(QStringLiteral("Band")).toString(), QStringLiteral("20M"));
  EXPECT_EQ(rs.Value(QStringLiteral("Mode")).toString(), QStringLiteral("CW"));
  auto* sfi = qobject_cast<QLineEdit*>(window()->control(QStringLiteral("SFI")));
  ASSERT_NE(sfi, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sfi->text() == QStringLiteral("152"); }, 10000));

  // The radio link fades: the TNC says so, the lamp goes red, the next tick connects again.
  tnc_.Drop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window()->lampColour(4) == kRed; }, 10000));
  program_->ClockTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.ConnectRequests() == 2 && tnc_.Connected(); }, 10000));
  stop();
}

// A row of a node's SH/DX listing is read as a telnet node's is: its notes
// run from the fifth word to the one before the spotter, so a split in its
// last words ("up 2") is taken whole.
TEST_F(PacketRunTest, AListingRowsNotesAreReadUpToTheSpotter) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(linked());
  const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QByteArray date = QString::asprintf("%d-%s-%d", now.day, months[now.month - 1], now.year).toLatin1();
  tnc_.Send("14025.0  VK3ABC      " + date + " " + hhmm() + "  cq up 2            <K1ZZ>\r");
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == 1; }, 15000)) << logTail(4000);
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = 'VK3ABC'")));
  EXPECT_EQ(rs.Value(QStringLiteral("Notes")).toString(), QStringLiteral("cq up 2"));
  EXPECT_EQ(rs.Value(QStringLiteral("QSX")).toString(), QStringLiteral("14027"));
  EXPECT_EQ(rs.Value(QStringLiteral("Source")).toString(), QStringLiteral("K1ZZ"));
  stop();
}

// The operator's own commands reach the node as their codes say: the initial
// command's <enter> and a macro's <enter> each start the node's next
// command, and Esc is typed as ESC. A sibling's spot is outside input: its control characters go, so
// its Ctrl-C cannot put the TNC into command mode. The packet cluster, stored
// as the outgoing-spot source, tells the siblings that spots can go out.
TEST_F(PacketRunTest, TheOperatorsCommandsReachTheNodeAsTheirCodesSayAndASiblingsSpotCannotCommandTheTNC) {
  setting("General", "Callsign", QString::fromLatin1(TNCDouble::kOperator));  // the node's greeting names the operator
  setting("General", "InitialClusterCommand4", QStringLiteral("sh/dx <mycall><enter>set/x"));
  setting("General", "InitialClusterCommandEnable4", QStringLiteral("1"));
  setting("Macros", "Content0", QStringLiteral("sh/wwv<enter>sh/ann"));
  setting("Cluster", "ClusterOutgoingSpots", QStringLiteral("4"));
  ASSERT_TRUE(start());
  EXPECT_EQ(program_->SuiteLink().Suite().server().item(QStringLiteral("ClusterSpotsEnabled")), QStringLiteral("1"));
  ASSERT_TRUE(linked());
  const auto nodeGot = [&](const QByteArrayList& lines) {
    return QTest::qWaitFor([&] {
      for (const QByteArray& l : lines)
        if (!tnc_.NodeLines().contains(l)) return false;
      return true;
    }, 5000);
  };
  EXPECT_TRUE(nodeGot({"sh/dx Q1OP", "set/x"})) << tnc_.Received().toStdString();

  tnc_.ClearReceived();
  QTest::keyClick(program_->Clusters().Packet().Window().Keyboard(), Qt::Key_F5);
  ASSERT_TRUE(tnc_.WaitForReceived("sh/ann\r"));
  EXPECT_EQ(tnc_.Received(), QByteArray("sh/wwv\rsh/ann\r"));
  // The echo shows the two commands as the node takes them, a line each.
  const QStringList shown = program_->Clusters().Packet().Window().Display()->toPlainText().split(u'\n');
  EXPECT_TRUE(shown.contains(QStringLiteral("sh/wwv")) && shown.contains(QStringLiteral("sh/ann")))
      << shown.join(u'|').toStdString();

  // Esc goes into the typed line as the character ESC, for the node or the TNC to take.
  tnc_.ClearReceived();
  QPlainTextEdit* keyboard = program_->Clusters().Packet().Window().Keyboard();
  QTest::keyClicks(keyboard, QStringLiteral("ab"));
  QTest::keyClick(keyboard, Qt::Key_Escape);
  QTest::keyClicks(keyboard, QStringLiteral("cd"));
  QTest::keyClick(keyboard, Qt::Key_Return);
  ASSERT_TRUE(tnc_.WaitForReceived("cd\r"));
  EXPECT_EQ(tnc_.Received(), QByteArray("ab\x1b" "cd\r"));

  tnc_.ClearReceived();
  SpotDatabaseModule::SpotClusterServer(QStringLiteral("VK2DEF"), QStringLiteral("14030"), QStringLiteral("CW"), {},
                                        QStringLiteral("tnx\r\x03" "D"));
  ASSERT_TRUE(tnc_.WaitForReceived("\r"));
  EXPECT_EQ(tnc_.Received(), QByteArray("DX 14030.0 VK2DEF CW tnxD\r"));
  EXPECT_TRUE(tnc_.Connected());
  EXPECT_TRUE(nodeGot({"DX 14030.0 VK2DEF CW tnxD"}));
  stop();
}

// The PacketCluster frame holds the window's caption, which names the source
// on the main window's lamp, and the node's user name and password; the
// password is kept in the secret store, never in the settings file.
TEST_F(PacketRunTest, ThePacketFramesCaptionUserNameAndPasswordAreStoredAndThePasswordKeptSecret) {
  setting("Cluster", "PacketCaption", QStringLiteral("GB7 node"));
  setting("Cluster", "PacketUsername", QStringLiteral("Q1OP"));
  setting("Cluster", "PacketPassword", QStringLiteral("Pkt-Secret-5"));  // plain, as an older version kept it
  ASSERT_TRUE(start());
  auto* caption = configControl<QLineEdit>(QStringLiteral("PacketCaption"));
  auto* user = configControl<QLineEdit>(QStringLiteral("PacketUserName"));
  auto* password = configControl<QLineEdit>(QStringLiteral("PacketPassword"));
  ASSERT_TRUE(caption && user && password);
  EXPECT_EQ(caption->text(), QStringLiteral("GB7 node"));
  EXPECT_EQ(user->text(), QStringLiteral("Q1OP"));
  EXPECT_EQ(password->text(), QStringLiteral("Pkt-Secret-5"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  const auto stored = [](const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QLatin1String(key), {});
  };
  SecretStore::WaitForPending();  // the start's move of the plain password into the secret store
  EXPECT_EQ(stored("PacketPassword"), Common::kSecretStoreMarker);
  EXPECT_EQ(Common::GetSecretSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("PacketPassword")).value,
            QStringLiteral("Pkt-Secret-5"));
  EXPECT_EQ(window()->control(QStringLiteral("LED(4)"))->toolTip(),
            QStringLiteral("GB7 node connection status; click to activate its window"));

  // Typed changes are stored; a double-click fills in the operator's callsign.
  QTest::keyClicks(caption, QStringLiteral(" 2"));
  EXPECT_EQ(stored("PacketCaption"), QStringLiteral("GB7 node 2"));
  user->clear();
  QTest::keyClicks(user, QStringLiteral("k1abc"));
  EXPECT_EQ(stored("PacketUsername"), QStringLiteral("k1abc"));
  QTest::mouseDClick(password, Qt::LeftButton);
  EXPECT_EQ(password->text(), QStringLiteral("K1ABC"));
  SecretStore::WaitForPending();
  EXPECT_EQ(Common::GetSecretSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("PacketPassword")).value,
            QStringLiteral("K1ABC"));
  stop();
  QFile ini(settingsFile());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_FALSE(ini.readAll().contains("Pkt-Secret-5"));
}

// A node that asks for the login over the air: the PacketCluster frame's
// user name answers "login:", its password, kept in the secret store,
// answers "password:", each as the node's own line; the node then greets the
// operator and the initial command follows. The password is in no pane and
// no log line, debug logging on.
TEST_F(PacketRunTest, TheNodesLoginAndPasswordPromptsAreAnsweredWithTheFramesUserNameAndPassword) {
  tnc_.askLogin = true;
  setting("General", "Callsign", QString::fromLatin1(TNCDouble::kOperator));
  setting("General", "DiagMode", QStringLiteral("1"));
  setting("General", "InitialClusterCommand4", QStringLiteral("sh/dx"));
  setting("General", "InitialClusterCommandEnable4", QStringLiteral("1"));
  setting("Cluster", "PacketUsername", QString::fromLatin1(TNCDouble::kOperator));
  setting("Cluster", "PacketPassword", QStringLiteral("Pkt-Secret-5"));  // plain: moved to the secret store
  ASSERT_TRUE(start());
  SecretStore::WaitForPending();
  ASSERT_TRUE(linked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.NodeLines().contains("sh/dx"); }, 10000))
      << tnc_.Received().toStdString() << logTail();
  EXPECT_EQ(tnc_.User(), QByteArray(TNCDouble::kOperator));
  EXPECT_EQ(tnc_.Password(), QByteArray("Pkt-Secret-5"));
  EXPECT_EQ(tnc_.NodeLines().count(QByteArray(TNCDouble::kOperator)), 1);
  EXPECT_TRUE(program_->Clusters().Packet().Source().ClusterReady());
  stop();
  EXPECT_FALSE(home_->readLog().contains(QStringLiteral("Pkt-Secret-5")));
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("answering the node's password prompt")));
}

// Without a user name in the frame a prompting node gets no answer, as the
// telnet login sends nothing then.
TEST_F(PacketRunTest, WithoutAUserNameTheNodesLoginPromptGetsNoAnswer) {
  tnc_.askLogin = true;
  setting("Cluster", "PacketPassword", QStringLiteral("Pkt-Secret-5"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(linked());
  QTest::qWait(500);
  EXPECT_TRUE(tnc_.User().isEmpty());
  EXPECT_EQ(tnc_.NodeLines().join(), QByteArray()) << tnc_.NodeLines().join('|').toStdString();
  stop();
}

namespace {

void choose(QComboBox* box, const QString& entry) {
  const int p = box->findText(entry);
  ASSERT_GE(p, 0) << entry.toStdString();
  box->setCurrentIndex(p);
  Q_EMIT box->activated(p);
}

}  // namespace

// Enabling the packet source with no serial port chosen says so once, also
// when the clock's connection comes while that box waits, and leaves the
// source off with nothing sent; once a port is chosen, enabling it connects
// through the TNC at once.
TEST_F(PacketRunTest, EnablingWithoutAPortSaysSoOnceAndOnceAPortIsChosenEnablingConnects) {
  TNCPortSettings::Save(QStringLiteral("Harnwick"), QStringLiteral("TNCPort"), 0);
  setting("Cluster", "PacketEnabled", QStringLiteral("0"));
  ASSERT_TRUE(start());
  catchMessages();
  Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
    messages_ << text;
    if (messages_.size() == 1) program_->ClockTimer_Timer();  // the clock's second passes while the box waits
    return Common::MessageAnswer::OK;
  });
  auto* enabled = configControl<QCheckBox>(QStringLiteral("PacketEnabled"));
  auto* ports = configControl<QComboBox>(QStringLiteral("TNCCombo(0)"));
  ASSERT_TRUE(enabled && ports);
  enabled->click();
  EXPECT_EQ(messages_, QStringList{QStringLiteral("No TNC serial port selected")});
  EXPECT_FALSE(enabled->isChecked());
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("PacketEnabled"), {}),
            QStringLiteral("0"));
  PacketSource& packet = program_->Clusters().Packet().Source();
  EXPECT_NE(packet.ConnectionStateName(), QStringLiteral("Connecting"));

  choose(ports, QStringLiteral("COM3"));
  enabled->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.Connected(); }, 10000)) << tnc_.Received().toStdString() << logTail();
  EXPECT_EQ(tnc_.ConnectRequests(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return source_peers::LampConnected(*program_, source_peers::kPacketLamp); }, 10000));
  EXPECT_EQ(messages_.size(), 1) << messages_.join(u'|').toStdString();
  stop();
}

TEST_F(PacketRunTest, TheTNCTabChangesThePacketSourcesOpenPortAndTheModelListHoldsTheShippedModels) {
  ASSERT_TRUE(start());
  TNCComm& port = program_->Clusters().Packet().Source().Port();
  ASSERT_TRUE(port.PortOpened());
  EXPECT_EQ(port.OpenSpeed(), 9600);

  // One port: the speed chosen in the window is the open port's at once, and stored.
  auto* speed = configControl<QComboBox>(QStringLiteral("TNCCombo(1)"));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->currentText(), QStringLiteral("9600"));
  choose(speed, QStringLiteral("38400"));
  EXPECT_TRUE(port.PortOpened());
  EXPECT_EQ(port.OpenSpeed(), 38400);
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("TNC"), QStringLiteral("TNCSpeed"), {}),
            QStringLiteral("8"));
  // The port selector names the stored port and lists the system's own ports.
  auto* ports = configControl<QComboBox>(QStringLiteral("TNCCombo(0)"));
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(ports->currentText(), QStringLiteral("COM3"));
  // After the empty entry, the machine's own ports by their names, then the numbered ones.
  const QList<QSerialPortInfo> machine = QSerialPortInfo::availablePorts();
  EXPECT_EQ(ports->itemText(0), QString());
  for (int k = 0; k < machine.size(); ++k) {
    EXPECT_TRUE(ports->itemText(k + 1).startsWith(machine[k].portName())) << ports->itemText(k + 1).toStdString();
    EXPECT_EQ(ports->itemData(k + 1).toString(), machine[k].systemLocation());
  }
  EXPECT_EQ(ports->itemText(int(machine.size()) + 1), QStringLiteral("COM1"));
  EXPECT_EQ(ports->itemText(ports->count() - 1), QStringLiteral("COM64"));

  // The models shipped with the program are listed beside the operator's own, the stored one chosen.
  auto* models = configControl<QComboBox>(QStringLiteral("TNCModel"));
  ASSERT_NE(models, nullptr);
  QStringList listed;
  for (int i = 0; i < models->count(); ++i) listed << models->itemText(i);
  for (const char* shipped : {"TAPR TNC-2", "Kantronics KPC-3", "Timewave PK-232", "Kenwood TNC"})
    EXPECT_TRUE(listed.contains(QLatin1String(shipped))) << listed.join(u'|').toStdString();
  EXPECT_EQ(models->currentText(), QStringLiteral("Double"));
  choose(models, QStringLiteral("TAPR TNC-2"));
  TNCModule& module = program_->Clusters().Packet().Source().Models();
  EXPECT_EQ(module.Model(), QStringLiteral("TAPR TNC-2"));
  EXPECT_EQ(module.TNCCommand(TNCModel::kPacketConnectMsg), QStringLiteral("*** CONNECTED TO"));
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("TNC"), QStringLiteral("Model"), {}),
            QStringLiteral("TAPR TNC-2"));

  // The PacketCluster frame holds the source's options: its Spot option is
  // open while it is enabled, and clearing Enable closes the port and gives up the spots.
  auto* spot = configControl<QRadioButton>(QStringLiteral("OutgoingSpots(4)"));
  ASSERT_NE(spot, nullptr);
  EXPECT_TRUE(spot->isEnabled());
  spot->click();
  auto outgoing = [] {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("ClusterOutgoingSpots"), {});
  };
  EXPECT_EQ(outgoing(), QStringLiteral("4"));
  auto* enabled = configControl<QCheckBox>(QStringLiteral("PacketEnabled"));
  ASSERT_NE(enabled, nullptr);
  EXPECT_TRUE(enabled->isChecked());
  enabled->click();
  EXPECT_FALSE(port.PortOpened());
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("PacketEnabled"), {}),
            QStringLiteral("0"));
  EXPECT_FALSE(spot->isEnabled());
  EXPECT_FALSE(spot->isChecked());
  EXPECT_EQ(outgoing(), QStringLiteral("-1"));
  stop();
}

// A device gone for hours, each attempt a minute apart: the window tells the
// attempts the log tells, those after a quiet hour among them, so both show
// that the port is still being tried.
TEST_F(PacketRunTest, ALostDevicesAttemptsAreToldInTheWindowAsInTheLog) {
  ASSERT_TRUE(start());
  PacketSource& packet = program_->Clusters().Packet().Source();
  ASSERT_TRUE(linked()) << tnc_.Received().toStdString();
  tnc_.Unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window()->lampColour(4) == kRed; }, 10000));
  const qint64 start = QDateTime::currentMSecsSinceEpoch();
  qint64 minute = 0;
  UTC::SetClock([&] { return UTC::ReadingOf(start + minute * 60000); });
  struct RealClock {
    ~RealClock() { UTC::SetClock({}); }
  } realClock;
  program_->ClockTimer_Timer();  // the first attempt, as the clock's second makes it
  for (minute = 1; minute < 300; ++minute) packet.ConnectTimer_Timer();
  const auto counts = [](const QString& text, const QString& pattern) {
    QStringList found;
    for (const QRegularExpressionMatch& m : QRegularExpression(pattern).globalMatch(text)) found << m.captured(1);
    return found;
  };
  const QStringList logged = counts(home_->readLog(), QStringLiteral("; (\\d+) attempts to open it again have failed"));
  const QStringList shown = counts(packet.Pane().Text(), QStringLiteral("still cannot be opened; (\\d+) attempts have failed"));
  EXPECT_EQ(shown, logged);
  EXPECT_GT(logged.size(), 3) << logged.join(u' ').toStdString();  // beyond the 10th and 100th: the quiet hours'
}

// A device that has gone: the first of the minute's attempts says in the
// window why the port does not open; the window and the error log have the
// loss once and the failed attempts counted (the 1st, 10th, 100th, 1000th),
// not a line a minute, so a device gone for days leaves both small.
TEST_F(PacketRunTest, ALostSerialDeviceIsShownWithItsReasonLoggedOnceThenCountedAndConnectsOnceItIsBack) {
  ASSERT_TRUE(start());
  PacketSource& packet = program_->Clusters().Packet().Source();
  ASSERT_TRUE(linked()) << tnc_.Received().toStdString();

  Common::SetDebug(true);  // the loss's debug lines too name no stale cause
  tnc_.Unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window()->lampColour(4) == kRed; }, 10000));
  Common::SetDebug(false);
  EXPECT_FALSE(packet.Port().PortOpened());
  EXPECT_EQ(packet.ConnectionStateName(), QStringLiteral("Disconnected"));
  EXPECT_TRUE(packet.Pane().Text().contains(QStringLiteral("the TNC serial port was lost"))) << packet.Pane().Text().toStdString();
  // The port's own error, not whatever the system said last.
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("serial port lost: ") + tnc_.ProgramEnd() +
                                        QStringLiteral(": the device hung up or could not be read")))
      << logTail();
  // While the device is missing each attempt fails quietly: no message box, a line with the reason in the pane.
  program_->ClockTimer_Timer();
  EXPECT_FALSE(packet.Port().PortOpened());
  EXPECT_TRUE(packet.Pane().Text().contains(
      QStringLiteral("the TNC serial port cannot be opened (No such file or directory); trying again in a minute")))
      << packet.Pane().Text().right(500).toStdString();
  constexpr int kMinutes = 1000;  // the connect timer's retries of some 17 hours
  for (int i = 1; i < kMinutes; ++i) packet.ConnectTimer_Timer();
  EXPECT_EQ(packet.ConnectionStateName(), QStringLiteral("Connecting"));
  const QString log = home_->readLog();
  EXPECT_EQ(log.count(QStringLiteral("serial port lost: ")), 1);
  EXPECT_EQ(log.count(QStringLiteral("TNCComm.OpenPort: ")), 4) << logTail();
  EXPECT_EQ(log.count(QStringLiteral("TNCComm.OpenPort: ") + tnc_.ProgramEnd() + QStringLiteral(": No such file or directory")), 4);
  EXPECT_TRUE(log.contains(QStringLiteral("; 1000 attempts to open it again have failed since it was lost")));
  EXPECT_LT(log.size(), 64 * 1024);
  // The log names no other cause for the port than its loss's and the failed opens'.
  for (const QString& line : log.split(u'\n')) {
    if (!line.contains(QStringLiteral("TNCComm"))) continue;
    EXPECT_TRUE(line.contains(QStringLiteral("serial port lost: ") + tnc_.ProgramEnd() + QStringLiteral(": the device hung up")) ||
                line.contains(QStringLiteral("TNCComm.OpenPort: ") + tnc_.ProgramEnd() + QStringLiteral(": No such file or directory")))
        << line.toStdString();
  }
  // The pane, too, says why once and then counts the attempts.
  const QString pane = packet.Pane().Text();
  EXPECT_EQ(pane.count(QStringLiteral("the TNC serial port cannot be opened (")), 1);
  EXPECT_EQ(pane.count(QStringLiteral("the TNC serial port still cannot be opened; ")), 3);
  for (const char* n : {"10", "100", "1000"})
    EXPECT_TRUE(pane.contains(QStringLiteral("opened; ") + QLatin1String(n) + QStringLiteral(" attempts have failed since it was lost")))
        << n;

  // The device is back (a new pty for port 3): the minute's retry connects.
  TNCDouble again;
  ASSERT_TRUE(again.Ready());
  TNCPortSettings::SetDeviceOf(QStringLiteral("Harnwick"), 3, again.ProgramEnd());
  packet.ConnectTimer_Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.Connected(); }, 10000)) << again.Received().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window()->lampColour(4) == kGreen; }, 10000));
  stop();
}

// A talk message to the operator through the packet cluster raises the talk
// alert the telnet and IRC sources raise: the talk message sound is queued.
TEST_F(PacketRunTest, ATalkMessageToTheOperatorSoundsTheTalkAlert) {
  const QString sound = homeFile(QStringLiteral("talk.wav"), "RIFF");
  ASSERT_FALSE(sound.isEmpty());
  source_peers::SoundTalkAlertsWith(sound);
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(linked());
  tnc_.Send("K1ABC DE Q3XYZ: are you there?\a\a\r");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return home_->readLog().contains(QStringLiteral("SpotDatabaseModule.EnqueueAnnouncement: ") + sound); }, 10000))
      << logTail();
  stop();
}

// A burst of 5,000 spot lines from the node at once, five times what the spot
// queue holds: the source reads the port only while the queue has room and
// the rest waits in the pty, so every spot becomes an entry.
TEST_F(PacketRunTest, ANodesBurstOfFiveThousandSpotsThroughTheTNCIsRecordedWhole) {
  constexpr int kBurst = 5000;
  ASSERT_TRUE(start());
  ASSERT_TRUE(linked());
  QByteArray burst;
  for (int i = 0; i < kBurst; ++i)
    burst += "DX de W3LPL:     14025.0  " + source_peers::BurstCall(i).leftJustified(13, ' ') +
             QByteArray("cq").leftJustified(31, ' ') + hhmm() + "\a\a\r";
  tnc_.Send(burst);
  EXPECT_TRUE(source_peers::CountReaches(entries, kBurst, 300000)) << entries() << " of " << kBurst << "\n"
                                                                    << logTail();
  EXPECT_EQ(SpotDatabaseModule::GetDroppedSpotCount(), 0);
  stop();
}

// A double-click on a spot line of the packet window or a telnet node's window
// puts the station into the main window's callsign box, ready to be spotted.
TEST_F(PacketRunTest, ADoubleClickedSpotLinePutsTheStationIntoTheMainWindowsCallsignBox) {
  NodeDouble node;
  ASSERT_TRUE(startedBesideNode(node));
  tnc_.Send("DX de W3LPL:     14025.0  JA1XYZ       cq up 2                        " + hhmm() + "\a\a\r");
  node.Send(source_peers::DXLine("W3LPL", "14030.0", "VK2DEF", "tnx qso"));
  const struct {
    QTextEdit* pane;
    const char* call;
  } cases[] = {
      {program_->Clusters().Packet().Window().Display(), "JA1XYZ"},
      {program_->Clusters().Windows().Window(0).Display(), "VK2DEF"},
  };
  auto* callsign = qobject_cast<QLineEdit*>(window()->control(QStringLiteral("Callsign")));
  ASSERT_NE(callsign, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const QString call = QLatin1String(c.call);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.pane->toPlainText().contains(call); }, 10000));
    ASSERT_TRUE(source_peers::DoubleClickLine(c.pane, call));
    EXPECT_EQ(callsign->text(), call);
  }
  stop();
}

// The operator's Disconnect holds the link down although the source is set to
// connect by itself: the clock's ticks and the minute's retries connect again
// only after the operator's Connect, in the packet window as in a node's.
TEST_F(PacketRunTest, TheOperatorsDisconnectHoldsTheLinkDownUntilTheNextConnect) {
  NodeDouble node;
  ASSERT_TRUE(startedBesideNode(node));
  PacketSource& packet = program_->Clusters().Packet().Source();
  ClusterSource& cluster = *program_->Clusters().Sources().GetClusterForm(0);
  const struct {
    const char* name;
    QWidget* window;
    int lamp;
    std::function<bool()> connectVisible;
    std::function<int()> connects;
  } cases[] = {
      {"packet", &program_->Clusters().Packet().Window(), source_peers::kPacketLamp, [&] { return packet.ConnectVisible(); },
       [&] { return tnc_.ConnectRequests(); }},
      {"node", &program_->Clusters().Windows().Window(0), source_peers::kNodeLamp, [&] { return cluster.ConnectVisible(); },
       [&] { return node.Connections(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* disconnect = c.window->findChild<QPushButton*>(QStringLiteral("DisconnectCmd"));
    auto* connect = c.window->findChild<QPushButton*>(QStringLiteral("ConnectCmd"));
    ASSERT_TRUE(disconnect && connect);
    const int connects = c.connects();
    disconnect->click();
    ASSERT_TRUE(QTest::qWaitFor(c.connectVisible, 70000)) << logTail();
    for (int tick = 0; tick < 3; ++tick) {
      program_->ClockTimer_Timer();
      packet.ConnectTimer_Timer();
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(c.connectVisible());
    EXPECT_EQ(window()->lampColour(c.lamp), kRed);
    EXPECT_EQ(c.connects(), connects);
    connect->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return source_peers::LampConnected(*program_, c.lamp); }, 15000)) << logTail();
    EXPECT_EQ(c.connects(), connects + 1);
  }
  stop();
}
