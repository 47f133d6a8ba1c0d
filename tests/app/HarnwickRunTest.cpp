#include "ProgramRun.h"

#include "app/HarnwickGrid.h"
#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/Seam.h"
#include "common/UTC.h"
#include "config/ui/ConfigWindow.h"
#include "filters/SpotDisplayModel.h"
#include "grid/DisplayLayout.h"
#include "grid/ui/SpotGridController.h"
#include "intake/SpotQueue.h"
#include "mainwindow/HorizontalScroll.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/SingleInstance.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/DateValue.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseEvents.h"
#include "reference/ReferenceNeighbours.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableView>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void enqueue(const QString& call, const QString& freq) {
  SpotQueueEntry s = HarnwickFixture::recentSpot(call, freq);
  SpotDatabaseModule::EnqueueSpot(s);
}

qint64 entriesInFile(const QString& path) {
  SpotDatabaseModule::OpenSpotDatabase(path);
  const qint64 n = SpotDatabaseModule::SpotDatabaseOpen() ? SpotDatabaseModule::SpotRecordset().RecordCount() : -1;
  SpotDatabaseModule::CloseSpotDatabase();
  return n;
}

// Whether the lines appear in the text in this order.
bool inOrder(const QString& text, const QStringList& lines) {
  qsizetype at = 0;
  for (const QString& line : lines) {
    at = text.indexOf(line, at);
    if (at < 0) return false;
  }
  return true;
}

class HarnwickRunTest : public ProgramRun {};

}  // namespace

TEST_F(HarnwickRunTest, StartsInOrderShowsQueuedSpotsAndShutsDownSavingEverything) {
  setting("General", "DiagMode", QStringLiteral("1"));
  // Shown as the operator's start shows it: a window never shown keeps no place.
  ASSERT_TRUE(start(Window::Shown));
  EXPECT_TRUE(MainWindowState::Instance().GetInitialized());
  EXPECT_TRUE(program_->StartupOutcome().failedStep.isEmpty());
  EXPECT_EQ(Seams::Ungiven(), QStringList());
  const QString load = QStringLiteral("SpotDatabaseUI.Form_Load");
  EXPECT_TRUE(inOrder(home_->readLog(), {load + QStringLiteral(": Common.RestoreWindowPosition SpotDatabaseUI complete"),
                                         load + QStringLiteral(": SpotDatabaseModule.Initialize complete"),
                                         load + QStringLiteral(": opened spot database ") + spotPath(),
                                         load + QStringLiteral(": SpotDatabaseModule.LoadSpotFilterParameters complete"),
                                         load + QStringLiteral(": LogDatabaseModule.Initialize complete"),
                                         load + QStringLiteral(": DXCCDatabaseModule.OpenDXCCDatabase complete"),
                                         load + QStringLiteral(": DXCCDatabaseModule.Initialize complete"),
                                         load + QStringLiteral(": Config.InitalizeEntityOverides complete"),
                                         load + QStringLiteral(" enabling Autoscroll"), load + QStringLiteral(": complete")}));

  enqueue(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"));
  enqueue(QStringLiteral("JA1XYZ"), QStringLiteral("14030.0"));
  enqueue(QStringLiteral("VK2DEF"), QStringLiteral("14035.0"));
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 3; }, 15000)) << logTail(4000);
  const QModelIndex first = DisplayModel().index(0, 0);
  EXPECT_TRUE(DisplayModel().data(first, Qt::ForegroundRole).value<QColor>().isValid());
  EXPECT_TRUE(DisplayModel().data(first, Qt::BackgroundRole).value<QColor>().isValid());
  EXPECT_EQ(window()->grid()->model(), &DisplayModel());
  program_->ClockTimer_Timer();
  // HARNWICK_SCREENSHOT=file.png (under xvfb-run with the xcb platform) keeps a picture of the window.
  if (const QByteArray shot = qgetenv("HARNWICK_SCREENSHOT"); !shot.isEmpty()) {
    window()->show();
    QTest::qWait(500);
    window()->grab().save(QString::fromLocal8Bit(shot));
  }
  EXPECT_TRUE(window()->windowTitle().startsWith(QStringLiteral("Harnwick 1.0.0 @ ")));

  QSignalSpy finished(program_.get(), &HarnwickProgram::finished);
  window()->close();  // the operator's close
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  EXPECT_TRUE(inOrder(home_->readLog(), {QStringLiteral("SpotDatabaseUI.Form_Unload: startup"),
                                         QStringLiteral("SpotDatabaseUI.Form_Unload: CloseSpotDatabase complete"),
                                         QStringLiteral("SpotDatabaseUI.Form_Unload: Config Unloaded"),
                                         QStringLiteral("SpotDatabaseUI.Form_Unload: SpotDatabaseUI Window position saved")}));
  EXPECT_EQ(entriesInFile(spotPath()), 3);
  QSettings ini(settingsFile(), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("General/Callsign")).toString(), QStringLiteral("K1ABC"));
  EXPECT_FALSE(ini.value(QStringLiteral("Windows/SpotDatabaseUIHeight")).toString().isEmpty());
  // The lock is gone with the run.
  SingleInstance next(home_->programFolder(), QStringLiteral("Harnwick"));
  EXPECT_TRUE(next.acquire());
}

