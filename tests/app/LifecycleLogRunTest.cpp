// What a run with debug logging on writes to the log: each step of the
// start-up and of the shutdown in its order, and each spot as recording takes it.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "common/Options.h"
#include "spotdb/SpotDatabaseStore.h"
#include "awards/ui/AwardProgress.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "intake/SpotQueue.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/MacroWindow.h"
#include "platform/SettingsStore.h"
#include "app/SignalShutdown.h"
#include "common/MessageBox.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>

#include <QSignalSpy>
#include <QTest>

#include <QScopeGuard>

#include <csignal>
#include <functional>

namespace {

// Whether the lines appear in the text in this order; the first one missing, if any.
QString missingInOrder(const QString& text, const QStringList& lines) {
  qsizetype at = 0;
  for (const QString& line : lines) {
    at = text.indexOf(line, at);
    if (at < 0) return line;
  }
  return {};
}

QStringList prefixed(const char* prefix, std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QLatin1String(prefix) + QLatin1String(line);
  return out;
}

class LifecycleLogRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("General", "DiagMode", QStringLiteral("1"));
  }
};

}  // namespace

// Every step's line, in order: the suite link before the spot sources, the
// clock and autoscroll last.
TEST_F(LifecycleLogRunTest, TheStartUpLogsEachStepInOrder) {
  ASSERT_TRUE(start());
  QStringList lines = prefixed("SpotDatabaseUI.Form_Load: ", {"Common.RestoreWindowPosition SpotDatabaseUI complete",
                                                              "SpotDatabaseModule.Initialize complete", "opened spot database "});
  lines.last() += spotPath();
  lines << prefixed("SpotDatabaseUI.Form_Load: ",
                    {"SpotDatabaseModule.LoadSpotFilterParameters complete", "SpotDatabaseModule.PreloadSpotStatistics complete",
                     "LogDatabaseModule.Initialize complete", "DXCCDatabaseModule.OpenDXCCDatabase complete",
                     "WebServerModule.Initialize complete", "DXCCDatabaseModule.Initialize complete",
                     "Config.InitalizeEntityOverides complete", "DXSolarModule.Initialize complete",
                     "SpotViewModule.Initialize complete", "DDEClientModule.Initialize complete",
                     "DDEServerModule.Initialize complete", "ClusterModule.Initialize complete",
                     "SpotDatabaseModule.InitializeTooltips complete"})
        << QStringLiteral("SpotDatabaseUI.Form_Load enabling Autoscroll") << QStringLiteral("SpotDatabaseUI.Form_Load: complete");
  const QString log = home_->readLog();
  EXPECT_EQ(missingInOrder(log, lines), QString()) << logTail(6000);
  EXPECT_FALSE(log.contains(QStringLiteral("clearing spot database")));
  EXPECT_FALSE(log.contains(QStringLiteral("pruning spot database")));
}

