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
#include "app/HarnwickGrid.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BrindleControl.h"

#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "common/Shell.h"
#include "filters/BandFilterUI.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "grid/SuiteCommands.h"
#include "grid/ui/GridCellDelegate.h"
#include "grid/ui/SpotGridController.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "platform/AnsiCodec.h"
#include "propagation/ui/PropagationAnalysisWindow.h"
#include "recording/SpotRecordingContext.h"
#include "services/SpotReport.h"
#include "web/WebTesting.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink
#include "mainwindow/DisplaySettings.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUdpSocket>
#include <QUrl>

#include <functional>

#include <langinfo.h>
#include <locale.h>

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

// The month's abbreviated name as the platform writes it under the run's
// locale, and "dd-mmm-yyyy" with it: "17-Dez-2026" under de_DE.
QString platformMonth(int month) {
  const locale_t run = newlocale(LC_TIME_MASK, "", locale_t(nullptr));
  const QString name = QString::fromUtf8(nl_langinfo_l(ABMON_1 + month - 1, run ? run : LC_GLOBAL_LOCALE));
  if (run) freelocale(run);
  return name;
}
QString platformDate(const QDate& d) {
  return QStringLiteral("%1-%2-%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(platformMonth(d.month())).arg(d.year());
}

class LocaleRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_NO_FATAL_FAILURE(expectTheLocaleAsked());
  }
  void TearDown() override {
    QToolTip::hideText();
    ProgramRun::TearDown();
    Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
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
  // The row of the callsign in the grid, -1 when it shows none.
  static int rowOf(const char* call) { return shownCalls().indexOf(QLatin1String(call)); }
  // A cell's text as the grid draws it.
  QString gridText(int row, int field) const {
    QTableView* grid = window()->grid();
    auto* cells = dynamic_cast<GridCellDelegate*>(grid->itemDelegate());
    return cells ? cells->displayText(grid->model()->index(row, field)) : QStringLiteral("<no grid delegate>");
  }
  // The tip shown once the pointer has rested on the cell.
  QString tipOf(int row, int field) const {
    QTableView* grid = window()->grid();
    const QModelIndex cell = grid->model()->index(row, field);
    grid->scrollTo(cell);
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) return QStringLiteral("<still showing>");
    const QPoint pos = grid->visualRect(cell).center();
    QMouseEvent move(QEvent::MouseMove, pos, grid->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &move);
    return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000) ? QToolTip::text() : QString();
  }
  // The captions of the entry's pop-up menu, as the operator's right click prepares them.
  QMap<QString, QString> popupCaptions(int row) const {
    SpotDatabaseUI::SpotGridController* controller = &program_->Grid().Controller();
    QMap<QString, QString> captions;
    controller->setMenuRunner([&](QMenu&, QPoint) {
      for (const char* item : {"popQSY", "popQSYsimplex", "popQSYNoModeChange", "popDisplayNear", "popDisplayNotes", "popDelete"})
        captions.insert(QLatin1String(item), controller->popupItem(QLatin1String(item))->text());
    });
    QSignalSpy handled(controller, &SpotDatabaseUI::SpotGridController::postEventHandled);
    QTableView* grid = window()->grid();
    const QModelIndex at = grid->model()->index(row, 0);
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(at).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled.contains(QVariantList{std::int16_t(1)}); }, 5000));
    controller->setMenuRunner([](QMenu&, QPoint) {});
    return captions;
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