// The display is selected once at start, when the stored sort and the
// filter the filter windows load are both known: the entries an earlier run
// recorded, in callsign order, the hidden one left out.
TEST_F(HarnwickRunTest, AStartSelectsTheDisplayOnceWithTheStoredSortAndFilter) {
  {
    ASSERT_TRUE(start());
    for (const char* call : {"VK2DEF", "JA1XYZ", "DL1ABC"}) enqueue(QLatin1String(call), QStringLiteral("14025.0"));
    ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 3; }, 15000));
    stop();
  }
  {
    Jet::Database db = Jet::Database::Open(spotPath());
    db.Execute(QStringLiteral("UPDATE Spots SET Hidden = 'Y' WHERE Callsign = 'JA1XYZ'"));
  }
  setting("Spot", "SortField", QStringLiteral("Callsign"));
  QSignalSpy replaced(&SpotDatabaseModule::Events(), &SpotDatabaseEvents::displayRecordsetReplaced);
  ASSERT_TRUE(start());
  EXPECT_EQ(shownCalls(), (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("VK2DEF")}));
  // Once as the database opens, with its rows as they stand, and once selected.
  EXPECT_EQ(replaced.count(), 2);
  EXPECT_EQ(SpotDatabaseModule::GetLastSpotIndex(), 3);
  // A refresh after start-up selects again at once.
  enqueue(QStringLiteral("G4ABC"), QStringLiteral("14030.0"));
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 3; }, 15000));
  EXPECT_EQ(shownCalls(), (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("G4ABC"), QStringLiteral("VK2DEF")}));
}