// The maintenance the start-up options ask for, clearing before pruning.
TEST_F(LifecycleLogRunTest, TheStartUpLogsTheMaintenanceItRuns) {
  const struct {
    const char *clear, *prune;
    QStringList logged, notLogged;
  } cases[] = {
      {"1", "0",
       {"SpotDatabaseUI.Form_Load: clearing spot database", "SpotDatabaseUI.Form_Load: spot database cleared"},
       {"pruning spot database"}},
      {"0", "1", {"SpotDatabaseUI.Form_Load: pruning spot database "}, {"clearing spot database"}},
      {"1", "1",
       {"SpotDatabaseUI.Form_Load: clearing spot database", "SpotDatabaseUI.Form_Load: spot database cleared"},
       {"pruning spot database"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("clear ") + c.clear + ", prune " + c.prune);
    setting("Spot", "ClearSpotDatabase", QLatin1String(c.clear));
    setting("Spot", "PruneOnStartup", QLatin1String(c.prune));
    QFile::remove(home_->logPath());
    ASSERT_TRUE(start());
    const QString log = home_->readLog();
    EXPECT_EQ(missingInOrder(log, QStringList(c.logged) << QStringLiteral("SpotDatabaseUI.Form_Load: complete")), QString())
        << logTail(6000);
    for (const QString& line : c.notLogged) EXPECT_FALSE(log.contains(line)) << line.toStdString();
    stop();
  }
}

// Every step's line, in its order and once, whichever way the shutdown
// comes: the operator's close, the end of an operation that had postponed
// it, the main window's own Terminate; a pending mute of the sound is ended
// before Brindle is stopped; the windows count is the main window's alone.
TEST_F(LifecycleLogRunTest, TheShutdownLogsEachStepOnceInOrder) {
  const QString terminate = QStringLiteral("SpotDatabaseUI.Terminate\r\n");
  const QString startup = QStringLiteral("SpotDatabaseUI.Form_Unload: startup");
  const QString postponed = QStringLiteral("   spot dequeue in progress or termination deferred, postponing shutdown");
  const QString audio = QStringLiteral("SpotDatabaseUI.Form_Unload: Re-enabling Audio Announcments");
  const QString bridge = QStringLiteral("BrindleModule.Terminate");
  const struct {
    const char* route;
    std::function<void(HarnwickProgram&)> shutdown;
    QStringList first;  // the lines before Brindle's stop
    int terminates, startups;
  } cases[] = {
      {"the operator's close", [](HarnwickProgram& p) { p.RequestShutdown(); }, {startup}, 0, 1},
      {"the close with the sound muted until its re-enable",
       [](HarnwickProgram& p) {
         Options::Current()->setChecked(QStringLiteral("AudioAutoReenableCheck"), true);
         Options::Current()->setChecked(QStringLiteral("AudioAlarmCheck"), true);
         static_cast<QAbstractButton*>(p.window()->control(QStringLiteral("MainAudioCheck")))->click();
         p.RequestShutdown();
       },
       {startup, audio}, 0, 1},
      {"a close postponed by an operation that then ends",
       [](HarnwickProgram& p) {
         SpotDatabaseModule::SetDeferTermination(QStringLiteral("a long operation"));
         p.RequestShutdown();
         QTest::qWait(100);
         SpotDatabaseModule::CheckTermination();
       },
       {startup, postponed, terminate, startup}, 1, 2},
      {"the main window's Terminate", [](HarnwickProgram& p) { p.Terminate(); }, {terminate, startup}, 1, 1},
  };
  const QStringList rest = prefixed("SpotDatabaseUI.Form_Unload: ",
                                    {"SpotViewModule Terminated", "DXSolarModule Terminated", "DDEClientModule Terminated",
                                     "DDEServerModule Terminated", "TCPServer unloaded", "BrindleUI unloaded",
                                     "DXCCDatabaseModule Terminated", "ClusterModule Terminated", "CloseSpotDatabase complete",
                                     "WebServerModule Terminated", "SpotDatabaseModule Terminated", "Config Unloaded",
                                     "LogDatabaseModule Terminated", "SpotDatabaseUI Window position saved"})
                            << QStringLiteral("Common.Terminate: Harnwick shutdown")
                            << QStringLiteral("SpotDatabaseUI.Form_Unload: Forms = 1\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    ASSERT_TRUE(start(Window::Shown));
    QFile::remove(home_->logPath());
    QSignalSpy finished(program_.get(), &HarnwickProgram::finished);
    c.shutdown(*program_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 15000));
    const QString log = home_->readLog();
    EXPECT_EQ(missingInOrder(log, QStringList(c.first) << bridge << rest), QString()) << log.toStdString();
    EXPECT_EQ(log.count(terminate), c.terminates) << log.toStdString();
    EXPECT_EQ(log.count(startup), c.startups) << log.toStdString();
    EXPECT_EQ(log.count(bridge), 1) << log.toStdString();
    EXPECT_EQ(log.count(audio), c.first.contains(audio) ? 1 : 0) << log.toStdString();
    for (const QString& line : rest) EXPECT_EQ(log.count(line), 1) << line.toStdString();
    program_.reset();
  }
}

