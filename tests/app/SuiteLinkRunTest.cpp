#include "intake/IntakeNeighbours.h"
#include "ProgramRun.h"
#include "config/ui/ConfigWindow.h"
#include "recording/RecordingNeighbours.h"

#include "app/HarnwickClusters.h"
#include "common/MainWindowView.h"
#include "common/Options.h"
#include "config/Config.h"
#include "filters/BandFilterUI.h"
#include "filters/ui/FilterWindowsUi.h"
#include "app/HarnwickServices.h"
#include "app/HarnwickPacket.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/SQLFilterWindow.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroEditor.h"
#include "sources/ui/MacroWindow.h"
#include "sources/ui/PacketUI.h"
#include "services/ui/StatsWindow.h"
#include "filters/FilterWindows.h"
#include "grid/SuiteCommands.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/ui/MainWindow.h"
#include "common/UTC.h"
#include "common/OptionKeys.h"
#include "app/HarnwickPropagation.h"
#include "app/HarnwickSuiteLink.h"
#include "propagation/SNRForecastQueue.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/SettingsStore.h"
#include "reference/EntityOverrides.h"
#include "reference/ReferenceDatabases.h"
#include "common/Settings.h"
#include "spotdb/SpotDatabaseStore.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QGroupBox>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>

// The running program in the suite: a transceiver controller on the test's
// session bus is linked, the grid's commands reach it, and a sibling's
// command reaches the main window.
class SuiteLinkRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    joinSuiteBus(SuiteDoubles::Prefix());
  }
};

TEST_F(SuiteLinkRunTest, TheProgramLinksTheControllerSendsItActivationsAndTakesSiblingCommands) {
  using namespace SuiteDoubles;
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(0); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window()->windowTitle().contains(QLatin1String("ML")); }, 2000))
      << window()->windowTitle().toStdString();

  SpotDatabaseUI::Suite().xcvrFreqMode(QStringLiteral("14025.0"), QStringLiteral("CW"));
  ASSERT_TRUE(WaitFor([&] { return !xcvr.commands.commands.isEmpty(); }));
  EXPECT_EQ(xcvr.commands.commands.first(), QStringLiteral("000xcvrfreqmode<xcvrfreq:7>14025.0<xcvrmode:2>CW"));

  // The controller asks the program to put a callsign in the outgoing spot panel.
  Link::Client client(xcvr.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  QSignalSpy done(&client, &Link::Client::done);
  client.execute(QStringLiteral("004spotstation<call:6>DL1ABC"));
  ASSERT_TRUE(WaitFor([&] { return !done.isEmpty(); }));
  EXPECT_TRUE(QTest::qWaitFor([] { return Intake::OutgoingWindow().panelCallsign() == QLatin1String("DL1ABC"); }, 2000));

  // The program's items: its version, and the main window's state as the window changes.
  client.advise(QStringLiteral("MainWindowState"), Link::Advise::Hot);
  QSignalSpy linked(&client, &Link::Client::linked);
  QSignalSpy changed(&client, &Link::Client::itemChanged);
  client.connectToTopic();
  ASSERT_TRUE(WaitFor([&] { return !linked.isEmpty(); }));
  EXPECT_EQ(linked.first().at(1).toMap().value(QStringLiteral("Version")).toString(), QStringLiteral("1.0.0"));
  // Maximized, the window says so and is then normal again, at the top of the screen.
  window()->showMaximized();
  const auto said = [&](const char* state) {
    return std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant>& c) { return c.at(1).toString() == QLatin1String(state); });
  };
  EXPECT_TRUE(WaitFor([&] { return said("2"); }));
  EXPECT_TRUE(WaitFor([&] { return changed.last().at(1).toString() == QLatin1String("0"); }));

  xcvr.leave();
  EXPECT_TRUE(QTest::qWaitFor([] { return !SpotDatabaseUI::Suite().serverConnected(0); }, 5000));
  window()->close();
}