// Once the program is gone no subsystem may still ask one of its objects: a
// caption update or a dequeue would reach freed memory. Intake's and the
// filter windows' own wiring give objects of their modules, which live on.
// The clear at start-up leaves an empty database that records, and neither
// the file it replaced nor one a run ended before freeing stays beside it.
TEST_F(HarnwickRunTest, AClearAtStartUpLeavesAWorkingEmptyDatabaseAndNoOldFileBesideIt) {
  ASSERT_TRUE(startShowing({"VK2DEF", "JA1XYZ"}));
  stop();
  {
    QFile left(spotPath() + QStringLiteral(".discarded"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("entries of an earlier file");
  }
  setting("Spot", "ClearSpotDatabase", QStringLiteral("1"));
  ASSERT_TRUE(start());
  EXPECT_TRUE(SpotDatabaseModule::SpotDatabase().TableEmpty(QStringLiteral("Spots")));
  EXPECT_EQ(DisplayModel().rowCount(), 0);
  const auto left = [&] { return QDir(databases()).entryList({QStringLiteral("*.discarded*")}, QDir::Files); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 5000)) << left().join(u' ').toStdString();
  EXPECT_TRUE(spotsShown({"DL1ABC"}));
}

TEST_F(HarnwickRunTest, TheProgramGoneTakesBackEveryNeighbourItGave) {
  const QStringList before = Seams::Ungiven();
  {
    ASSERT_TRUE(start());
    ASSERT_EQ(Seams::Ungiven(), QStringList());
    stop();
  }
  const QStringList modulesOwn = {QStringLiteral("Common::SetSpotDequeue"), QStringLiteral("SpotDatabaseModule::SetSpotIntake"),
                                  QStringLiteral("SpotDatabaseModule::SetSQLErrorDisplay")};
  const QStringList after = Seams::Ungiven();
  QStringList stillGiven;
  for (const QString& seam : before)
    if (!after.contains(seam) && !modulesOwn.contains(seam)) stillGiven << seam;
  EXPECT_EQ(stillGiven, QStringList());
  EXPECT_FALSE(before.isEmpty());
}

// With diagnostics on, the run's first log lines come before the caption's
// neighbours are given; the caption still says the log exists.
TEST_F(HarnwickRunTest, ALogLineWrittenBeforeTheCaptionIsGivenStillShowsInIt) {
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(inOrder(home_->readLog(), {QStringLiteral("Common.GetOSVersion complete"), QStringLiteral("SpotDatabaseUI.Form_Load")}));
  EXPECT_TRUE(window()->windowTitle().contains(QStringLiteral(" - see error log in ") + Common::LogPath()))
      << window()->windowTitle().toStdString();
}

// The log outlives the program: a later run's first line must not ask the
// main window that went with it. Without a stand-in, as in the program, an
// ungiven main window would end the process here.
TEST_F(HarnwickRunTest, TheProgramGoneTheLogsFirstLineOfALaterRunAsksNothingOfIt) {
  ASSERT_TRUE(start());
  stop();
  SpotDatabaseModule::ClearErrorLog();
  auto& standIn = Seam<MainWindowView>::StandIn();
  const auto saved = std::exchange(standIn, {});
  Common::Initialize(home_->logPath());
  Common::WriteErrorLog(QStringLiteral("after the program"));
  standIn = saved;
  EXPECT_TRUE(home_->readLog().endsWith(QStringLiteral(" > after the program\r\n")));
  EXPECT_FALSE(SpotDatabaseModule::ErrorLog());
}

// The grid's layout, controller and splits belong to the program that built
// them: a program started after another one in the same process works its own
// window's grid, and its configuration window's layout editor, built before
// the grid's neighbours are given, edits the layout that grid shows.
TEST_F(HarnwickRunTest, AProgramStartedAfterAnotherWorksItsOwnGrid) {
  for (const QString& caption : {QStringLiteral("First run"), QStringLiteral("Second run")}) {
    SCOPED_TRACE(caption.toStdString());
    ASSERT_TRUE(start());
    SpotDatabaseUI::SpotGridController& controller = program_->Grid().Controller();
    EXPECT_EQ(controller.split(0), window()->grid());
    EXPECT_TRUE(window()->isAncestorOf(controller.splitter()));
    EXPECT_EQ(program_->Grid().Columns().splitCount(), controller.splitCount());

    program_->ShowConfig();
    QTableWidget* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* config = qobject_cast<ConfigWindow*>(w)) {
        ASSERT_EQ(editor, nullptr) << "a configuration window of an earlier program is left";
        config->tabs()->setCurrentIndex(2);
        editor = config->findChild<QTableWidget*>(QStringLiteral("SDDLayout"));
      }
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->rowCount() > 2; }, 5000));
    editor->item(2, 1)->setText(caption);
    EXPECT_EQ(window()->grid()->model()->headerData(2, Qt::Horizontal).toString(), caption);
    EXPECT_EQ(program_->Grid().Layout().rows()[2].caption, caption);
    stop();
  }
}

// A failing step is reported by name; what started stays usable, and the
// start-up is not said to be complete.
TEST_F(HarnwickRunTest, AFailingStepStopsTheStartUpAndIsReported) {
  setting("General", "DiagMode", QStringLiteral("1"));
  HarnwickProgram program;
  program.SetFailingStartupStep(QStringLiteral("entity module"));
  ASSERT_EQ(program.Start(false), HarnwickProgram::StartResult::Started);
  EXPECT_EQ(program.StartupOutcome().failedStep, QStringLiteral("entity module"));
  EXPECT_EQ(MainWindowState::Instance().StartupFailedStep(), QStringLiteral("entity module"));
  EXPECT_TRUE(MainWindowState::Instance().GetInitialized());
  const QString log = home_->readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("SpotDatabaseUI.Form_Load: step \"entity module\" failed")));
  EXPECT_TRUE(log.contains(QStringLiteral("DXCCDatabaseModule.OpenDXCCDatabase complete")));
  EXPECT_FALSE(log.contains(QStringLiteral("DXCCDatabaseModule.Initialize complete")));
  EXPECT_FALSE(log.contains(QStringLiteral("SpotDatabaseUI.Form_Load: complete")));
  // The clock runs all the same, and the shutdown does its work.
  QSignalSpy finished(&program, &HarnwickProgram::finished);
  program.RequestShutdown();
  EXPECT_EQ(finished.count(), 1);
}