// A shutdown asked for while a box of the start-up stands, by any route,
// waits for the start-up and then runs once: the main window is not shown,
// nothing of the shutdown runs before the start-up's last line, and the
// program ends. A request after that ends it again.
TEST_F(LifecycleLogRunTest, AShutdownAskedDuringTheStartUpRunsOnceAfterIt) {
  using namespace SuiteDoubles;
  joinSuiteBus(Prefix());
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  ASSERT_TRUE(xcvr.start());
  // The box the start-up shows after the suite link is up: the one for WAZ Mixed.
  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QStringLiteral("WAZMixedAward"), QStringLiteral("1"));
  SignalShutdown signals;
  QObject::connect(&signals, &SignalShutdown::requested, [this](int) { program_->RequestShutdown(); });
  const struct {
    const char* route;
    std::function<void(HarnwickProgram&)> ask;
  } cases[] = {
      {"the operator's close", [](HarnwickProgram& p) { p.window()->close(); }},
      {"SIGTERM", [](HarnwickProgram&) { ::raise(SIGTERM); }},
      {"Ctrl-C", [](HarnwickProgram&) { ::raise(SIGINT); }},
      {"a sibling's shutdown",
       [&xcvr](HarnwickProgram&) {
         Link::Client client(xcvr.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
         QSignalSpy done(&client, &Link::Client::done);
         client.execute(QStringLiteral("003shutdown"));
         WaitFor([&] { return !done.isEmpty(); });
       }},
      {"the main window's Terminate", [](HarnwickProgram& p) { p.Terminate(); }},
  };
  const auto answered = qScopeGuard([] { Common::SetMessageHandler({}); });
  const QString loaded = QStringLiteral("SpotDatabaseUI.Form_Load: complete");
  const QString unload = QStringLiteral("SpotDatabaseUI.Form_Unload: startup");
  const QString ended = QStringLiteral("Common.Terminate: Harnwick shutdown");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    setting("General", "WAZMixedRecompute", QStringLiteral("0"));
    QFile::remove(home_->logPath());
    int boxes = 0;
    Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString&) {
      if (text.contains(QLatin1String("WAZ Mixed")) && ++boxes == 1) {
        c.ask(*program_);
        QTest::qWait(1500);  // past the second a sibling's shutdown is given
      }
      return Common::MessageAnswer::OK;
    });
    ASSERT_TRUE(start(Window::Shown));
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(window()->isVisible());
    QSignalSpy finished(program_.get(), &HarnwickProgram::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 15000)) << logTail();
    const QString log = home_->readLog();
    EXPECT_EQ(missingInOrder(log, {loaded, unload, ended}), QString()) << log.toStdString();
    EXPECT_EQ(log.count(unload), 1) << log.toStdString();
    EXPECT_EQ(log.count(ended), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("BrindleModule.Terminate")), 1) << log.toStdString();
    // Once more, and the end is told again; nothing of the shutdown runs again.
    program_->RequestShutdown();
    program_->Terminate();
    EXPECT_EQ(finished.count(), 3);
    EXPECT_EQ(home_->readLog().count(ended), 1);
    program_.reset();
  }
}

// The shutdown unloads the message window, the macro windows and award
// tracking before the other windows, each saving its place in that order;
// a node window's place, saved when the sources stopped, is not saved again
// when its window goes with the others.
TEST_F(LifecycleLogRunTest, TheShutdownUnloadsTheToolWindowsFirstAndSavesANodeWindowsPlaceOnce) {
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Shown));
  Common::Prompt().displayMessage(QStringLiteral("a message"));
  program_->Clusters().Windows().MacroEditorWindow().show();
  AwardProgress::Get()->show();
  FilterWindowsUi::Band()->show();
  ASSERT_TRUE(QTest::qWaitFor([] { return FilterWindowsUi::Band()->isVisible() && AwardProgress::Get()->isVisible(); }));
  QFile::remove(home_->logPath());
  QSignalSpy finished(program_.get(), &HarnwickProgram::finished);
  program_->RequestShutdown();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 15000));
  const QString log = home_->readLog();
  const QStringList lines = {QStringLiteral("ClusterDisplayModule.SaveWindowPosition: start ClusterUI 0"),
                             QStringLiteral("SpotDatabaseUI.Form_Unload: ClusterModule Terminated"),
                             QStringLiteral("SpotDatabaseUI.Form_Unload: SpotDatabaseModule Terminated"),
                             QStringLiteral("Common.SaveWindowPosition Form = MessageUI"),
                             QStringLiteral("Common.SaveWindowPosition Form = AwardProgress"),
                             QStringLiteral("Common.SaveWindowPosition Form = BandFilterUI"),
                             QStringLiteral("SpotDatabaseUI.Form_Unload: Config Unloaded")};
  EXPECT_EQ(missingInOrder(log, lines), QString()) << log.toStdString();
  EXPECT_EQ(log.count(lines.first()), 1) << log.toStdString();
  const auto stored = [](const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("General"), QLatin1String(key), QString());
  };
  EXPECT_FALSE(stored("MacrosLeft").isEmpty()) << "the macro window's place";
}