TEST_F(SuiteLinkRunTest, TheConnectButtonLinksTheKeyboardApplicationItNames) {
  using namespace SuiteDoubles;
  setting("General", "DigiModeApp", QStringLiteral("MyModes"));
  ASSERT_TRUE(start());
  QTest::qWait(300);
  EXPECT_FALSE(SpotDatabaseUI::Suite().serverConnected(6));
  Sibling keyboard(QStringLiteral("MyModes"), LoggerItems());
  ASSERT_TRUE(keyboard.start());
  QAbstractButton* connect = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!connect) connect = w->findChild<QAbstractButton*>(QStringLiteral("DigiModeAppConnect"));
  ASSERT_NE(connect, nullptr);
  connect->click();
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(6); }, 5000));

  // With "Main F-keys via FK" on, F5 and Shift+F12 in the window's boxes run its macros 0 and 23.
  Options::Current()->setChecked(QStringLiteral("FKMacrosEnabledCheck"), true);
  window()->show();
  QTest::keyClick(window()->control(QStringLiteral("FilterField")), Qt::Key_F5);
  QTest::keyClick(window()->control(QStringLiteral("Callsign")), Qt::Key_F12, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return keyboard.commands.commands.size() >= 2; }));
  EXPECT_EQ(keyboard.commands.commands, (QStringList{QStringLiteral("006invokemacro0"), QStringLiteral("006invokemacro23")}));
  window()->close();
}

// A sibling reads from the program's item whether an outgoing-spot source is
// designated, at start and as the designation changes.
TEST_F(SuiteLinkRunTest, TheClusterSpotsEnabledItemFollowsTheDesignatedSource) {
  using namespace SuiteDoubles;
  struct Case {
    const char* designated;
    QString atStart;
  } cases[] = {{"-1", QStringLiteral("0")}, {"0", QStringLiteral("1")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designated);
    setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
    setting("Cluster", "ClusterOutgoingSpots", QLatin1String(c.designated));
    Sibling reader(QStringLiteral("Vantrell"), LoggerItems());
    ASSERT_TRUE(reader.start());
    ASSERT_TRUE(start());
    Link::Client client(reader.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
    client.advise(QStringLiteral("ClusterSpotsEnabled"), Link::Advise::Hot);
    QSignalSpy linked(&client, &Link::Client::linked);
    QSignalSpy changed(&client, &Link::Client::itemChanged);
    client.connectToTopic();
    ASSERT_TRUE(WaitFor([&] { return !linked.isEmpty(); }));
    EXPECT_EQ(linked.first().at(1).toMap().value(QStringLiteral("ClusterSpotsEnabled")).toString(), c.atStart);
    const bool designate = c.atStart == QLatin1String("0");
    program_->Clusters().Sources().SetSpottingCluster(designate ? 0 : -1);
    ASSERT_TRUE(WaitFor([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(changed.last().at(1).toString(), designate ? QStringLiteral("1") : QStringLiteral("0"));
    stop();
  }
}

// The windows a sibling's "resetwindows" shows, in the order it shows them.
std::vector<QWidget*> resetWindows(HarnwickProgram& program, QWidget* config) {
  ClusterWindows& clusters = program.Clusters().Windows();
  std::vector<QWidget*> listed = {FilterWindowsUi::Band()};
  for (int i = 0; i < 4; ++i) listed.push_back(&clusters.Window(i));
  for (QWidget* w : std::initializer_list<QWidget*>{
           config, FilterWindowsUi::Cont(), FilterWindowsUi::Hidden(), FilterWindowsUi::SQL(),
           SpotDatabaseUI::Windows().solarHistoryWindow(), &clusters.IRCWindow(), &clusters.MacroEditorWindow().Editor(),
           &clusters.MacroEditorWindow(), FilterWindowsUi::Mode(), FilterWindowsUi::Origin(),
           &program.Clusters().Packet().Window(), program.window(), program.Services().Statistics()})
    listed.push_back(w);
  return listed;
}

// A sibling's "resetwindows" shows the program's windows, one its close box
// hid too, each normal, and cascades them from where it says, 25 twips on
// for each; a window it did not show (the pre-filter window) opens on that
// cascade too, not where new windows open.
TEST_F(SuiteLinkRunTest, ResettingTheWindowsShowsAndCascadesThemAndPlacesAWindowNotShownYet) {
  using namespace SuiteDoubles;
  Sibling reader(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(reader.start());
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  QWidget& node = program_->Clusters().Windows().Window(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return node.isVisible(); }, 5000));
  node.close();  // its close box: hidden, marked so
  ASSERT_FALSE(node.isVisible());
  QTest::mouseClick(window()->control(QStringLiteral("StatsCmd")), Qt::LeftButton);
  QWidget* stats = program_->Services().Statistics();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stats->isVisible(); }, 5000));
  stats->showMaximized();
  Link::Client client(reader.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  QSignalSpy done(&client, &Link::Client::done);
  constexpr int kStart = 300;
  client.execute(QStringLiteral("004resetwindows%1").arg(kStart));
  ASSERT_TRUE(WaitFor([&] { return !done.isEmpty(); }));
  const std::vector<QWidget*> listed = resetWindows(*program_, configWindow());
  // 96 pixels to the inch: 15 twips a pixel.
  const auto pixels = [](int twips) { return qRound(twips / 15.0); };
  for (std::size_t i = 0; i < listed.size(); ++i) {
    QWidget* w = listed[i];
    ASSERT_NE(w, nullptr) << "window " << i;
    SCOPED_TRACE(w->objectName().toStdString() + " " + std::to_string(i));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 3000));
    EXPECT_FALSE(w->isMinimized() || w->isMaximized());
    const int at = pixels(kStart + 25 * int(i));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == QPoint(at, at); }, 3000))
        << w->frameGeometry().x() << "," << w->frameGeometry().y() << " for " << at;
  }
  // The others follow the shown ones on the same diagonal.
  QWidget* prefilter = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("PrefilterUI")) prefilter = w;
  ASSERT_NE(prefilter, nullptr);
  ASSERT_FALSE(prefilter->isVisible());
  QWidget* frame = window()->control(QStringLiteral("SpotStatusFrame"));
  QTest::mousePress(frame, Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prefilter));
  const QPoint at = prefilter->frameGeometry().topLeft();
  const int steps = qRound((at.x() * 15 - kStart) / 25.0);
  EXPECT_EQ(at, QPoint(pixels(kStart + 25 * steps), pixels(kStart + 25 * steps)));
  EXPECT_GE(steps, int(listed.size()));
  EXPECT_LT(steps, int(QApplication::topLevelWidgets().size()));
}

