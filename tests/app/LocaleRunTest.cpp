// The running program under the operator's locale: the tests of this file run
// under the C locale with the rest, and again under de_DE (decimal ",",
// grouping ".") and fr_FR (decimal ",", grouping a narrow blank), as CTest's
// "de_DE.UTF-8/" and "fr_FR.UTF-8/" tests. Peers always write numbers with
// ".", the store keeps them so, and what the operator reads and types follows
// the locale.
#include "ProgramRun.h"
#include "SourcePeers.h"
#include "bridge/WSJTXDouble.h"

#include "app/HarnwickBridge.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BrindleControl.h"

#include "common/LocaleInfo.h"
#include "grid/SuiteCommands.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink
#include "mainwindow/DisplaySettings.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QTableView>
#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

namespace {

// Spot lines of the IRC robot and the packet node, with the frequency as they
// write it, and the entry's frequency in kHz.
struct SpotFrequency {
  const char* call;
  const char* freq;
  double kHz;
};
constexpr SpotFrequency kSpotFrequencies[] = {
    {"JA1AAA", "14025.5", 14025.5}, {"JA1BBB", "1840.5", 1840.5}, {"JA1CCC", "144300.0", 144300.0},
};

class LocaleRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_NO_FATAL_FAILURE(expectTheLocaleAsked());
  }
  // The run has the locale CTest gave it, not a fallback to C.
  static void expectTheLocaleAsked() {
    const QString asked = qEnvironmentVariable("LC_ALL");
    const QLocale system = QLocale::system();
    if (asked.startsWith(QLatin1String("de_DE"))) {
      ASSERT_EQ(system.decimalPoint(), QStringLiteral(","));
      ASSERT_EQ(system.groupSeparator(), QStringLiteral("."));
    } else if (asked.startsWith(QLatin1String("fr_FR"))) {
      ASSERT_EQ(system.decimalPoint(), QStringLiteral(","));
      ASSERT_TRUE(system.groupSeparator() == QStringLiteral("\u202F") || system.groupSeparator() == QStringLiteral("\u00A0"))
          << system.groupSeparator().toStdString();
    }
  }
  static qint64 entries() {
    SpotDatabaseModule::SpotRecordset().Requery();
    return SpotDatabaseModule::SpotRecordset().RecordCount();
  }
  // The stored value of a field of the entry of this callsign; Null when there is none.
  static QVariant stored(const QString& call, const char* field) {
    Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
    rs.Requery();
    if (!rs.FindFirst(QStringLiteral("Callsign = ?"), {call})) return {};
    return rs.Value(QLatin1String(field));
  }
  // One entry of each spot of kSpotFrequencies, on its frequency.
  void expectEntriesOnTheirFrequencies() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == qint64(std::size(kSpotFrequencies)); }, 15000))
        << entries() << " entries\n"
        << logTail(4000);
    for (const auto& c : kSpotFrequencies)
      EXPECT_DOUBLE_EQ(stored(QLatin1String(c.call), "Frequency").toDouble(), c.kHz) << c.call << " on " << c.freq;
  }
};

// The program with the WSJT-X source on, so that it starts the real brindle
// beside it, and a WSJT-X double sending to Brindle's port.
class LocaleBridgeRunTest : public LocaleRunTest {
 protected:
  void SetUp() override {
    LocaleRunTest::SetUp();
    ASSERT_TRUE(runtime_.isValid());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("BRINDLE_HOME", (home_->path() + QStringLiteral("/Brindle")).toLocal8Bit());
    joinSuiteBus(QStringLiteral("org.harnwick.l%1").arg(QCoreApplication::applicationPid()));
    qputenv("HARNWICK_BRINDLE_PROGRAM", BRINDLE_BINARY);
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    udpPort_ = probe.localPort();
    setting("WSJTX", "WSJTXEnable", QStringLiteral("1"));
    setting("WSJTX", "WSJTXUDPPort", QString::number(udpPort_));
  }
  void TearDown() override {
    stop();
    for (const char* name : {"XDG_RUNTIME_DIR", "BRINDLE_HOME", "HARNWICK_BRINDLE_PROGRAM"}) qunsetenv(name);
    LocaleRunTest::TearDown();
  }
  QTemporaryDir runtime_;
  quint16 udpPort_ = 0;
};

}  // namespace