// Wherever the running program shows the entry's frequency or hands it on,
// it is the grid's own form: the cell tips and the pop-up menu's captions
// name it as the cell shows it (the menu without thousands separators), the
// transceiver controller is tuned with the locale's decimal separator and
// the logger's new entry carries megahertz written the same way.
TEST_F(LocaleRunTest, TheEntrysFrequencyReadsEverywhereAsTheGridShowsIt) {
  using namespace SuiteDoubles;
  namespace F = SpotFieldIndex;
  joinSuiteBus(Prefix());
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  Sibling logger(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(logger.start());
  setting("General", "XcvrSpotSplit", QStringLiteral("1"));
  NodeDouble node;
  source_peers::AimClusterAt(node);
  ASSERT_TRUE(start(Window::Exposed));
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(SpotDatabaseUI::kXcvrControlServer) &&
                                          SpotDatabaseUI::Suite().serverConnected(SpotDatabaseUI::kLogServer); }, 5000));
  ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp));
  node.Send(source_peers::DXLine("W3LPL", "14025.5", "JA1AAA", "QSX 14027.5"));
  ASSERT_TRUE(QTest::qWaitFor([] { return rowOf("JA1AAA") >= 0; }, 15000)) << logTail();
  const int row = rowOf("JA1AAA");
  const QString decimal = QLocale::system().decimalPoint();
  const QString shown = gridText(row, F::Frequency).trimmed();
  const QString plain = QString(shown).remove(LocaleInfo::GetLocaleThousandSeparator());
  const QString qsx = QString(gridText(row, F::QSX).trimmed()).remove(LocaleInfo::GetLocaleThousandSeparator());
  ASSERT_EQ(plain, QStringLiteral("14025") + decimal + QStringLiteral("5")) << shown.toStdString();
  ASSERT_EQ(qsx, QStringLiteral("14027") + decimal + QStringLiteral("5"));

  EXPECT_EQ(tipOf(row, F::Frequency), QStringLiteral("Frequency: ") + shown + QStringLiteral(" - JA1AAA's frequency"));
  EXPECT_EQ(tipOf(row, F::Source),
            QStringLiteral("Source: W3LPL - callsign of the station that most recently spotted JA1AAA near ") + shown +
                QStringLiteral(" in CW"));
  EXPECT_TRUE(tipOf(row, F::LastTime).startsWith(QStringLiteral("LastTime: ") + gridText(row, F::LastTime).trimmed() + QStringLiteral(" - ")));

  const QMap<QString, QString> captions = popupCaptions(row);
  EXPECT_EQ(captions.value(QStringLiteral("popQSY")), QStringLiteral("QSY to ") + plain + QStringLiteral(" with QSX ") + qsx +
                                                          QStringLiteral(" in CW for JA1AAA"));
  EXPECT_EQ(captions.value(QStringLiteral("popQSYsimplex")), QStringLiteral("QSY to ") + plain + QStringLiteral(" in CW for JA1AAA"));
  EXPECT_EQ(captions.value(QStringLiteral("popQSYNoModeChange")),
            QStringLiteral("QSY to ") + plain + QStringLiteral(" for JA1AAA (no mode change)"));
  EXPECT_EQ(captions.value(QStringLiteral("popDisplayNear")), QStringLiteral("Display entries near ") + plain);
  EXPECT_EQ(captions.value(QStringLiteral("popDelete")), QStringLiteral("Delete the Entry for JA1AAA on ") + plain + QStringLiteral(" in CW"));

  xcvr.commands.commands.clear();
  logger.commands.commands.clear();
  QTableView* grid = window()->grid();
  const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  const QString megahertz = QStringLiteral("<entryfreq:7>14") + decimal + QStringLiteral("0255<");
  EXPECT_TRUE(WaitFor([&] {
    return logger.commands.commands.size() == 1 && logger.commands.commands[0].contains(megahertz);
  })) << logger.commands.commands.join(u' ').toStdString();
  EXPECT_TRUE(xcvr.commands.commands.contains(QStringLiteral("000xcvrfreqmode<xcvrfreq:") + QString::number(plain.size()) +
                                              QLatin1Char('>') + plain + QStringLiteral("<xcvrmode:2>CW")))
      << xcvr.commands.commands.join(u' ').toStdString();
  EXPECT_TRUE(WaitFor([&] { return xcvr.commands.commands.contains(QStringLiteral("000split") + qsx); }))
      << xcvr.commands.commands.join(u' ').toStdString();
}