// A sibling's "iconify" minimizes every window of the program on the
// screen; one hidden stays hidden, and opens normal when next opened.
TEST_F(SuiteLinkRunTest, IconifyingMinimizesEveryWindowShown) {
  using namespace SuiteDoubles;
  Sibling reader(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(reader.start());
  ASSERT_TRUE(start(Window::Exposed));
  QTest::mouseClick(window()->control(QStringLiteral("StatsCmd")), Qt::LeftButton);
  QTest::mouseClick(window()->control(QStringLiteral("FilterBandCmd")), Qt::LeftButton);
  QWidget* stats = program_->Services().Statistics();
  QWidget* band = FilterWindowsUi::Band();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stats->isVisible() && band->isVisible(); }, 5000));
  std::vector<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool))
      shown.push_back(w);
  ASSERT_GE(shown.size(), 3u);
  Link::Client client(reader.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  QSignalSpy done(&client, &Link::Client::done);
  client.execute(QStringLiteral("004iconify"));
  ASSERT_TRUE(WaitFor([&] { return !done.isEmpty(); }));
  for (QWidget* w : shown)
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isMinimized(); }, 3000)) << w->objectName().toStdString();
  QWidget* config = configWindow();
  EXPECT_FALSE(config->isVisible());
  QTest::mouseClick(window()->control(QStringLiteral("ConfigCmd")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return config->isVisible(); }, 3000));
  EXPECT_FALSE(config->isMinimized());
}