// The pre-filter window's place is saved by the shutdown before its last
// line, whether the window was shown or not: once the program has finished,
// nothing more is saved.
TEST_F(LifecycleLogRunTest, ThePrefilterWindowsPlaceIsSavedBeforeTheShutdownsLastLine) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown and moved" : "never shown");
    ASSERT_TRUE(start(Window::Shown));
    QWidget* prefilter = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("PrefilterUI")) prefilter = w;
    ASSERT_NE(prefilter, nullptr);
    QRect left;
    if (shown) {
      prefilter->show();
      prefilter->move(120, 80);
      QTest::qWait(200);
      left = prefilter->frameGeometry();
    }
    QFile::remove(home_->logPath());
    QSignalSpy finished(program_.get(), &HarnwickProgram::finished);
    program_->RequestShutdown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 15000));
    const quint64 saved = SettingsStore::ChangeCount();
    program_.reset();
    EXPECT_EQ(SettingsStore::ChangeCount(), saved) << "an option saved after the shutdown finished";
    const QString log = home_->readLog();
    const qsizetype end = log.indexOf(QStringLiteral("Common.Terminate: Harnwick shutdown"));
    ASSERT_GE(end, 0) << log.toStdString();
    const QString save = QStringLiteral("Common.SaveWindowPosition Form = PrefilterUI");
    EXPECT_TRUE(log.left(end).contains(save)) << log.toStdString();
    EXPECT_FALSE(log.mid(end).contains(save)) << log.toStdString();
    const auto stored = [](const char* key) {
      return Common::GetLongSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"), QStringLiteral("PrefilterUI") + QLatin1String(key),
                                    QStringLiteral("-1"));
    };
    if (shown) EXPECT_EQ(QPoint(stored("Left"), stored("Top")), left.topLeft() * 15);
    else EXPECT_EQ(stored("Left"), -1) << "a window never shown opens where new windows do";
  }
}

// Each spot's first line tells every value it came with and whether the
// database is open; with spotters checked for BadSource, the spotter without its SSID.
TEST_F(LifecycleLogRunTest, EachRecordedSpotIsLoggedWithAllItCameWith) {
  setting("General", "IgnoreBadSource", QStringLiteral("1"));
  ASSERT_TRUE(start());
  const struct {
    const char *call, *source, *submode, *grid;
    std::int16_t qsxCertain;
    const char* certainty;
  } cases[] = {{"K2AAA", "W3LPL-2", "", "FN20ab", 1, "True"}, {"K2BBB", "W3LPL", "FT4", "", 0, "False"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    SpotQueueEntry s = recentSpot(QLatin1String(c.call), QStringLiteral("14025.0"));
    s.Source = QLatin1String(c.source);
    s.Submode = QLatin1String(c.submode);
    s.SourceGrid = QLatin1String(c.grid);
    s.QSXCertain = c.qsxCertain;
    const QString first = QStringLiteral("SpotDatabaseModule.RecordSpot ") + s.Callsign + QStringLiteral(" on 14025.0 @ ") +
                          s.SpotDate + QLatin1Char(' ') + s.SpotTime + QStringLiteral(" [ source: ") + s.Source +
                          QStringLiteral(", band: 20M, mode: CW, submode: ") + s.Submode +
                          QStringLiteral(", origin: NA-E, net: DXC, notes: tnx qso, SpotSourceGrid: ") + s.SourceGrid +
                          QStringLiteral(", QSXCertainty: ") + QLatin1String(c.certainty) +
                          QStringLiteral("], SpotDatabaseOpenFlag: True\r\n");
    const QString source = QStringLiteral("   Source = ") + s.Source + QStringLiteral(", R_SourceSansSSID = W3LPL\r\n");
    SpotDatabaseModule::EnqueueSpot(s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCalls().contains(QLatin1String(c.call)); }, 15000)) << logTail();
    EXPECT_EQ(missingInOrder(home_->readLog(), {first, source}), QString()) << logTail(6000);
  }
}

