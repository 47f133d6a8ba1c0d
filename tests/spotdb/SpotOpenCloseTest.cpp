#include "SpotDbTesting.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotIntake.h"
#include "spotdb/SpotFields.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "support/GivenMainWindow.h"
#include "support/ReadOnlyFile.h"
#include "support/SQLiteFiles.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QFileInfo>
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedSpotDisplayFiltering.h"
#include "support/standins/UnlinkedSpotIntake.h"
#include "support/standins/UnlinkedStoreServices.h"

using namespace spotdb_testing;
using namespace SpotDatabaseModule;

namespace {

// Adds nothing to SpotDbTest. It gives these tests a suite name of their own, while messages,
// log(), spotPath(), databases() and services come from the base.
class SpotOpenClose : public SpotDbTest {};

TEST_F(SpotOpenClose, RefusedPathnamesSayWhyAndCreateNothing) {
  struct Case {
    QString pathname;
    QString message;
  };
  const QString uncompacted = UncompactedSpotDatabasePathname();
  const QString missing = databases() + QStringLiteral("/Missing.mdb");
  // In order: no name, the reserved uncompacted pathname, a folder, and a file that does not
  // exist. The reserved name is passed in lower case, so the refusal has to ignore case, while the
  // message must still quote the name as it was given.
  const std::vector<Case> cases = {
      {QString(), QStringLiteral("No Spot Database File specified; spots will not be collected")},
      {uncompacted.toLower(), uncompacted.toLower() + QStringLiteral("\n\ncannot be used as the Spot Database; spots will not be collected")},
      {databases(), QStringLiteral("The specified Spot Database File ") + databases() +
                        QStringLiteral(" cannot be created; spots will not be collected")},
      {missing, QStringLiteral("The specified Spot Database File ") + missing +
                    QStringLiteral(" cannot be created; spots will not be collected")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathname.toStdString());
    // Cleared for each case, so that the count of one below belongs to this open alone.
    messages.clear();
    OpenSpotDatabase(c.pathname);
    EXPECT_FALSE(SpotDatabaseOpen());
    // An assertion that stops the test, because messages[0] on the next line must not be read from
    // an empty list.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.OpenSpotdatabase: ")));
  }
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_FALSE(QFile::exists(uncompacted));
}

TEST_F(SpotOpenClose, CorruptOrForeignFileIsReportedAndLeftAlone) {
  // Bytes that are no database, and a database of someone else's.
  QFile junk(spotPath());
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // A SQLite file starts with a fixed header text, so a run of x characters cannot pass for one,
  // whatever its length.
  const QByteArray bytes(8192, 'x');
  junk.write(bytes);
  // Closing flushes what QFile still buffers, so the open below meets all 8192 bytes on disk.
  junk.close();
  OpenSpotDatabase(spotPath());
  EXPECT_FALSE(SpotDatabaseOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("is not a Spot Database")));
  // The refusal is the one line the log gets: no error of the open follows it.
  EXPECT_EQ(log().count(QStringLiteral("is not a Spot Database; spots will not be collected")), 1);
  EXPECT_FALSE(log().contains(QStringLiteral("in module SpotDatabaseModule.OpenSpotDatabase"))) << log().toStdString();
  ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
  EXPECT_EQ(junk.readAll(), bytes);
  junk.close();

  // Another program's file, as it wrote it: refused before its journal or any byte changes.
  const QString foreign = databases() + QStringLiteral("/Other.mdb");
  ASSERT_TRUE(testing_support::WriteForeignDatabase(foreign));
  // Taken before the first attempt and compared twice: after the refused open, and again after
  // IsSpotDatabase, which must also look without writing.
  const QByteArray before = testing_support::FileBytes(foreign);
  messages.clear();
  OpenSpotDatabase(foreign);
  EXPECT_FALSE(SpotDatabaseOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("is not a Spot Database")));
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
  EXPECT_TRUE(testing_support::FileBytes(foreign) == before);
  // SQLite keeps its write-ahead log in a file named after the database with -wal added. Finding
  // none shows that the refusal left no journal beside the other program's file.
  EXPECT_FALSE(QFile::exists(foreign + QStringLiteral("-wal")));
  EXPECT_FALSE(SpotDatabaseFiles::IsSpotDatabase(foreign));
  EXPECT_TRUE(testing_support::FileBytes(foreign) == before);
}