// A node's spot line gives the frequency with "."; the entry keeps it in kHz
// whatever the operator's separators, and two spots of one station 1 kHz
// apart are one entry.
TEST_F(LocaleRunTest, NodeSpotsAreStoredOnTheFrequencyTheNodeGave) {
  NodeDouble node;
  source_peers::AimClusterAt(node);
  ASSERT_TRUE(start());
  ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp));
  const struct {
    const char* call;
    const char* freq;
    double kHz;
  } cases[] = {
      {"JA1AAA", "14025.0", 14025.0}, {"JA1BBB", "14030.5", 14030.5}, {"JA1CCC", "1840.5", 1840.5},
      {"JA1DDD", "144300.0", 144300.0}, {"JA1EEE", "7001.9", 7001.9},
  };
  for (const auto& c : cases) node.Send(source_peers::DXLine("W3LPL", c.freq, c.call, "cq test"));
  node.Send(source_peers::DXLine("W3LPL", "14025.0", "SP9ABC", "cq"));
  node.Send(source_peers::DXLine("DL1ZZZ", "14026.0", "SP9ABC", "up 1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(QStringLiteral("SP9ABC"), "SpotCount").toInt() == 2; }, 15000))
      << entries() << " entries\n"
      << logTail(4000);
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(stored(QLatin1String(c.call), "Frequency").toDouble(), c.kHz) << c.call << " on " << c.freq;
  EXPECT_EQ(entries(), qint64(std::size(cases)) + 1);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("SP9ABC"), "Frequency").toDouble(), 14026.0);
}

// The IRC robot writes a spot's frequency with "."; the entry keeps it in kHz
// whatever the operator's separators.
TEST_F(LocaleRunTest, IRCRobotSpotsAreStoredOnTheFrequencyTheRobotGave) {
  IRCServer server;
  ASSERT_TRUE(server.Start()) << "ngircd did not start";
  source_peers::AimIRCAt(server);
  setting("Cluster", "IRCPassword", QLatin1String(IRCServer::kPassword));
  ASSERT_TRUE(start());
  IRCClient robot(QStringLiteral("DXS"));
  ASSERT_TRUE(source_peers::RobotSeesTheJoin(*program_, server, robot));
  const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
  const QByteArray hhmm = QString::asprintf("%02d%02d", now.hour, now.minute).toLatin1();
  for (const auto& c : kSpotFrequencies)
    robot.Send(QByteArray("PRIVMSG #CQDX :DX, <W3LPL ") + c.freq + ' ' + c.call + " cq test " + hhmm);
  expectEntriesOnTheirFrequencies();
}

// A node heard through the TNC writes a spot's frequency with "."; the entry
// keeps it in kHz whatever the operator's separators.
TEST_F(LocaleRunTest, PacketSpotsAreStoredOnTheFrequencyTheNodeGave) {
  TNCDouble tnc;
  ASSERT_TRUE(tnc.Ready());
  ASSERT_TRUE(source_peers::AimPacketAt(tnc, home_->programFolder()));
  ASSERT_TRUE(start());
  ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kPacketLamp));
  for (const auto& c : kSpotFrequencies) tnc.Send(source_peers::DXLine("W3LPL", c.freq, c.call, "cq test").chopped(1));
  expectEntriesOnTheirFrequencies();
}