// A changed pane colour is announced to each connected sibling that colours spots.
TEST_F(SuiteLinkRunTest, APaneColourChangeIsAnnouncedToTheConnectedSiblings) {
  using namespace SuiteDoubles;
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  Sibling logger(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(xcvr.start());
  ASSERT_TRUE(logger.start());
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(0) && SpotDatabaseUI::Suite().serverConnected(1); }, 5000));
  xcvr.commands.commands.clear();
  logger.commands.commands.clear();
  DisplaySettings::Instance().UpdateDisplayColor(3, 0x00FFFFu);
  const struct {
    Sibling& sibling;
    QString command;
  } cases[] = {{xcvr, QStringLiteral("000newspotcolors")}, {logger, QStringLiteral("001newspotcolors")}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WaitFor([&] { return c.sibling.commands.commands.contains(c.command); })) << c.command.toStdString();
    EXPECT_EQ(c.sibling.commands.commands.count(c.command), 1);
  }
  stop();
}

// A sibling's "shutdown" while an operation defers termination is kept, and
// the program ends when that operation does; without one it ends at once.
TEST_F(SuiteLinkRunTest, ASiblingsShutdownWaitsForTheOperationThatDefersIt) {
  using namespace SuiteDoubles;
  for (const bool deferred : {true, false}) {
    SCOPED_TRACE(deferred ? "deferred" : "at once");
    Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
    ASSERT_TRUE(xcvr.start());
    ASSERT_TRUE(start());
    if (deferred) SpotDatabaseModule::SetDeferTermination(QStringLiteral("a long operation"));
    Link::Client client(xcvr.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
    QSignalSpy done(&client, &Link::Client::done);
    client.execute(QStringLiteral("000shutdown"));
    ASSERT_TRUE(WaitFor([&] { return !done.isEmpty(); }));
    if (deferred) {
      QTest::qWait(1600);  // past the second the program gives the sibling's conversation
      ASSERT_FALSE(program_->Finished());
      EXPECT_TRUE(SpotDatabaseModule::GetTerminationFlag());
      SpotDatabaseModule::CheckTermination();  // the operation ends
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return program_->Finished(); }, 5000));
  }
}

namespace {

// Writes the override table anew with an override, valid at any time, for
// each callsign, and puts it in place of the file at `path` in one step, as
// the entity lookup does; a reader keeps what it opened until it opens again.
void writeOverrides(const QString& path, const QStringList& callsigns) {
  const QString written = path + QStringLiteral(".new");
  {
    Jet::Database db = ReferenceDatabases::Create(ReferenceDatabases::Kind::Override, written);
    Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Overrides"), Jet::RecordsetType::Table);
    for (const QString& callsign : callsigns) {
      rs.AddNew();
      const QVariantMap values = {{"Callsign", callsign}, {"EntityCode", "227"}, {"Continent", "EU"},
                                  {"StartDate", ""},      {"EndDate", ""},        {"Valid", "Y"}};
      for (auto it = values.cbegin(); it != values.cend(); ++it) rs.SetValue(it.key(), it.value());
      rs.Update();
    }
    rs.Close();
    db.Close();
  }
  ASSERT_EQ(std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
}

}  // namespace

// The entity lookup's sun times fill the band filter's sunrise and sunset and
// its override notice has the override table read again; the controller's
// data-mode name relabels the configuration's data-mode choices.
TEST_F(SuiteLinkRunTest, TheSiblingsNoticesReachTheBandFilterTheOverridesAndTheConfiguration) {
  using namespace SuiteDoubles;
  const QString overrides = databases() + QStringLiteral("/Overrides.mdb");
  writeOverrides(overrides, {QStringLiteral("DL1ABC")});
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                      QStringLiteral("OverrideDatabasePathname"), overrides);
  QVariantMap items = TransceiverItems();
  items.insert(QStringLiteral("DataModeCaption"), QStringLiteral("DATA"));
  Sibling xcvr(QStringLiteral("Maltren"), items, QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  Sibling lookup(QStringLiteral("Orlisk"), LookupItems(), QStringLiteral("OrliskMain"),
                 {{QStringLiteral("AntPath"), QStringLiteral("2")}, {QStringLiteral("RotorHeading"), QStringLiteral("45")}});
  ASSERT_TRUE(xcvr.start() && lookup.start());
  ASSERT_TRUE(start());
  const auto option = [this](const char* control) {
    return program_->config()->model().property(QLatin1String(control), OptionsModel::kCaption).toString();
  };
  BandFilterUI& band = FilterWindows::Band();
  const std::function<QString()> overridden = [] {
    QStringList calls;
    for (const char* call : {"DL1ABC", "JA1XYZ"})
      if (EntityOverrides::SeekOverride(QLatin1String(call), {})) calls << QLatin1String(call);
    return calls.join(QLatin1Char(' '));
  };
  const struct {
    Sibling& sibling;
    const char* item;
    QString value;
    std::function<QString()> shown;
    QString expected;
  } cases[] = {
      {lookup, "Sunrise", {}, [&] { return band.Sunrise(); }, QStringLiteral("0545")},
      {lookup, "Sunset", {}, [&] { return band.Sunset(); }, QStringLiteral("1730")},
      {xcvr, "DataModeCaption", {}, [&] { return option("RTTYMode(4)") + '|' + option("DigiMode(5)"); }, QStringLiteral("Data-L|Data-U")},
      {lookup, "Sunrise", QStringLiteral("612"), [&] { return band.Sunrise(); }, QStringLiteral("0612")},
      {xcvr, "DataModeCaption", QStringLiteral("dig"), [&] { return option("RTTYMode(5)") + '|' + option("DigiMode(4)"); }, QStringLiteral("DIGU|DIGL")},
      {lookup, "UpdateHNOverrides", {}, overridden, QStringLiteral("DL1ABC")},
      {lookup, "UpdateHNOverrides", QStringLiteral("1"), overridden, QStringLiteral("DL1ABC JA1XYZ")},
  };
  // The lookup replaces its table while the program has the old one open.
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), {}));
  writeOverrides(overrides, {QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ")});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.value.toStdString());
    if (!c.value.isEmpty()) c.sibling.topic->setItem(QLatin1String(c.item), c.value);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.shown() == c.expected; }, 5000)) << c.shown().toStdString();
  }
  EXPECT_TRUE(program_->config()->model().property(QStringLiteral("DigiMode(4)"), OptionsModel::kToolTip).toString().endsWith(" DIGL mode"));
  stop();
}