// Switching to kilometres writes each band's maximum spotter distance with
// the pattern "#.0" in the locale's separators, as the operator types it.
TEST_F(LocaleRunTest, TheBandFilterDistancesAreWrittenInTheLocalesFormAfterAUnitSwitch) {
  setting("Spot", "MaxSpotterDist5", QStringLiteral("1500"));
  setting("Spot", "MaxSpotterDist6", QStringLiteral("0.5"));
  setting("Spot", "MaxSpotterDist7", QStringLiteral("-1"));
  ASSERT_TRUE(start());
  ASSERT_EQ(FilterWindows::Band().MaxSpotterDist(5), QStringLiteral("1500"));
  Options::Current()->select(QStringLiteral("DistanceUnit"), 1);
  const QString decimal = QLocale::system().decimalPoint();
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(5), QStringLiteral("2414") + decimal + QStringLiteral("0"));
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(6), decimal + QStringLiteral("8"));
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(7), QString());
  Options::Current()->select(QStringLiteral("DistanceUnit"), 0);
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(5), QStringLiteral("1500") + decimal + QStringLiteral("0"));
}

// The distances a unit switch converts are stored with the unit, so that the
// next start reads them in it and new entries take them unchanged.
TEST_F(LocaleRunTest, TheBandFilterDistancesAUnitSwitchConvertsAreStoredWithIt) {
  setting("Spot", "MaxSpotterDist4", QStringLiteral("1500"));
  setting("Spot", "MaxSpotterDist5", QStringLiteral("0.5"));
  setting("Spot", "MaxSpotterDist6", QStringLiteral("100"));
  setting("Spot", "MaxSpotterDist7", QStringLiteral("far"));
  ASSERT_TRUE(start());
  Options::Current()->select(QStringLiteral("DistanceUnit"), 1);
  const auto kept = [](int band) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"),
                                    QStringLiteral("MaxSpotterDist") + QString::number(band), QStringLiteral("(none)"));
  };
  const struct {
    int band;
    const char* stored;
    float distance;
  } cases[] = {{4, "2414", 2414.0f}, {5, "0.8", 0.8f}, {6, "160.9", 160.9f}, {7, "", 40075.0f}};
  for (const auto& c : cases) EXPECT_EQ(kept(c.band), QLatin1String(c.stored)) << c.band;
  stop();
  ASSERT_TRUE(start());
  for (const auto& c : cases) {
    EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(c.band), Common::TypedFormOfStored(QLatin1String(c.stored))) << c.band;
    EXPECT_FLOAT_EQ(SpotDatabaseModule::GetMaxSpotterDistance(std::int16_t(c.band)), c.distance) << c.band;
  }
}

// A band's maximum spotter distance that the operator edits after a unit
// switch shows the locale's separator and is stored with "."; the next start
// shows it in the locale's form again, and a new entry on the band takes it.
TEST_F(LocaleRunTest, AnEditedBandFilterDistanceIsStoredWithAPoint) {
  setting("Spot", "AdvancedEnable", QStringLiteral("1"));
  setting("Spot", "BandFilter5", QStringLiteral("0"));
  setting("Spot", "BandFilter6", QStringLiteral("0"));
  setting("Spot", "MaxSpotterDist5", QStringLiteral("1500"));
  setting("Spot", "MaxSpotterDist6", QStringLiteral("0.5"));
  ASSERT_TRUE(start());
  const QString decimal = QLocale::system().decimalPoint();
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(6), QStringLiteral("0") + decimal + QStringLiteral("5"));
  Options::Current()->select(QStringLiteral("DistanceUnit"), 1);
  const auto box = [](int band) {
    return FilterWindowsUi::Band()->findChild<QLineEdit*>(QStringLiteral("MaxSpotterDist(%1)").arg(band));
  };
  ASSERT_NE(box(5), nullptr);
  ASSERT_EQ(box(5)->text(), QStringLiteral("2414") + decimal + QStringLiteral("0"));
  box(5)->end(false);
  QTest::keyClick(box(5), Qt::Key_Backspace);
  QTest::keyClick(box(5), Qt::Key_5);
  box(6)->end(false);
  QTest::keyClick(box(6), Qt::Key_5);
  ASSERT_EQ(box(5)->text(), QStringLiteral("2414") + decimal + QStringLiteral("5"));
  const auto kept = [](const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QLatin1String(key), {});
  };
  EXPECT_EQ(kept("MaxSpotterDist5"), QStringLiteral("2414.5"));
  EXPECT_EQ(kept("MaxSpotterDist6"), QStringLiteral("0.85"));
  stop();
  EXPECT_EQ(kept("MaxSpotterDist5"), QStringLiteral("2414.5"));
  setting("Spot", "BandFilter5", QStringLiteral("1"));  // 20 m shown, for the entry below
  ASSERT_TRUE(startShowing({"JA1XYZ"}));
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(5), QStringLiteral("2414") + decimal + QStringLiteral("5"));
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(6), QStringLiteral("0") + decimal + QStringLiteral("85"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("JA1XYZ"), "OMDX").toDouble(), 2414.5);
}