// A spot database this process may not write (left by a run as another
// user) is told at once and not opened, instead of losing every spot.
TEST_F(SpotOpenClose, AReadOnlyFileIsToldAndNotOpened) {
  // File permissions do not hold back a privileged user such as root, so the refusal can be seen
  // only in a process without those rights. The test stops here when the helper returns true.
  if (testing_support::RanUnprivileged()) return;
  // The file has to be created before it is made read-only, since creating it needs write access.
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  testing_support::ReadOnlyFile readOnly(spotPath());
  OpenSpotDatabase(spotPath());
  EXPECT_FALSE(SpotDatabaseOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("The specified Spot Database File ") + spotPath() +
                             QStringLiteral(" cannot be written (it is read-only); spots will not be collected"));
  EXPECT_TRUE(log().contains(spotPath() + QStringLiteral(" is read-only; spots will not be collected")));
  // Nothing is left that would hold off the next run once the file can be written.
  EXPECT_FALSE(QFile::exists(spotPath() + QStringLiteral("-wal")));
  EXPECT_FALSE(QFile::exists(spotPath() + QStringLiteral("-shm")));
}

// Journal files left by a run that could not write the file are no more
// writable than the file was: told the same way, naming the journal file.
TEST_F(SpotOpenClose, AReadOnlyJournalIsToldAsAReadOnlyFile) {
  if (testing_support::RanUnprivileged()) return;
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  // In write-ahead mode SQLite keeps two companions beside the database: -wal holds pages not yet
  // copied back, and -shm is the index that connections share to find them.
  const QString wal = spotPath() + QStringLiteral("-wal"), shm = spotPath() + QStringLiteral("-shm");
  {
    // The inner block ends the read-only state before the open under test. Were the database file
    // itself still locked, the message would blame that file and not its journal.
    testing_support::ReadOnlyFile readOnly(spotPath());
    // SQLite's own reader, as an earlier run read it.
    ASSERT_TRUE(testing_support::ReadOnFile(spotPath(), "SELECT count(*) FROM Spots"));
  }
  // Checks that the read really left both companions behind; without them there would be nothing
  // to lock below.
  ASSERT_TRUE(QFile::exists(wal) && QFile::exists(shm));
  // Not empty, as a run that ended while writing left it: no idle journal to remove.
  ASSERT_TRUE(testing_support::AppendBytes(wal, QByteArray(32, '\0')));
  // Both companions are locked, yet the user is told about one file: the message and the log line
  // each name the -wal file.
  testing_support::ReadOnlyFile lockedWal(wal), lockedShm(shm);
  messages.clear();
  OpenSpotDatabase(spotPath());
  EXPECT_FALSE(SpotDatabaseOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("The specified Spot Database File ") + spotPath() +
                             QStringLiteral(" cannot be written (its journal file ") + wal +
                             QStringLiteral(" is read-only); spots will not be collected"));
  EXPECT_TRUE(log().contains(wal + QStringLiteral(" is read-only; spots will not be collected")));
}