// A neighbour some subsystem asks and the program never gives stops the
// start-up before any database opens, and the log names it, and it alone.
TEST_F(HarnwickRunTest, AStartUpWithANeighbourLeftUngivenFailsNamingIt) {
  struct Neighbour {
    virtual ~Neighbour() = default;
  };
  const Seam<Neighbour> forgotten("Example::SetForgotten");
  HarnwickProgram program;
  EXPECT_EQ(program.Start(false), HarnwickProgram::StartResult::SeamsUngiven);
  EXPECT_EQ(program.StartupOutcome().failedStep, QStringLiteral("every seam given"));
  EXPECT_FALSE(MainWindowState::Instance().GetInitialized());
  const QString log = home_->readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("Harnwick cannot start: Example::SetForgotten not given"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("opened spot database")));
  EXPECT_TRUE(program.Finished());
}

// The operator's own spots from the decoder bridge and the lookup of the
// operator's own callsign take the grid of the location the services hold.
TEST_F(HarnwickRunTest, TheReferenceDataReadsTheOperatorsGridWhileTheProgramRuns) {
  const std::pair<const char*, const char*> fn42mm[] = {{"LatDeg", "42"}, {"LatMin", "30"}, {"LatSec", "0"},
                                                        {"LatSign", "-1"}, {"LonDeg", "71"}, {"LonMin", "0"},
                                                        {"LonSec", "0"}, {"LonSign", "-1"}};
  for (const auto& [key, value] : fn42mm) setting("QTH", key, QLatin1String(value));
  {
    ASSERT_TRUE(start());
    EXPECT_EQ(ReferenceData::LocalQTHGrid(), QStringLiteral("FN42mm"));
    EXPECT_EQ(ReferenceData::MyCallsign(), QStringLiteral("K1ABC"));
    stop();
  }
  EXPECT_TRUE(ReferenceData::LocalQTHGrid().isEmpty());
}

TEST_F(HarnwickRunTest, AShutdownDuringADeferringOperationWaitsForItsEnd) {
  ASSERT_TRUE(start());
  QSignalSpy finished(program_.get(), &HarnwickProgram::finished);
  SpotDatabaseModule::SetDeferTermination(QStringLiteral("test operation"));
  window()->close();
  QTest::qWait(50);
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(window()->isVisible() || !program_->Finished());
  EXPECT_TRUE(MainWindowState::Instance().GetShutdownInProgress());
  EXPECT_TRUE(SpotDatabaseModule::CurrentCaption().contains(QStringLiteral(" (T) ")));
  SpotDatabaseModule::CheckTermination();  // the operation ends
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 2000));
}

TEST_F(HarnwickRunTest, AShutdownWithAWriteBatchOpenLosesNothing) {
  ASSERT_TRUE(start());
  SpotDatabaseModule::BeginWriteBatch();  // held open over the passes
  enqueue(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"));
  enqueue(QStringLiteral("JA1XYZ"), QStringLiteral("14030.0"));
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 2; }, 15000));
  program_->RequestShutdown();
  ASSERT_TRUE(program_->Finished());
  EXPECT_EQ(entriesInFile(spotPath()), 2);
}

TEST_F(HarnwickRunTest, ASecondInstanceIsRefusedWhileTheFirstRuns) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const QString folder = home_->programFolder();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance first(folder, QStringLiteral("Harnwick"));
    const char ok = first.acquire() ? '1' : '0';
    [[maybe_unused]] ssize_t n = write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  HarnwickProgram program;
  EXPECT_EQ(program.Start(false), HarnwickProgram::StartResult::AlreadyRunning);
  EXPECT_FALSE(MainWindowState::Instance().GetInitialized());
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("Harnwick is already running on this PC")));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}