// A band's fractional maximum spotter distance is a new entry's as the
// operator gave it: stored as that number, not as its float widened, and
// shown in the grid and its tip in the locale's form.
TEST_F(LocaleRunTest, AnEntryTakesABandsFractionalDistanceAsGiven) {
  setting("General", "DistanceUnit", QStringLiteral("1"));
  setting("Spot", "BandFilter5", QStringLiteral("1"));
  const struct {
    const char* call;
    const char* given;
    double stored;
  } cases[] = {{"JA1XYZ", "0.8", 0.8}, {"JA2XYZ", "160.9", 160.9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    setting("Spot", "MaxSpotterDist5", QLatin1String(c.given));
    ASSERT_TRUE(startShowing({c.call}, Window::Shown));
    EXPECT_EQ(stored(QLatin1String(c.call), "OMDX").toDouble(), c.stored);
    const QString shown = QString::fromLatin1(c.given).replace(u'.', QLocale::system().decimalPoint());
    const int row = rowOf(c.call);
    EXPECT_EQ(gridText(row, SpotFieldIndex::OMDX).trimmed(), shown);
    const QString tip = tipOf(row, SpotFieldIndex::OMDX);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("OMDX: ") + shown + QLatin1Char(' '))) << tip.toStdString();
    stop();
  }
}

// A number box takes a pasted text only when it is a number of the box's kind
// in the locale's form, written as the box's keys type it; any other paste
// leaves the box as it was. A pasted band filter distance is stored, and new
// entries take it as the box reads it.
TEST_F(LocaleRunTest, ANumberBoxTakesAPasteOnlyWhenItIsANumberInTheLocalesForm) {
  setting("Spot", "AdvancedEnable", QStringLiteral("1"));
  setting("Spot", "BandFilter5", QStringLiteral("0"));
  ASSERT_TRUE(start());
  program_->ShowConfig();
  const QString lang = qEnvironmentVariable("LC_ALL");
  const int column = lang.startsWith(QLatin1String("de_DE")) ? 1 : lang.startsWith(QLatin1String("fr_FR")) ? 2 : 0;
  const char* const band = "MaxSpotterDist(5)";
  const struct {
    const char* box;
    const char* text;
    const char* taken[3];  // the number the box then holds under C, de_DE and fr_FR; nullptr: refused
  } cases[] = {
      {band, "2414,5", {nullptr, "2414.5", "2414.5"}},
      {band, "2414.5", {"2414.5", nullptr, nullptr}},
      {band, "1.500", {"1.5", nullptr, nullptr}},
      {band, "1,500", {nullptr, "1.5", "1.5"}},
      {band, "1 500", {nullptr, nullptr, nullptr}},
      {band, "-5", {nullptr, nullptr, nullptr}},
      {band, "1e3", {nullptr, nullptr, nullptr}},
      {band, "far", {nullptr, nullptr, nullptr}},
      {"PruneRetentionDays", "0,5", {nullptr, "0.5", "0.5"}},
      {"PruneRetentionDays", "0.5", {"0.5", nullptr, nullptr}},
      {"MaxSNRODX", "1500", {"1500", "1500", "1500"}},
      {"MaxSNRODX", "1.500", {nullptr, nullptr, nullptr}},
      {"DefaultSNR", "-12", {"-12", "-12", "-12"}},
      {"DefaultSNR", "1-2", {nullptr, nullptr, nullptr}},
      {"HostPort(0)", "7300x", {nullptr, nullptr, nullptr}},
  };
  const auto paste = [](QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->selectAll();
    box->paste();
  };
  const auto keptDistance = [] {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QStringLiteral("MaxSpotterDist5"), {});
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " \"" + c.text + "\"");
    const bool isBand = c.box == band;
    auto* box = isBand ? FilterWindowsUi::Band()->findChild<QLineEdit*>(QLatin1String(band))
                       : configControl<QLineEdit>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    paste(box, QStringLiteral("7"));
    ASSERT_EQ(box->text(), QStringLiteral("7"));
    paste(box, QString::fromUtf8(c.text));
    const char* taken = c.taken[column];
    EXPECT_EQ(box->text(), taken ? QString::fromUtf8(c.text) : QStringLiteral("7"));
    if (!isBand) continue;
    EXPECT_EQ(keptDistance(), taken ? QString::fromLatin1(taken) : QStringLiteral("7"));
    EXPECT_FLOAT_EQ(SpotDatabaseModule::GetMaxSpotterDistance(5), taken ? QByteArray(taken).toFloat() : 7.0f);
  }
}