// The spot sources' start-up names a stored outgoing-spot source whose Enable
// box is off, and an enabled cluster window logs where it opens and, at the
// end, where it was.
TEST_F(LifecycleLogRunTest, TheSpotSourcesLogTheirStartAndTheirWindowsPlaces) {
  const struct {
    const char *outgoing, *line;
  } cases[] = {{"2", "ClusterModule.Initialize, cluster 2 not enabled"},
               {"4", "ClusterModule.Initialize, PacketCluster not enabled"},
               {"5", "ClusterModule.Initialize, IRC not enabled"}};
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  setting("Cluster", "IRCEnabled", QStringLiteral("0"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outgoing);
    setting("Cluster", "ClusterOutgoingSpots", QLatin1String(c.outgoing));
    QFile::remove(home_->logPath());
    ASSERT_TRUE(start());
    stop();
    const QStringList lines = {
        QLatin1String(c.line),
        QStringLiteral("ClusterDisplayModule.InitializeClusterWindow"),
        QStringLiteral("ClusterDisplayModule.InitializePosition: start ClusterUI 0"),
        QStringLiteral("ClusterDisplayModule.InitializePosition: Left = "),
        QStringLiteral("ClusterDisplayModule.InitializePosition: Height = "),
        QStringLiteral("ClusterDisplayModule.InitializePosition: complete ClusterUI 0"),
        QStringLiteral("ClusterDisplayModule.SaveWindowPosition: start ClusterUI 0"),
        QStringLiteral("ClusterDisplayModule.SaveWindowPosition: Width = "),
        QStringLiteral("ClusterDisplayModule.SaveWindowPosition: complete 0")};
    const QString log = home_->readLog();
    EXPECT_EQ(missingInOrder(log, {lines.first()}), QString()) << logTail(6000);
    EXPECT_EQ(missingInOrder(log, lines.mid(1)), QString()) << logTail(6000);
  }
}

// The run's first line may come long after the start: the header's lines
// carry the start time, its monitor lines the time they are written, just
// before that first line.
TEST_F(LifecycleLogRunTest, TheHeadersMonitorLinesCarryTheTimeOfTheRunsFirstLine) {
  setting("General", "DiagMode", QStringLiteral("0"));
  // The logging program's mode file is there, so the start has nothing to tell.
  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"),
                      homeFile(QStringLiteral("Modes.txt"), "FT8, DXCC_RTTY\r\n"));
  qint64 shift = -90'000;  // the start a minute and a half ago
  UTC::SetClock([&shift] { return UTC::ReadingOf(QDateTime::currentMSecsSinceEpoch() + shift); });
  struct RealClock {
    ~RealClock() { UTC::SetClock({}); }
  } restore;
  ASSERT_TRUE(start());
  ASSERT_EQ(home_->readLog(), QString()) << "a line before debug logging was switched on";
  shift = 0;
  // The operator ticks "Log debugging info"; the next spot is logged.
  auto* debug = configControl<QAbstractButton>(QStringLiteral("LogDebugInfo"));
  ASSERT_NE(debug, nullptr);
  debug->click();
  enqueueSpot(QStringLiteral("DL1ABC"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !home_->readLog().isEmpty(); }, 10000));
  const QStringList lines = home_->readLog().split(QStringLiteral("\r\n"));
  ASSERT_GT(lines.size(), 20);
  const auto stamp = [&](int i) { return QDateTime::fromString(lines[i].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
  EXPECT_EQ(lines[0], QString());
  for (int i = 2; i <= 13; ++i) EXPECT_EQ(stamp(i), stamp(1)) << lines[i].toStdString();
  EXPECT_TRUE(lines[14].mid(19).startsWith(QStringLiteral("     > Monitors          : "))) << lines[14].toStdString();
  EXPECT_GE(stamp(1).secsTo(stamp(14)), 85) << lines[1].toStdString() << "\n" << lines[14].toStdString();
  int first = 15;  // after the lines of each monitor
  for (; first < lines.size() && lines[first].mid(19, 7) == QLatin1String("     > "); ++first)
    EXPECT_EQ(stamp(first), stamp(14)) << lines[first].toStdString();
  ASSERT_LT(first, lines.size());
  EXPECT_LE(stamp(14).secsTo(stamp(first)), 2) << lines[first].toStdString();
}