TEST_F(SpotOpenClose, OpenKnowsTheHighestIndexAndShowsTheNewestEntry) {
  // Counts how often a record is shown and keeps the path the display was last bound to. An empty
  // database must still be bound, but has no record to show.
  struct Grid : UnlinkedMainWindow {
    int shown = 0;
    QString bound;
    void showCurrentRecord() override { ++shown; }
    void bindDisplayRecordset(const QString& path) override { bound = path; }
  } grid;
  testing_support::GivenMainWindow given(grid);
  // References and not copies, so the checks below see what the overrides have written since.
  const int& shown = grid.shown;
  const QString& bound = grid.bound;
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  OpenSpotDatabase(spotPath());
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(GetLastSpotIndex(), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(bound, spotPath());
  EXPECT_EQ(Common::ConfigWindow().controlProperty(QStringLiteral("PerfParam(0)"), Common::kCaption).toString(),
            QStringLiteral("0"));
  CloseSpotDatabase();

  // Written straight to the file while the module has it closed. The higher index comes first, so
  // the expected 5000 can be neither the last row's index (17) nor the row count (2).
  Insert(spotPath(), {{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 5000}, {QStringLiteral("K2ABC"), Date(2024, 1, 2), {}, 17}});
  OpenSpotDatabase(spotPath());
  EXPECT_EQ(GetLastSpotIndex(), 5000);
  // The count runs over both opens: the empty one added nothing, this one adds one.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(SpotRecordset().Sort(), QStringLiteral("Index"));
  EXPECT_EQ(GetCurrentSpotSort(), QStringLiteral("Index"));
  EXPECT_EQ(SpotDisplayRecordset().RecordCount(), 2);
  EXPECT_EQ(Common::ConfigWindow().controlProperty(QStringLiteral("PerfParam(0)"), Common::kCaption).toString(),
            QStringLiteral("2"));
}

TEST_F(SpotOpenClose, StoredSortFieldSelectsItsButton) {
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  // Keeps the field name last handed to setSortButton, which is how the open tells the window
  // which sort button to select.
  struct SortPanel : UnlinkedMainWindow {
    QString button;
    void setSortButton(const QString& field) override { button = field; }
  } panel;
  testing_support::GivenMainWindow given(panel);
  const QString& button = panel.button;
  // Each pair is the stored text and the button expected for it. Case is ignored, so "SPOTTIME
  // DESC" selects SpotTime. The direction counts as well: "Frequency" selects its own button, but
  // "Frequency desc" is not accepted and falls back to LastTime, just as "nonsense" does.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("FirstTime desc"), QStringLiteral("FirstTime")}, {QStringLiteral("lasttime"), QStringLiteral("LastTime")},
      {QStringLiteral("SPOTTIME DESC"), QStringLiteral("SpotTime")},   {QStringLiteral("Frequency"), QStringLiteral("Frequency")},
      {QStringLiteral("callsign"), QStringLiteral("Callsign")},         {QStringLiteral("Frequency desc"), QStringLiteral("LastTime")},
      {QStringLiteral("nonsense"), QStringLiteral("LastTime")},
  };
  for (const auto& [stored, expected] : cases) {
    // Stored before the open, because the open reads the setting. The close at the end of the
    // round makes the next open start afresh and read the next value.
    Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QStringLiteral("SortField"), stored);
    OpenSpotDatabase(spotPath());
    EXPECT_EQ(button, expected) << stored.toStdString();
    CloseSpotDatabase();
  }
}

TEST_F(SpotOpenClose, ClosingTwiceOrBeforeAnyOpenIsHarmless) {
  CloseSpotDatabase();
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}});
  // The web server has a recordset of its own on the open database. Closing the database must
  // close it as well.
  OpenWebServerRecordset();
  EXPECT_TRUE(WebServerRecordset().isOpen());
  CloseSpotDatabase();
  CloseSpotDatabase();
  EXPECT_FALSE(SpotDatabaseOpen());
  EXPECT_FALSE(WebServerRecordset().isOpen());
  // With no database open, this request must leave the recordset closed and log no program error.
  OpenWebServerRecordset();
  EXPECT_FALSE(WebServerRecordset().isOpen());
  EXPECT_FALSE(log().contains(QStringLiteral("program error")));
}