// An enabled band's start, end and distance boxes take no change of any kind:
// a paste, a cut, Delete or an undo of what was typed while the band was off
// is told as a typed key is and undone, and nothing is stored.
TEST_F(LocaleRunTest, AnEnabledBandsBoxesRefuseEveryChangeWithTheWarning) {
  setting("Spot", "AdvancedEnable", QStringLiteral("1"));
  setting("Spot", "BandFilter5", QStringLiteral("0"));
  setting("Spot", "MaxSpotterDist5", QStringLiteral("1500"));
  setting("Spot", "BandFilterStart5", QStringLiteral("0630"));
  ASSERT_TRUE(start());
  BandFilterUI& band = FilterWindows::Band();
  const auto box = [](const char* name) { return FilterWindowsUi::Band()->findChild<QLineEdit*>(QLatin1String(name)); };
  QLineEdit* distance = box("MaxSpotterDist(5)");
  QLineEdit* start = box("BandFilterStart(5)");
  ASSERT_TRUE(distance && start);
  // Typed while the band is off, for an undo once it is on.
  distance->end(false);
  QTest::keyClick(distance, Qt::Key_5);
  const QString typed = QStringLiteral("15005");
  ASSERT_EQ(distance->text(), typed);
  auto* enable = FilterWindowsUi::Band()->findChild<QCheckBox*>(QStringLiteral("SpotCheck(5)"));
  ASSERT_NE(enable, nullptr);
  enable->click();
  ASSERT_TRUE(band.SpotCheck(5));
  const auto kept = [](const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QLatin1String(key), {});
  };
  ASSERT_EQ(kept("MaxSpotterDist5"), typed);

  // Undo, Paste and Cut as the box's pop-up menu gives them.
  const auto paste = [](const char* text) {
    return [text](QLineEdit* b) {
      QGuiApplication::clipboard()->setText(QLatin1String(text));
      b->selectAll();
      b->paste();
    };
  };
  const auto deleteFirst = [](QLineEdit* b) {
    b->home(false);
    QTest::keyClick(b, Qt::Key_Delete);
  };
  const struct {
    const char* what;
    QLineEdit* box;
    std::function<void(QLineEdit*)> change;
  } cases[] = {
      {"an undo", distance, [](QLineEdit* b) { b->undo(); }},
      {"a paste", distance, paste("2000")},
      {"a cut", distance,
       [](QLineEdit* b) {
         b->selectAll();
         b->cut();
       }},
      {"Delete", distance, deleteFirst},
      {"a typed key", distance, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_7); }},
      {"a paste of a start time", start, paste("1200")},
      {"Delete in a start time", start, deleteFirst},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    band.DisplayBandFilterErrorMessage(QString(), QString());
    const QString before = c.box->text();
    c.change(c.box);
    EXPECT_EQ(c.box->text(), before);
    EXPECT_EQ(band.WarningLine1(), QStringLiteral("to modify this setting, first uncheck the 20m Enable box"));
    EXPECT_EQ(band.WarningLine2(), QStringLiteral("after modifying settings, check the 20m Enable box"));
  }
  EXPECT_EQ(band.MaxSpotterDist(5), typed);
  EXPECT_EQ(kept("MaxSpotterDist5"), typed);
  EXPECT_EQ(band.BandFilterStart(5), QStringLiteral("0630"));
  EXPECT_EQ(kept("BandFilterStart5"), QStringLiteral("0630"));
}