// The entity lookup is given the entries of its spot lifetime to plot when its
// link comes up: at once when the program linked it, a second later when its
// own start announcement asked for the link.
TEST_F(SuiteLinkRunTest, TheEntityLookupGetsTheRecentEntriesOnceWhenItsLinkComesUp) {
  using namespace SuiteDoubles;
  {
    Jet::Database db = Jet::Database::Open(spotPath());
    Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
    rs.AddNew();
    const QVariantMap values = {{"Callsign", "JA1XYZ"}, {"DXCCPrefix", "JA"}, {"Index", 1}, {"Band", "20M"}, {"Mode", "CW"},
                                {"Frequency", "14025.0"}, {"LastTime", DateValue::ToDateTime(UTC::CurrentTime())}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) rs.SetValue(it.key(), it.value());
    rs.Update();
    rs.Close();
    db.Close();
  }
  for (const bool announced : {false, true}) {
    SCOPED_TRACE(announced ? "announced its start" : "found at start-up");
    Sibling lookup(QStringLiteral("Orlisk"), LookupItems(), QStringLiteral("OrliskMain"), {});
    if (!announced) {
      ASSERT_TRUE(lookup.start());
    }
    ASSERT_TRUE(start());
    const auto plots = [&] {
      int n = 0;
      for (const QString& c : lookup.commands.commands) n += c.startsWith(QLatin1String("003plotfullcall"));
      return n;
    };
    if (announced) {
      QTest::qWait(300);
      ASSERT_FALSE(SpotDatabaseUI::Suite().serverConnected(3));
      ASSERT_TRUE(lookup.start());
      lookup.announceStart(3);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(3); }, 5000));
    QElapsedTimer sinceLinked;
    sinceLinked.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return plots() > 0; }, 5000));
    if (announced) {
      EXPECT_GE(sinceLinked.elapsed(), 900);
    }
    QTest::qWait(1500);  // past the second the announcement's timer waits
    EXPECT_EQ(plots(), 1) << lookup.commands.commands.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lookup.commands.commands.filter(QStringLiteral("003plotfullcall")).value(0).contains(QLatin1String("JA1XYZ")));
    stop();
  }
}