// A settings file written under the C locale, or by an earlier version under
// this one (with the locale's decimal separator), starts the program with the
// same values, and the shutdown leaves the file as it was.
TEST_F(LocaleRunTest, StoredNumbersReadTheSameWhateverLocaleWroteThem) {
  const QString decimal = QLocale::system().decimalPoint();
  const struct {
    const char* key;
    QString stored;
    int size;
  } cases[] = {
      {"SpotGridFontSize", QStringLiteral("11.0"), 11},
      {"SpotGridFontSize", QStringLiteral("12"), 12},
      {"SpotGridFontSize", QStringLiteral("9") + decimal + QStringLiteral("5"), 10},  // halves to even
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    setting("Display", c.key, c.stored);
    setting("Display", "SpotGridRowHeight", QStringLiteral("300.0"));
    ASSERT_TRUE(start());
    EXPECT_EQ(DisplaySettings::Instance().gridFont().size, c.size);
    EXPECT_DOUBLE_EQ(DisplaySettings::Instance().gridFont().rowHeight, 300.0);
    stop();
    EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Display"), QLatin1String(c.key), {}),
              c.stored);
  }
}

// Brindle hands each decode over with its frequency written with "."; the
// entry keeps it in kHz whatever the operator's separators.
TEST_F(LocaleBridgeRunTest, DecodesAreStoredOnTheirFrequency) {
  ASSERT_TRUE(start());
  BrindleControl& control = program_->Bridge().Control();
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.Connected(); }, 20000)) << logTail();
  WSJTXDouble decoder(udpPort_);
  decoder.heartbeat();
  decoder.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  decoder.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return program_->Bridge().Server().Clients()[0].DecodeBand == QLatin1String("20M"); }, 10000));
  const quint32 now = quint32(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
  const struct {
    const char* message;
    const char* call;
    quint32 deltaHz;
    double kHz;
  } cases[] = {
      {"CQ JA1XYZ PM95", "JA1XYZ", 1200, 14075.2},
      {"CQ DL2XYZ JO31", "DL2XYZ", 1500, 14075.5},
      {"CQ VK2DEF QF56", "VK2DEF", 250, 14074.3},
  };
  for (const auto& c : cases) decoder.decode(QLatin1String(c.message), -8, c.deltaHz, now);
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == qint64(std::size(cases)); }, 20000))
      << entries() << " entries: " << shownCalls().join(u' ').toStdString() << "\n"
      << logTail();
  for (const auto& c : cases)
    EXPECT_NEAR(stored(QLatin1String(c.call), "Frequency").toDouble(), c.kHz, 1e-9) << c.call;
}

// A double-clicked entry tunes the transceiver controller to its frequency
// and split, written with the locale's decimal separator as the controller
// reads them.
TEST_F(LocaleRunTest, AnActivatedEntryTunesTheControllerToItsFrequencyAndSplit) {
  using namespace SuiteDoubles;
  joinSuiteBus(Prefix());
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  ASSERT_TRUE(xcvr.start());
  setting("General", "XcvrSpotSplit", QStringLiteral("1"));
  NodeDouble node;
  source_peers::AimClusterAt(node);
  ASSERT_TRUE(start(Window::Exposed));
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(0); }, 5000));
  ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp));
  node.Send(source_peers::DXLine("W3LPL", "14025.5", "JA1AAA", "QSX 14027.5"));
  ASSERT_TRUE(QTest::qWaitFor([] { return shownCalls().contains(QStringLiteral("JA1AAA")); }, 15000)) << logTail();
  ASSERT_EQ(stored(QStringLiteral("JA1AAA"), "QSX").toString(), QStringLiteral("14027.5"));
  QTableView* grid = window()->grid();
  int row = 0;
  while (row < grid->model()->rowCount() && grid->model()->index(row, 0).data().toString() != QLatin1String("JA1AAA")) ++row;
  ASSERT_LT(row, grid->model()->rowCount());
  xcvr.commands.commands.clear();
  const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  const QString decimal = QLocale::system().decimalPoint();
  const QString tuned = QStringLiteral("000xcvrfreqmode<xcvrfreq:7>14025") + decimal + QStringLiteral("5<xcvrmode:2>CW");
  const QString split = QStringLiteral("000split14027") + decimal + QStringLiteral("5");
  EXPECT_TRUE(WaitFor([&] { return xcvr.commands.commands.contains(split); }))
      << xcvr.commands.commands.join(u' ').toStdString();
  EXPECT_TRUE(xcvr.commands.commands.contains(tuned)) << xcvr.commands.commands.join(u' ').toStdString();
}