// The analysis window's maximum distance, converted by a unit switch, shows
// the locale's separator, is stored with "." and filters the display.
TEST_F(LocaleRunTest, TheAnalysisDistanceIsShownInTheLocalesFormAndStoredWithAPoint) {
  setting("Analysis", "Radius", QStringLiteral("500"));
  ASSERT_TRUE(start());
  auto* analysis = qobject_cast<Propagation::PropagationAnalysisWindow*>(SpotDatabaseUI::Windows().propagationAnalysisWindow());
  ASSERT_NE(analysis, nullptr);
  Options::Current()->select(QStringLiteral("DistanceUnit"), 1);
  const QString decimal = QLocale::system().decimalPoint();
  ASSERT_EQ(analysis->radius().text(), QStringLiteral("804") + decimal + QStringLiteral("7"));
  const auto kept = [] {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Analysis"), QStringLiteral("Radius"), {});
  };
  EXPECT_EQ(kept(), QStringLiteral("804.7"));
  analysis->radius().end(false);
  QTest::keyClick(&analysis->radius(), Qt::Key_Backspace);
  QTest::keyClick(&analysis->radius(), Qt::Key_5);
  EXPECT_EQ(analysis->radius().text(), QStringLiteral("804") + decimal + QStringLiteral("5"));
  EXPECT_EQ(kept(), QStringLiteral("804.5"));
  QTest::keyClick(&analysis->radius(), Qt::Key_Return);
  EXPECT_TRUE(SpotDatabaseModule::GetLastSQLFilter().contains(QStringLiteral("(ODX <= 804.5)")))
      << SpotDatabaseModule::GetLastSQLFilter().toStdString() << "\n" << logTail();
  stop();
  ASSERT_TRUE(start());
  analysis = qobject_cast<Propagation::PropagationAnalysisWindow*>(SpotDatabaseUI::Windows().propagationAnalysisWindow());
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->radius().text(), QStringLiteral("804") + decimal + QStringLiteral("5"));
}

// The retention of the configuration window's size control takes a fraction
// of a day in the locale's form; it is stored with "." and shown in the
// locale's form at the next start.
TEST_F(LocaleRunTest, TheRetentionDaysAreTypedInTheLocalesFormAndStoredWithAPoint) {
  setting("Spot", "PruneRetentionDays", QStringLiteral("0.5"));
  ASSERT_TRUE(start());
  program_->ShowConfig();
  auto* days = configControl<QLineEdit>(QStringLiteral("PruneRetentionDays"));
  ASSERT_NE(days, nullptr);
  const QString decimal = QLocale::system().decimalPoint();
  EXPECT_EQ(days->text(), QStringLiteral("0") + decimal + QStringLiteral("5"));
  days->end(false);
  QTest::keyClick(days, Qt::Key_Backspace);
  QTest::keyClicks(days, QStringLiteral("25"));
  ASSERT_EQ(days->text(), QStringLiteral("0") + decimal + QStringLiteral("25"));
  stop();
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QStringLiteral("PruneRetentionDays"), {}),
            QStringLiteral("0.25"));
  ASSERT_TRUE(start());
  program_->ShowConfig();
  days = configControl<QLineEdit>(QStringLiteral("PruneRetentionDays"));
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(days->text(), QStringLiteral("0") + decimal + QStringLiteral("25"));
}