// The forecast queue's watchdog runs from start-up while forecasting is on and follows the option.
TEST_F(SuiteLinkRunTest, TheForecastQueuesWatchdogRunsWhileForecastingIsOn) {
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "on at start" : "off at start");
    setting("General", "EnableSNRPrediction", atStart ? QStringLiteral("1") : QStringLiteral("0"));
    ASSERT_TRUE(start());
    const Propagation::SNRForecastQueue& queue = program_->SuiteLink().Propagation().ForecastQueue();
    EXPECT_EQ(queue.WatchdogActive(), atStart);
    Options::Current()->setChecked(OptionKeys::EnableSNRPrediction.control, !atStart);
    EXPECT_EQ(queue.WatchdogActive(), !atStart);
    stop();
  }
}

// While the propagation application answers a forecast request, the ones
// after it wait, and the configuration's forecast frame counts them.
TEST_F(SuiteLinkRunTest, TheForecastFrameCountsTheRequestsWaitingForTheirTurn) {
  using namespace SuiteDoubles;
  Common::SaveSetting(QStringLiteral("Suvela"), QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("190"));
  setting("General", "EnableSNRPrediction", QStringLiteral("1"));
  Sibling propagation(SuiteLink::ApplicationName(SuiteLink::kPropagation, {}), {{QStringLiteral("SNRForecast"), QString()}});
  ASSERT_TRUE(propagation.start());
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(SuiteLink::kPropagation); }, 10000));
  const auto frameCaption = [this] {
    return configWindow()->findChild<QGroupBox*>(QStringLiteral("Propagation Prediction"))->title();
  };
  const auto ask = [](int index) {
    return SpotRecording::Forecasts().enqueue({QStringLiteral("DL1AA"), QStringLiteral("14025.0"), QStringLiteral("CW"),
                                               QStringLiteral("JO31"), index});
  };
  const struct {
    int index;
    const char* caption;
  } steps[] = {{1, "Propagation Prediction"}, {2, "Propagation Prediction: 1"}, {3, "Propagation Prediction: 2"}};
  for (const auto& step : steps) {
    ASSERT_TRUE(ask(step.index));
    EXPECT_EQ(frameCaption(), QLatin1String(step.caption));
  }
  stop();
}

// The propagation application writes its version into its settings when it
// starts, here after the program did: the program reads that file again, and
// the forecast requests it then makes are taken, without a restart.
TEST_F(SuiteLinkRunTest, ASiblingsSettingsWrittenWhileTheProgramRunsAreRead) {
  using namespace SuiteDoubles;
  setting("General", "EnableSNRPrediction", QStringLiteral("1"));
  ASSERT_TRUE(start());
  const auto version = [] {
    return Common::GetStringSetting(QStringLiteral("Suvela"), QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("0"));
  };
  ASSERT_EQ(version(), QStringLiteral("0"));  // no version yet, as the program found it
  // Written by the other program, as it writes its file: not through this program's store.
  const auto write = [](const char* text, int secondsLater) {
    QFile file(SettingsStore::StorePath(QStringLiteral("Suvela")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.flush();  // before the time, which a later write would set again
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsLater), QFileDevice::FileModificationTime);
  };
  write("[General]\nVersion=180\n", 0);
  EXPECT_EQ(version(), QStringLiteral("180"));
  // Rewritten in place, a second later, to the same size.
  write("[General]\nVersion=190\n", 1);
  Sibling propagation(SuiteLink::ApplicationName(SuiteLink::kPropagation, {}), {{QStringLiteral("SNRForecast"), QString()}});
  ASSERT_TRUE(propagation.start());
  propagation.announceStart(SuiteLink::kPropagation);
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(SuiteLink::kPropagation); }, 10000));
  EXPECT_EQ(version(), QStringLiteral("190"));
  EXPECT_TRUE(SpotRecording::Forecasts().enqueue(
      {QStringLiteral("DL1AA"), QStringLiteral("14025.0"), QStringLiteral("CW"), QStringLiteral("JO31"), 1}));
  stop();
}