TEST_F(SpotOpenClose, ReOpenLogsTheDiagnosticsAndRestoresFilterAndSort) {
  OpenWith({{QStringLiteral("K1ABC"), Date(2024, 1, 1), {}, 1}, {QStringLiteral("DL1ABC"), Date(2024, 1, 2), {}, 2}});
  // Supplies the filter that the reopened recordset has to carry. The text comes from this object
  // and not from the old recordset.
  struct KFilter : UnlinkedSpotDisplayFiltering {
    QString currentSpotFilter() const override { return QStringLiteral("Callsign Like 'K*'"); }
  } filtering;
  SpotDatabaseModule::SetDisplayFiltering(&filtering);
  SetCurrentSpotSort(QStringLiteral("LastTime desc"));
  // Records a time for this one diagnostic and leaves the others unset, so that the report can be
  // checked for both kinds.
  RecordSizeLimitDiagnostic(kLastCompactStart);
  ReOpenSpotDatabase();
  // Done before the assertion below, which leaves the test on failure and would otherwise leave
  // the module pointing at a destroyed local.
  SpotDatabaseModule::SetDisplayFiltering(nullptr);
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(SpotRecordset().Filter(), QStringLiteral("Callsign Like 'K*'"));
  EXPECT_EQ(SpotRecordset().Sort(), QStringLiteral("LastTime desc"));
  // The direction is derived from the sort text: "LastTime desc" makes it not ascending.
  EXPECT_FALSE(GetSpotRecordsetAscendingSort());
  const QString text = log();
  const qsizetype start = text.indexOf(QStringLiteral("ReportSizeLimitDiagnostics"));
  ASSERT_GE(start, 0);
  EXPECT_LT(text.indexOf(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase start")), start);
  // 1899-12-30 is day zero of OLE Automation dates, so this is how a time that was never recorded
  // prints. LastCompactStart was recorded above and must show another date.
  EXPECT_TRUE(text.contains(QStringLiteral("   LastPruneStart   = 1899-12-30 00:00:00")));
  EXPECT_FALSE(text.contains(QStringLiteral("   LastCompactStart = 1899-12-30")));
  EXPECT_TRUE(text.contains(QStringLiteral("SpotDatabaseModule.ReOpenSpotDatabase complete")));
}

TEST_F(SpotOpenClose, OpenCommandIsCaptionedAfterWhetherTheFileExists) {
  const QString button = QStringLiteral("SpotDatabaseFileGroupCmd(1)");
  UpdateSpotDatabaseOpenCmdCaption();
  EXPECT_EQ(Common::ConfigWindow().controlProperty(button, Common::kCaption).toString(), QStringLiteral("Create"));
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  // Called again so that the caption is worked out afresh, now that the file exists.
  UpdateSpotDatabaseOpenCmdCaption();
  EXPECT_EQ(Common::ConfigWindow().controlProperty(button, Common::kCaption).toString(), QStringLiteral("Open"));
}

TEST_F(SpotOpenClose, DeletedEntryCountBelongsToTheFileItWasStoredFor) {
  const QString app = QStringLiteral("Harnwick");
  Common::SaveSetting(app, QStringLiteral("Spot"), QStringLiteral("DeletedSpotDatabaseEntries"), QStringLiteral("1234"));
  struct Case {
    QString stored;
    double expected;
  };
  // The stored count of 1234 is taken over when the stored pathname matches the current one,
  // ignoring case, as the upper-case path shows. Another file's name or an empty one gives 0.
  for (const Case& c : {Case{spotPath().toUpper(), 1234}, Case{databases() + QStringLiteral("/Other.mdb"), 0}, Case{QString(), 0}}) {
    Common::SaveSetting(app, QStringLiteral("Spot"), QStringLiteral("LastPrunedDatabasePathname"), c.stored);
    Initialize();
    EXPECT_EQ(GetDeletedSpotDatabaseEntries(), c.expected) << c.stored.toStdString();
    EXPECT_EQ(GetCompactedDatabaseSize(), -1);
  }
  // The last case left the count at 0, so one increment gives 1. A new case added at the end of
  // the list would change this result if it kept the count.
  IncrementDeletedEntries();
  EXPECT_EQ(GetDeletedSpotDatabaseEntries(), 1);
}

TEST_F(SpotOpenClose, IntroIsEnqueuedOnlyWhenEnabledAndNamed) {
  struct Case {
    const char* audio;
    const char* intro;
    QString path;
    bool enqueued;
  };
  const QString wav = home_->programFolder() + QStringLiteral("/Sounds/Intro.wav");
  // The first case meets all three conditions; each of the others takes away just one: the
  // pathname, the audio alarm option or the intro option.
  for (const Case& c : {Case{"1", "1", wav, true}, Case{"1", "1", QString(), false}, Case{"0", "1", wav, false},
                        Case{"1", "0", wav, false}}) {
    // A reference to the list kept by the fixture's services, so clearing it resets the real
    // record before each Initialize.
    QStringList& enqueued = services.announced;
    enqueued.clear();
    Options::Set(OptionKeys::AudioAlarm, QString::fromLatin1(c.audio));
    Options::Set(OptionKeys::PlayIntro, QString::fromLatin1(c.intro));
    Options::Set(OptionKeys::IntroPathname, c.path);
    Initialize();
    EXPECT_EQ(enqueued.size(), c.enqueued ? 1 : 0);
  }
}

// Every neighbour's start-up step, as one log, so the order shows.
struct StartupLog {
  QStringList steps;
};

struct LoggingWindow : UnlinkedMainWindow {
  explicit LoggingWindow(StartupLog& log) : log_(log) {}
  void setAutoScrollEnabled(bool on) override { log_.steps << (on ? "autoscroll on" : "autoscroll off"); }
  void loadDisplaySettings() override { log_.steps << "display settings"; }
  void resetColumnSort() override { log_.steps << "column sort"; }
  void initializeSpotHistory() override { log_.steps << "spot history"; }
  void initializeFilterHistory() override { log_.steps << "filter history"; }
  StartupLog& log_;
};

struct LoggingFiltering : UnlinkedSpotDisplayFiltering {
  explicit LoggingFiltering(StartupLog& log) : log_(log) {}
  void resetFilterState() override { log_.steps << "filter state"; }
  void initializeBandAgeFilterQueue() override { log_.steps << "band filter queue"; }
  void resetBandFilterActionFlags() override { log_.steps << "band filter flags"; }
  StartupLog& log_;
};

struct LoggingIntake : UnlinkedSpotIntake {
  explicit LoggingIntake(StartupLog& log) : log_(log) {}
  void initializeSpotQueue() override { log_.steps << "spot queue"; }
  void initializeSNRPredictionQueue() override { log_.steps << "SNR queue"; }
  void initializeAnnounceQueue() override { log_.steps << "announce queue"; }
  void resetWaitingFlags() override { log_.steps << "waiting flags"; }
  void updateSpotRate() override { log_.steps << "spot rate"; }
  StartupLog& log_;
};

struct LoggingServices : UnlinkedStoreServices {
  explicit LoggingServices(StartupLog& log) : log_(log) {}
  void initializeSpotStatistics() override { log_.steps << "statistics"; }
  void finalizeSpotStatistics() override { log_.steps << "statistics finished"; }
  void initializeMail() override { log_.steps << "mail"; }
  // The logged text also shows how the call was made: Intro.wav with onlyIfEnabled set gives
  // "announce Intro.wav", and without it "announce Intro.wav always". The last argument is not
  // recorded.
  void enqueueAnnouncement(const QString& path, bool onlyIfEnabled, bool) override {
    log_.steps << QStringLiteral("announce %1%2").arg(QFileInfo(path).fileName(), onlyIfEnabled ? "" : " always");
  }
  StartupLog& log_;
};

TEST_F(SpotOpenClose, StartUpStartsEachNeighbourInItsPlaceAndTheEndFinishesTheStatistics) {
  // This local hides the fixture's log() function for the rest of the test.
  StartupLog log;
  LoggingWindow window(log);
  testing_support::GivenMainWindow given(window);
  LoggingFiltering filtering(log);
  LoggingIntake intake(log);
  LoggingServices logged(log);
  SetDisplayFiltering(&filtering);
  SetSpotIntake(&intake);
  SetStoreServices(&logged);
  // All three options are needed for the intro to be announced; without them the step "announce
  // Intro.wav" would be absent from the expected list.
  Options::Set(OptionKeys::AudioAlarm, QStringLiteral("1"));
  Options::Set(OptionKeys::PlayIntro, QStringLiteral("1"));
  Options::Set(OptionKeys::IntroPathname, home_->programFolder() + QStringLiteral("/Sounds/Intro.wav"));
  Initialize();
  // Compares the whole list, so a step that is missing, repeated, added or moved fails the test. A
  // change to the start-up order has to be made here too.
  EXPECT_EQ(log.steps, (QStringList{"filter state", "autoscroll off", "display settings", "column sort",
                                    "band filter queue", "spot queue", "SNR queue", "announce queue", "spot history",
                                    "filter history", "statistics", "mail", "waiting flags", "spot rate",
                                    "announce Intro.wav", "band filter flags"}));
  // Emptied so that what Terminate adds stands alone.
  log.steps.clear();
  Terminate();
  EXPECT_EQ(log.steps, QStringList{"statistics finished"});
  SetDisplayFiltering(nullptr);
  SetSpotIntake(nullptr);
  SetStoreServices(nullptr);
}

TEST_F(SpotOpenClose, ShutdownRequestedDuringADeferralWaitsForItsEnd) {
  struct Window : UnlinkedMainWindow {
    int terminated = 0;
    void terminate() override { ++terminated; }
  } window;
  testing_support::GivenMainWindow given(window);
  const int& terminated = window.terminated;
  Initialize();
  EXPECT_FALSE(GetTerminationFlag());
  {
    // Deferrals nest. The request is made inside the inner scope, whose end must not act on it
    // because the outer scope still holds. When the outer scope ends, terminate() is called
    // exactly once.
    SpotDatabaseMaintenance::DeferScope outer(QStringLiteral("outer"));
    {
      SpotDatabaseMaintenance::DeferScope inner(QStringLiteral("inner"));
      EXPECT_TRUE(GetDeferTermination());
      SetTerminationFlag();
    }
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(GetDeferTermination());
  }
  EXPECT_EQ(terminated, 1);
  EXPECT_FALSE(GetDeferTermination());
}

}  // namespace

namespace {

// Another connection sees only what the batch has committed.
qint64 RowsOnDisk(const QString& path) {
  // Opens a connection of its own for each count, since the module's own connection would also see
  // rows it has not yet committed.
  Jet::Database other = Jet::Database::Open(path, {false, true});
  return other.OpenRecordset(QStringLiteral("Spots")).RecordCount();
}

TEST_F(SpotOpenClose, AWriteBatchCommitsAtItsEndAndBeforeAClose) {
  OpenWith({});
  // Index is a keyword in SQL, hence the brackets around the column name.
  const auto add = [](int index) {
    SpotDatabase().Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index]) VALUES ('K1ABC', ?)"), {index});
  };
  // Batches nest, and the outermost end commits. After two begins, the first end leaves one batch
  // open, so rows 1 and 2 are both still invisible to the other connection; the second end makes
  // both appear.
  BeginWriteBatch();
  BeginWriteBatch();
  add(1);
  EndWriteBatch();
  add(2);
  EXPECT_EQ(RowsOnDisk(spotPath()), 0);
  EndWriteBatch();
  EXPECT_EQ(RowsOnDisk(spotPath()), 2);
  EndWriteBatch();  // unbalanced: nothing happens

  // A close in the middle of a batch keeps what the batch wrote.
  BeginWriteBatch();
  add(3);
  // The close has to commit the open batch itself, since the matching end comes too late. The
  // count goes from 2 to 3.
  CloseSpotDatabase();
  EXPECT_EQ(RowsOnDisk(spotPath()), 3);
  // The batch ended with the close, so this end has nothing left to finish. The check below shows
  // that neither it nor the unbalanced end above logs a complaint.
  EndWriteBatch();
  EXPECT_FALSE(log().contains(QStringLiteral("WriteBatch")));
}

}  // namespace