// The web page shows an entry's time with the month's name as the grid shows
// it, and a refresh interval posted in the operator's form comes back in that
// form in the page's settings panel and in the configuration window's box,
// takes effect, and is stored with ".".
TEST_F(LocaleRunTest, TheWebPageShowsAndTakesBackTheLocalesForms) {
  using web_testing::Get;
  using web_testing::Post;
  const quint16 port = web_testing::WebServerSetOn();
  setting("General", "DateFormat", QStringLiteral("dd-mmm-yy hhnn"));
  ASSERT_TRUE(startShowing({"JA1XYZ"}));
  ASSERT_NE(WebServerModule::Form(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 5000));
  const QString lastTime = gridText(rowOf("JA1XYZ"), SpotFieldIndex::LastTime).trimmed();
  ASSERT_TRUE(lastTime.contains(QLatin1Char('-') + platformMonth(QDateTime::currentDateTimeUtc().date().month()) + QLatin1Char('-')))
      << lastTime.toStdString();
  const QString page = QString::fromUtf8(Get(port, "/spots"));
  ASSERT_TRUE(page.startsWith(QStringLiteral("HTTP/1.1 200 OK"))) << page.left(300).toStdString();
  EXPECT_TRUE(page.contains(lastTime + QLatin1Char('Z'))) << lastTime.toStdString() << "\n" << page.toStdString();

  const QString decimal = QLocale::system().decimalPoint();
  const QString interval = QStringLiteral("1") + decimal + QStringLiteral("5");
  ASSERT_TRUE(Post(port, "/SpotFilter?button=config").startsWith("HTTP/1.1 200 OK"));  // the settings panel
  ASSERT_TRUE(Post(port, "/SpotSetting?Interval=" + interval.toUtf8()).startsWith("HTTP/1.1 200 OK"));
  EXPECT_TRUE(QString::fromUtf8(Get(port, "/spots")).contains(QStringLiteral("SettingInterval.value='") + interval + QLatin1Char('\'')));
  ASSERT_TRUE(Post(port, "/SpotSetting?button=UPDATE").startsWith("HTTP/1.1 200 OK"));
  EXPECT_EQ(Options::Current()->value(QStringLiteral("WebServerParam(2)")), interval);
  const QString refreshed = QString::fromUtf8(Get(port, "/spots"));
  EXPECT_TRUE(refreshed.contains(QStringLiteral("SettingInterval.value='") + interval + QLatin1Char('\'')));
  EXPECT_TRUE(refreshed.contains(QStringLiteral("<META HTTP-EQUIV=\"Refresh\" CONTENT=90>")));
  stop();
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("WebServer"), QStringLiteral("WebRefreshInterval"), {}),
            QStringLiteral("1.5"));
}

// Dated names carry the month's abbreviated name as the platform writes it
// for the locale: the report file, named once and whole in the message that
// no program opens it, and the date a node command's <date> sends.
TEST_F(LocaleRunTest, DatedNamesTakeThePlatformsMonthName) {
  NodeDouble node;
  source_peers::AimClusterAt(node);
  setting("General", "InitialClusterCommand0", QStringLiteral("sh/log <date>"));
  setting("General", "InitialClusterCommandEnable0", QStringLiteral("1"));
  catchMessages();
  Common::DesktopLauncher refusing = Common::DefaultDesktopLauncher();
  refusing.openUrl = [](const QUrl&) { return false; };
  Common::SetDesktopLauncher(refusing);  // the fixture's tear-down puts the desktop's back
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Shown));
  ASSERT_TRUE(node.WaitForReceived("sh/log ")) << node.Received().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node.Received().contains("sh/log ") && node.Received().endsWith("\r\n"); }, 5000));
  QStringList lines;
  for (const QByteArray& line : node.Lines()) lines << AnsiCodec::FromUtf8OrAnsi(line);
  EXPECT_TRUE(lines.contains(QStringLiteral("sh/log ") + platformDate(QDateTime::currentDateTimeUtc().date())))
      << lines.join(u'|').toStdString();

  QTest::mouseClick(window()->control(QStringLiteral("ReportCmd")), Qt::LeftButton);
  const QString path = QDir(SpotReport::ReportFolderName())
                           .filePath(QStringLiteral("Spots ") + platformDate(QDate::currentDate()) + QStringLiteral(".txt"));
  EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  const QStringList unopened = messages_.filter(QStringLiteral("No program is associated"));
  ASSERT_EQ(unopened.size(), 1) << messages_.join(u'|').toStdString();
  EXPECT_EQ(unopened[0].count(path), 1) << unopened[0].toStdString();
  EXPECT_TRUE(unopened[0].contains(QLatin1Char('"') + path + QLatin1Char('"'))) << unopened[0].toStdString();
}

// An entry stored on 14025.5 kHz reads so under every locale: the grid shows
// it and the spot report writes it in the locale's separators.
TEST_F(LocaleRunTest, TheStoredFrequencyReadsTheSameInTheGridAndTheReport) {
  recordOpened();
  ASSERT_TRUE(start());
  SpotQueueEntry spot = recentSpot(QStringLiteral("JA1AAA"), QStringLiteral("14025.5"));
  SpotDatabaseModule::EnqueueSpot(spot);
  ASSERT_TRUE(QTest::qWaitFor([] { return rowOf("JA1AAA") >= 0; }, 15000)) << logTail();
  ASSERT_EQ(stored(QStringLiteral("JA1AAA"), "Frequency").toString(), QStringLiteral("14025.5"));
  const QString decimal = QLocale::system().decimalPoint();
  const QString shown = gridText(rowOf("JA1AAA"), SpotFieldIndex::Frequency).trimmed();
  EXPECT_EQ(QString(shown).remove(LocaleInfo::GetLocaleThousandSeparator()), QStringLiteral("14025") + decimal + QStringLiteral("5"))
      << shown.toStdString();

  QTest::mouseClick(window()->control(QStringLiteral("ReportCmd")), Qt::LeftButton);
  QFile report(QDir(SpotReport::ReportFolderName())
                   .filePath(QStringLiteral("Spots ") + platformDate(QDate::currentDate()) + QStringLiteral(".txt")));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
  const QStringList rows = AnsiCodec::FromUtf8OrAnsi(report.readAll()).split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral("^JA1AAA ")));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].contains(QStringLiteral(" ") + LocaleInfo::ConvertLocaleNumericString(QStringLiteral("14,025.5")) + QStringLiteral(" ")))
      << rows[0].toStdString();
}

// The TNC model's <date> is read with the month as the platform writes it,
// upper-cased with the rest of the command.
TEST_F(LocaleRunTest, TheTNCModelsDateTakesThePlatformsMonthName) {
  TNCDouble tnc;
  ASSERT_TRUE(tnc.Ready());
  ASSERT_TRUE(source_peers::AimPacketAt(tnc, home_->programFolder()));
  QFile model(home_->programFolder() + QStringLiteral("/TNCs/Double.txt"));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
  model.write("initcmd=<3>mydate <date><13>\npacketconnectcmd=<3>c<32>\npacketdisconnectcmd=<3>d\n"
              "termcmd=<3>k<13>\npacketconnectmsg=*** connected to\npacketdisconnectmsg=*** disconnected\n");
  model.close();
  ASSERT_TRUE(start());
  const QString expected = (QStringLiteral("MYDATE ") + platformDate(QDateTime::currentDateTimeUtc().date())).toUpper();
  EXPECT_TRUE(QTest::qWaitFor([&] { return AnsiCodec::FromUtf8OrAnsi(tnc.Received()).contains(expected); }, 10000))
      << expected.toStdString() << " in " << AnsiCodec::FromUtf8OrAnsi(tnc.Received()).toStdString();
}
