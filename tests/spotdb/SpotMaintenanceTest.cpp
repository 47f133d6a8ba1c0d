/*
 * Exercises the upkeep of the spot database: pruning by age or size, compaction and clearing, with
 * their waits, retries and recovery from failed file replacement. A test writes entries through a
 * separate connection, opens the file through the module and then either calls an operation
 * directly or requests it as a command that the event loop runs and retries. Outcomes are read
 * from the file, captions, settings, diagnostics and log. The count of deleted entries is shared
 * by the operations: pruning raises it and may compact because of it, and compaction and clearing
 * reset it. Tests of queued or waiting work must pump events before they look.
 */
#include "SpotDbTesting.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "support/CollectedSQLErrors.h"
#include "support/FolderNames.h"
#include "common/SpotDequeueControl.h"
#include "common/UTC.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "spotdb/SpotDatabaseEvents.h"
#include "common/MainWindowView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <sys/inotify.h>

using namespace spotdb_testing;
using namespace SpotDatabaseModule;

namespace {

const QString kApp = QStringLiteral("Harnwick");

// Freezes the clock and sets the pruning options to known values, so that each test changes only
// the option it is about.
class Maintenance : public SpotDbTest {
 protected:
  void SetUp() override {
    SpotDbTest::SetUp();
    UTC::SetClock([] { return UTC::ClockReading{2024, 6, 10, 12, 0, 0, 0}; });
    // Style 0 prunes by age and style 1 by number of entries. With seven days' retention and the
    // frozen clock, the limit falls exactly on cutOff.
    Options::Set(OptionKeys::PruneStyle, QStringLiteral("0"));
    Options::Set(OptionKeys::PruneRetentionDays, QStringLiteral("7"));
    Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("0"));
  }
  void TearDown() override {
    UTC::SetClock({});
    SpotDbTest::TearDown();
  }
  QString caption(const char* control) {
    return Common::ConfigWindow().controlProperty(QString::fromLatin1(control), Common::kCaption).toString();
  }
  // Operations pause the dequeue while they work or wait. Tests check it at the end because a path
  // that forgot to resume it would stop spots from being taken in.
  bool dequeueEnabled() { return Common::SpotDequeue().spotDequeueEnabled(); }
  // A new database of `n` recent entries, the first of them old enough to
  // prune, opened; no uncompacted copy beside it.
  void OpenFreshWithOneOld(int n) {
    // The module has to let go of the file before it is deleted. Removing the uncompacted copy as
    // well means that one found later was made by the operation under test.
    CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spotPath());
    Jet::Database::DeleteDatabaseFile(UncompactedSpotDatabasePathname());
    // The entries are a minute apart, so even 10011 of them reach back only about 6.95 days,
    // inside the seven kept. Only the first, moved to 30 days ago, can be pruned by age.
    std::vector<Entry> entries = Series(n, now);
    entries[0].lastTime = now - 30;
    OpenWith(entries);
  }

  const double now = Date(2024, 6, 10, 12);
  // Date values count days, so this is now - 7.
  const double cutOff = Date(2024, 6, 3, 12);
};

// ---------------------------------------------------------------------------
// Pruning

TEST_F(Maintenance, AgePruneKeepsExactlyTheEntriesItMustKeep) {
  // One second as a fraction of a day, the smallest step used here to put an entry just past the
  // limit.
  const double second = 1.0 / 86400;
  struct Case {
    bool spareNeeded;
    QStringList remaining;
  };
  for (const Case& c : {Case{false, {"RECENT", "ATCUT", "NOPRUNE", "OLDD", "OLDNM"}},
                        Case{true, {"RECENT", "ATCUT", "NOPRUNE", "OLDD", "OLDNM", "OLDMD"}}}) {
    SCOPED_TRACE(c.spareNeeded);
    CloseSpotDatabase();
    CloseSpecialCallDatabase();
    Jet::Database::DeleteDatabaseFile(spotPath());
    Jet::Database::DeleteDatabaseFile(databases() + QStringLiteral("/SpecialCallsigns.mdb"));
    OpenSpecialCalls();
    // The tag is found inside a list and in mixed case. IGNORED is on the special list without it
    // and is pruned all the same, so being listed is not enough.
    AddSpecial(QStringLiteral("NOPRUNE"), QStringLiteral("DXPEDITION, NoPrune"));
    AddSpecial(QStringLiteral("IGNORED"), QString());
    Options::Set(OptionKeys::DontPruneNeeded, c.spareNeeded ? QStringLiteral("1") : QStringLiteral("0"));
    // ATCUT, exactly on the limit, stays, and JUSTOLD, one second older, goes. With needed entries
    // spared, the old ones marked D, NM and MD stay while m, MN and N go, so the order of the
    // letters matters: NM is kept and MN is not.
    const std::vector<Entry> entries = {
        {QStringLiteral("RECENT"), now - 1, {}, 1},
        {QStringLiteral("ATCUT"), cutOff, {}, 2},
        {QStringLiteral("JUSTOLD"), cutOff - second, {}, 3},
        {QStringLiteral("NOPRUNE"), cutOff - 5, {}, 4},
        {QStringLiteral("IGNORED"), cutOff - 5, {}, 5},
        {QStringLiteral("OLDNEEDLESS"), cutOff - 5, QStringLiteral(""), 6},
        {QStringLiteral("OLDM"), cutOff - 5, QStringLiteral("m"), 7},
        {QStringLiteral("OLDMN"), cutOff - 5, QStringLiteral("MN"), 8},
        {QStringLiteral("OLDN"), cutOff - 5, QStringLiteral("N"), 9},
        {QStringLiteral("OLDD"), cutOff - 5, QStringLiteral("D"), 10},
        {QStringLiteral("OLDNM"), cutOff - 5, QStringLiteral("NM"), 11},
        {QStringLiteral("OLDMD"), cutOff - 5, QStringLiteral("MD"), 12},
    };
    OpenWith(entries);
    // The count runs on from one prune to the next; starting at 0 makes it equal to this pass's
    // deletions, 9 without sparing and 6 with it.
    SetDeletedSpotDatabaseEntries(0);
    // Without sparing needed entries only the special list keeps an old one.
    QStringList expected = c.remaining;
    if (!c.spareNeeded) expected = {QStringLiteral("RECENT"), QStringLiteral("ATCUT"), QStringLiteral("NOPRUNE")};
    ConfigSpotDatabase::DoPrune();
    EXPECT_EQ(Callsigns(spotPath()), expected);
    EXPECT_EQ(GetDeletedSpotDatabaseEntries(), 12 - expected.size());
    // Counts the entries that are old but kept, so RECENT and ATCUT are taken off: 3 - 2 = 1
    // without sparing, 6 - 2 = 4 with it. PerfParam(0) shows all that are left.
    EXPECT_EQ(caption("PerfParam(3)"), QString::number(expected.size() - 2));
    EXPECT_EQ(caption("PerfParam(0)"), QString::number(expected.size()));
    EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("Spot"), QStringLiteral("DeletedSpotDatabaseEntries"), {}),
              QString::number(12 - expected.size()));
    EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("Spot"), QStringLiteral("LastPrunedDatabasePathname"), {}),
              spotPath());
    EXPECT_TRUE(dequeueEnabled());
    EXPECT_FALSE(ConfigSpotDatabase::GetPruneInProgress());
    EXPECT_FALSE(Common::MainWindow().commandInProgress());
    EXPECT_GT(SizeLimitDiagnostic(kLastPruneEnd), 0);
  }
}

// Fractions of a day are honoured, and a text that gives no usable number prunes nothing instead
// of counting as zero, which would empty the database.
TEST_F(Maintenance, RetentionTextDecidesTheCutOff) {
  struct Case {
    QString retention;
    int remaining;  // of 48 entries one hour apart, the newest now
    bool nothingPruned;
  };
  // Entry i is i hours old. Half a day keeps ages 0 to 12, which is 13 entries, and one day keeps
  // 0 to 24, which is 25.
  const std::vector<Case> cases = {
      {QStringLiteral("0.5"), 13, false},  // 12 hours: the entry at the cut-off stays
      {QStringLiteral("1"), 25, false},
      {QString(), 48, true},
      {QStringLiteral("seven"), 48, true},
      {QStringLiteral("-1"), 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retention.toStdString());
    CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spotPath());
    std::vector<Entry> entries;
    for (int i = 0; i < 48; ++i) entries.push_back({QStringLiteral("H%1").arg(i), now - i / 24.0, {}, i + 1});
    OpenWith(entries);
    Options::Set(OptionKeys::PruneRetentionDays, c.retention);
    // The log grows over all cases, so only the part added by this prune is searched.
    const qsizetype before = log().size();
    ConfigSpotDatabase::DoPrune();
    EXPECT_EQ(Callsigns(spotPath()).size(), c.remaining);
    EXPECT_EQ(log().mid(before).contains(QStringLiteral("nothing pruned")), c.nothingPruned);
    EXPECT_TRUE(dequeueEnabled());
    EXPECT_FALSE(ConfigSpotDatabase::GetPruneInProgress());
  }
}

// No retention makes every entry old. If needed ones are spared, the rest are deleted singly; if
// not, the whole database is cleared instead.
TEST_F(Maintenance, ZeroRetentionClearsUnlessNeededEntriesAreSpared) {
  OpenWith({{QStringLiteral("OLD"), now - 2, {}, 1}, {QStringLiteral("NEEDED"), now - 2, QStringLiteral("D"), 2}});
  Options::Set(OptionKeys::PruneRetentionDays, QStringLiteral("0"));
  Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("1"));
  ConfigSpotDatabase::DoPrune();
  EXPECT_EQ(Callsigns(spotPath()), QStringList{QStringLiteral("NEEDED")});

  // 0.01 days are 0.24 hours, which round to none: the clear follows through its retry.
  Options::Set(OptionKeys::PruneRetentionDays, QStringLiteral("0.01"));
  Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("0"));
  ConfigSpotDatabase::DoPrune();
  // The clear swaps the file, so the database may be closed for a moment; openness is tested first
  // to keep the recordset from being touched then.
  ASSERT_TRUE(PumpUntil([&] { return SpotDatabaseOpen() && SpotRecordset().RecordCount() == 0; }));
  EXPECT_TRUE(PumpUntil([&] { return dequeueEnabled() && !ConfigSpotDatabase::GetDatabaseClearInProgress(); }));
  EXPECT_TRUE(Callsigns(spotPath()).isEmpty());
}

// The size limit counts thousands of entries, and needed entries are passed over while the oldest
// are deleted.
TEST_F(Maintenance, SizePruneDeletesTheOldestDownToTheLimit) {
  Options::Set(OptionKeys::PruneStyle, QStringLiteral("1"));
  Options::Set(OptionKeys::PruneMaxSize, QStringLiteral("1"));
  std::vector<Entry> entries = Series(1005, now);
  entries[0].needed = QStringLiteral("D");  // the oldest is needed
  OpenWith(entries);
  Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("1"));
  // 1005 entries against a limit of 1000 means that five must go. K0 is the oldest but needed, so
  // K1 to K5 are deleted and K6 follows K0 in what is left.
  ConfigSpotDatabase::DoPrune();
  const QStringList left = Callsigns(spotPath());
  ASSERT_EQ(left.size(), 1000);
  EXPECT_EQ(left[0], QStringLiteral("K0"));
  EXPECT_EQ(left[1], QStringLiteral("K6"));
  EXPECT_EQ(caption("PerfParam(3)"), QStringLiteral("1"));

  // At or under the limit nothing happens at all.
  Options::Set(OptionKeys::PruneMaxSize, QStringLiteral("2"));
  ConfigSpotDatabase::DoPrune();
  EXPECT_EQ(Callsigns(spotPath()).size(), 1000);
  EXPECT_EQ(caption("PerfParam(3)"), QStringLiteral("1"));

  // Size 0: every prunable entry goes; without sparing, the database is cleared.
  Options::Set(OptionKeys::PruneMaxSize, QStringLiteral("0"));
  ConfigSpotDatabase::DoPrune();
  EXPECT_EQ(Callsigns(spotPath()), QStringList{QStringLiteral("K0")});
  Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("0"));
  // Events are not pumped by the test here, so this clear must be complete when DoPrune returns,
  // unlike the one reached through a retry in the test above.
  ConfigSpotDatabase::DoPrune();
  EXPECT_TRUE(Callsigns(spotPath()).isEmpty());
  EXPECT_TRUE(dequeueEnabled());
  EXPECT_FALSE(ConfigSpotDatabase::GetPruneInProgress());
  EXPECT_FALSE(ConfigSpotDatabase::GetDatabaseClearInProgress());
}

// The prune selects the spot recordset's rows again; the hide, SNR and
// progress recordsets take the same rows, and go on finding entries
// recorded later.
TEST_F(Maintenance, AfterAPruneTheRecordsetsOfTheFamilyHoldTheEntriesLeft) {
  Options::Set(OptionKeys::PruneStyle, QStringLiteral("1"));
  Options::Set(OptionKeys::PruneMaxSize, QStringLiteral("1"));
  OpenWith(Series(1005, now));
  ConfigSpotDatabase::DoPrune();
  ASSERT_EQ(SpotRecordset().RecordCount(), 1000);
  // Written through the database and not through a recordset, as a later recording would be. Index
  // 5000 lies beyond the 1005 of the series, so it can match no other row.
  SpotDatabase().Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], Band) VALUES ('DL1ABC', 5000, '20m')"));
  // Each must show the 1000 entries left plus the new one, and no longer K0, which was the oldest
  // and among the five pruned.
  for (Jet::Recordset* clone : {&SpotHideRecordset(), &SpotSNRUpdateRecordset(), &SpotProgressRecordset()}) {
    EXPECT_EQ(clone->RecordCount(), 1001);
    EXPECT_FALSE(clone->FindFirst(QStringLiteral("Callsign = 'K0'")));
    EXPECT_TRUE(clone->FindFirst(QStringLiteral("[Index] = 5000")));
  }
}

// Compaction follows a prune only if the running count of deletions, this prune's included, is
// large against the entries that remain.
TEST_F(Maintenance, PruneCompactsOnceEnoughHasBeenDeleted) {
  struct Case {
    int entries;      // one of them old, the rest recent
    double deletedBefore;
    bool compacted;
  };
  // Each prune deletes one entry. 1001 deletions against 10000 left compacts; 1001 against 10010
  // and 1000 against 10000 do not. All three fit a limit of a tenth that has to be exceeded, not
  // just reached.
  for (const Case& c : {Case{10001, 1000, true}, Case{10011, 1000, false}, Case{10001, 999, false}}) {
    SCOPED_TRACE(c.entries);
    OpenFreshWithOneOld(c.entries);
    SetDeletedSpotDatabaseEntries(c.deletedBefore);
    ConfigSpotDatabase::DoPrune();
    ASSERT_TRUE(SpotDatabaseOpen());
    EXPECT_EQ(SpotRecordset().RecordCount(), c.entries - 1);
    EXPECT_EQ(QFile::exists(UncompactedSpotDatabasePathname()), c.compacted);
    // Without compaction the count goes on growing for the next prune; with it, counting starts
    // again at 0.
    EXPECT_EQ(GetDeletedSpotDatabaseEntries(), c.compacted ? 0 : c.deletedBefore + 1);
  }
}

// All 1000 entries are past the limit but needed, so nothing is deleted and the database cannot
// shrink. The caption turns red in any case, while the message appears only after it has been
// asked for.
TEST_F(Maintenance, ManyKeptEntriesAreReportedWhenAsked) {
  std::vector<Entry> entries = Series(1000, now - 30);
  for (Entry& e : entries) e.needed = QStringLiteral("D");
  OpenWith(entries);
  Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("1"));
  QStringList shown;
  testing_support::CollectedSQLErrors errorWindow;
  errorWindow.shown = &shown;
  SpotDatabaseModule::SetSQLErrorDisplay(&errorWindow);
  ConfigSpotDatabase::DoPrune();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(Common::ConfigWindow().controlProperty(QStringLiteral("PerfParam(3)"), Common::kForeColor).toString(),
            QStringLiteral("red"));
  // The request is taken up by the next prune; the first one above ran without it and had to stay
  // silent.
  ConfigSpotDatabase::SetReportExcessiveEntriesNotDeleted();
  ConfigSpotDatabase::DoPrune();
  // The display is a local object, so the module must let go of it before the test ends.
  SpotDatabaseModule::SetSQLErrorDisplay(nullptr);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Harnwick Spot Database Size | "
                                               "the Spot Database contains 1000 entries that are either tagged as NoPrune or Needed")}));
}

// ---------------------------------------------------------------------------
// Waiting for idle

TEST_F(Maintenance, BusyOperationsWaitWithTheDequeuePausedAndRunOnceIdle) {
  // The request starts the operation through its command, and done tells from the files alone
  // whether it has taken effect.
  struct Case {
    const char* name;
    std::function<void()> request;
    std::function<bool()> done;
  };
  // Compaction leaves the entries as they are, so its end is seen by the uncompacted copy, which
  // is why that file is deleted before each pass.
  const std::vector<Case> cases = {
      {"prune", [] { ConfigSpotDatabase::PruneDatabaseCmd(); }, [&] { return Callsigns(spotPath()).size() == 1; }},
      {"compact", [] { ConfigSpotDatabase::CompactDatabaseCmd(); },
       [&] { return QFile::exists(UncompactedSpotDatabasePathname()); }},
      {"clear", [] { ConfigSpotDatabase::ClearDatabaseCmd(true); }, [&] { return Callsigns(spotPath()).isEmpty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spotPath());
    Jet::Database::DeleteDatabaseFile(UncompactedSpotDatabasePathname());
    OpenWith({{QStringLiteral("NEW"), now, {}, 1}, {QStringLiteral("OLD"), now - 30, {}, 2}});
    bool& recomputing = recomputer.running;
    recomputing = true;
    // The request comes while a recomputation is running, so it may pause the dequeue but must
    // leave the file alone until the flag drops.
    c.request();
    // Several retries go by while the recomputation runs.
    PumpUntil([] { return false; }, 400);
    EXPECT_FALSE(dequeueEnabled());
    EXPECT_EQ(Callsigns(spotPath()).size(), 2);
    EXPECT_FALSE(QFile::exists(UncompactedSpotDatabasePathname()));
    recomputing = false;
    // Compaction and clearing close the file for a while, so openness is tested before the file is
    // read, and the resumed dequeue marks the true end.
    EXPECT_TRUE(PumpUntil([&] { return SpotDatabaseOpen() && c.done() && dequeueEnabled(); }));
    EXPECT_FALSE(ConfigSpotDatabase::GetPruneInProgress() || ConfigSpotDatabase::GetCompactInProgress() ||
                 ConfigSpotDatabase::GetDatabaseClearInProgress());
    EXPECT_TRUE(SpotDatabaseModule::GetSizeLimitButtonsEnabled());
  }
}

// An operation that is waiting must give up if the database is closed under it, and on that path
// too it has to undo what it did when it began to wait.
TEST_F(Maintenance, WaitingOperationThatFindsTheDatabaseClosedResumesTheDequeue) {
  for (const char* op : {"prune", "compact", "clear"}) {
    SCOPED_TRACE(op);
    CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spotPath());
    OpenWith({{QStringLiteral("OLD"), now - 30, {}, 1}});
    bool& busy = recomputer.running;
    busy = true;
    const QString verb = QString::fromLatin1(op);
    // Dispatched directly, without the queue, so the dequeue is already paused when this returns,
    // which the next check relies on.
    DispatchMaintenanceCommand(QStringLiteral("004") + verb);
    ASSERT_FALSE(dequeueEnabled());
    CloseSpotDatabase();
    busy = false;
    EXPECT_TRUE(PumpUntil([&] { return dequeueEnabled(); }));
    EXPECT_TRUE(SpotDatabaseModule::GetSizeLimitButtonsEnabled());
  }
}

// ---------------------------------------------------------------------------
// Compaction

TEST_F(Maintenance, CompactionKeepsEveryEntryAndStartsTheCountAgain) {
  // Deletes half the entries behind the module's back, compacts, and checks that the rest, the
  // filter, the sort and the reset count come through the change of file.
  OpenWith(Series(500, now));
  // A leftover of an earlier compaction occupies the name of the uncompacted copy; it must be
  // replaced, or reading 250 entries from that file below would fail.
  QFile stale(UncompactedSpotDatabasePathname());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();
  {
    Jet::Database db = Jet::Database::Open(spotPath());
    db.Execute(QStringLiteral("DELETE FROM Spots WHERE [Index] > 250"));
    db.Close();
  }
  SpotRecordset().Requery();
  // Those deletions went through another connection, so the module has not counted them and the
  // figure is set by hand.
  SetDeletedSpotDatabaseEntries(250);
  SpotRecordset().SetFilter(QStringLiteral("Callsign Like 'K1*'"));
  SpotRecordset().SetSort(QStringLiteral("Callsign desc"));
  ConfigSpotDatabase::DoCompact();
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(Callsigns(spotPath()).size(), 250);
  EXPECT_EQ(SpotRecordset().Filter(), QStringLiteral("Callsign Like 'K1*'"));
  EXPECT_EQ(SpotRecordset().Sort(), QStringLiteral("Callsign desc"));
  EXPECT_EQ(GetDeletedSpotDatabaseEntries(), 0);
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("Spot"), QStringLiteral("DeletedSpotDatabaseEntries"), {}), QStringLiteral("0"));
  EXPECT_EQ(GetCompactedDatabaseSize(), QFileInfo(spotPath()).size());
  // The file as it was before stays beside it until the next compaction.
  EXPECT_EQ(Callsigns(UncompactedSpotDatabasePathname()).size(), 250);
  EXPECT_EQ(suite.compactionStatus, QStringLiteral("N"));
  EXPECT_GT(SizeLimitDiagnostic(kLastCompactEnd), 0);
  EXPECT_TRUE(dequeueEnabled());
}

// A crash at any moment should leave a database to open, so the new file has to take the name over
// from the old one in one step, without the name vanishing in between.
TEST_F(Maintenance, TheSpotDatabaseIsOnDiskAtEveryInstantOfCompactionPruningAndClearing) {
  struct Case {
    const char* name;
    int entries;
    int kept;  // entries of the file kept as it was before, -1 for none
    std::function<void()> run;
  };
  // The copy kept by a compaction has the entries from just before it: all 20 in the first case,
  // and 10000 in the second, where the prune has already deleted one. A clear keeps no copy.
  const std::vector<Case> cases = {
      {"compact", 20, 20, [] { ConfigSpotDatabase::DoCompact(); }},
      {"prune and compact", 10001, 10000,
       [] {
         SetDeletedSpotDatabaseEntries(1000);
         ConfigSpotDatabase::DoPrune();
       }},
      {"clear", 20, -1, [] { DoClearDatabase(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This deletes Spots.mdb itself, so it has to come before the watch on the folder begins.
    OpenFreshWithOneOld(c.entries);
    // Every name deleted or moved away while it runs.
    const testing_support::FolderNames removed(databases(), IN_DELETE | IN_MOVED_FROM);
    c.run();
    ASSERT_TRUE(SpotDatabaseOpen());
    // Renaming another file onto this name reports it only as moved to, which is not watched.
    // Deleting the database or moving it aside first would put its name in this list.
    EXPECT_FALSE(removed.names().contains(QStringLiteral("Spots.mdb"))) << removed.names().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(QFile::exists(UncompactedSpotDatabasePathname()), c.kept >= 0);
    if (c.kept >= 0) {
      EXPECT_EQ(Callsigns(UncompactedSpotDatabasePathname()).size(), c.kept);
    }
  }
}

TEST_F(Maintenance, FailedCompactionKeepsTheOldFileWhereTheProgramOpensIt) {
  OpenWith(Series(20, now));
  SetDeletedSpotDatabaseEntries(7);
  // The compacted copy cannot be written where it must go.
  QDir().mkpath(SpotDatabaseFiles::ReplacementPathname(spotPath()) + QStringLiteral("/blocked"));
  // A folder that is not empty stands at the pathname of the replacement, so each attempt to write
  // the compacted copy fails.
  ConfigSpotDatabase::DoCompact();
  EXPECT_EQ(log().count(QStringLiteral("cannot compact: ")), 5);
  EXPECT_TRUE(log().contains(QStringLiteral("left in place, not compacted")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The Spot Database cannot be compacted: ")));
  EXPECT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(SpotRecordset().RecordCount(), 20);
  // The count is kept after a failure, so the compaction is still due at a later prune.
  EXPECT_EQ(GetDeletedSpotDatabaseEntries(), 7);

  // Automatic compaction fails without a message, and the next start finds the same file.
  messages.clear();
  CloseSpotDatabase();
  // Called with the database closed. The argument false keeps the failure out of the message box,
  // though it is still logged.
  CompactDatabase(false);
  EXPECT_TRUE(messages.empty());
  // False means that nothing was created, because the old file is still there under its own name.
  EXPECT_FALSE(CreateSpotDatabase(spotPath()));
  OpenSpotDatabase(spotPath());
  EXPECT_EQ(SpotRecordset().RecordCount(), 20);
  EXPECT_EQ(suite.compactionStatus, QStringLiteral("N"));
}

// The replacement is retried a second apart with the event loop running on,
// so the windows, sockets and clock are served while the file is held.
TEST_F(Maintenance, ReplacementRetriesWaitWithoutStoppingTheProgram) {
  OpenWith(Series(20, now));
  CloseSpotDatabase();
  // The old file cannot be kept where the uncompacted copy goes.
  QDir().mkpath(UncompactedSpotDatabasePathname() + QStringLiteral("/blocked"));
  int ticks = 0;
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
  // Ticks every 100 ms show that events are served. Four pauses of a second allow about 40, so the
  // 20 asked for below leave room for a slow machine.
  clock.start(100);
  QElapsedTimer took;
  took.start();
  CompactDatabase(false);
  EXPECT_EQ(log().count(QStringLiteral("cannot replace ")), 5);
  EXPECT_GE(took.elapsed(), 3900);  // four pauses between five attempts
  EXPECT_GE(ticks, 20);
  EXPECT_TRUE(log().contains(QStringLiteral("left in place, not compacted")));
  // The finished copy is removed once the attempts are used up, so the old file remains the only
  // one to open.
  EXPECT_FALSE(QFile::exists(SpotDatabaseFiles::ReplacementPathname(spotPath())));
  EXPECT_EQ(Callsigns(spotPath()).size(), 20);
}

// Moving the database to the replacement's name leaves the folder as a run would if it ended with
// the new file complete but not yet in place.
TEST_F(Maintenance, ReplacementLeftCompleteBesideAMissingFileIsTakenUp) {
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  Insert(spotPath(), Series(3, now));
  Jet::Database::MoveDatabaseFile(spotPath(), SpotDatabaseFiles::ReplacementPathname(spotPath()));
  // The configuration window creates a database where none exists: the entries must win.
  EXPECT_TRUE(CreateSpotDatabase(spotPath()));
  // Three entries show that the replacement was moved into place; a newly created database would
  // have none, although the call returns true in both cases.
  EXPECT_EQ(Callsigns(spotPath()).size(), 3);
  EXPECT_FALSE(QFile::exists(SpotDatabaseFiles::ReplacementPathname(spotPath())));

  // The same state once more, this time met by opening the database instead of creating it.
  Jet::Database::MoveDatabaseFile(spotPath(), SpotDatabaseFiles::ReplacementPathname(spotPath()));
  OpenSpotDatabase(spotPath());
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(SpotRecordset().RecordCount(), 3);
  EXPECT_TRUE(log().contains(QStringLiteral("restored from")));
}

// The file exists but was never opened, so the request must neither compact it nor open it as a
// side effect.
TEST_F(Maintenance, CompactionRequestOnAClosedDatabaseDoesNothing) {
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  ConfigSpotDatabase::DoCompact();
  EXPECT_FALSE(QFile::exists(UncompactedSpotDatabasePathname()));
  EXPECT_FALSE(SpotDatabaseOpen());
  EXPECT_TRUE(messages.empty());
}

// ---------------------------------------------------------------------------
// Clearing

TEST_F(Maintenance, ClearEmptiesTheDatabaseAndKeepsTheDisplaySettings) {
  OpenWith(Series(10, now));
  // A reference, so the check after the clear reads the count as it is then.
  const int& statistics = services.statisticsStarts;
  SetDeletedSpotDatabaseEntries(3);
  SpotRecordset().SetFilter(QStringLiteral("Band = '20m'"));
  SpotRecordset().SetSort(QStringLiteral("LastTime desc"));
  QSignalSpy cleared(&Events(), &SpotDatabaseEvents::cleared);
  DoClearDatabase();
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(SpotRecordset().RecordCount(), 0);
  // The recordset is opened anew on another file, so filter and sort have to be carried over by
  // the clear; "desc" also has to come back as a sort that is not ascending.
  EXPECT_EQ(SpotRecordset().Filter(), QStringLiteral("Band = '20m'"));
  EXPECT_EQ(GetCurrentSpotSort(), QStringLiteral("LastTime desc"));
  EXPECT_FALSE(GetSpotRecordsetAscendingSort());
  EXPECT_EQ(GetDeletedSpotDatabaseEntries(), 0);
  EXPECT_EQ(statistics, 1);
  EXPECT_GT(SizeLimitDiagnostic(kLastClearStart), 0);
  EXPECT_TRUE(dequeueEnabled());
  EXPECT_FALSE(QFile::exists(SpotDatabaseFiles::ReplacementPathname(spotPath())));

  // An empty database is not cleared, and its diagnostics stay.
  const double end = SizeLimitDiagnostic(kLastClearEnd);
  // The clock moves on a day so that a diagnostic written again would differ; with the same time
  // the comparison below would prove nothing.
  UTC::SetClock([] { return UTC::ClockReading{2024, 6, 11, 12, 0, 0, 0}; });
  DoClearDatabase();
  EXPECT_EQ(SizeLimitDiagnostic(kLastClearEnd), end);
  EXPECT_EQ(cleared.count(), 1);
}

// The file a clear replaces and the uncompacted copy a compaction replaces
// are freed away from the caller under second names; those a run ended
// before it freed them go at the next open.
TEST_F(Maintenance, OldFilesAreFreedAndThoseAnEndedRunLeftGoAtTheNextOpen) {
  // Two compactions in a row make the second replace the copy the first one left, and the clear
  // then replaces the database itself, so both kinds of old file have to be freed.
  OpenFreshWithOneOld(10);
  ConfigSpotDatabase::DoCompact();
  SetDeletedSpotDatabaseEntries(1);
  ConfigSpotDatabase::DoCompact();
  EXPECT_EQ(Callsigns(UncompactedSpotDatabasePathname()).size(), 10);
  DoClearDatabase();
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(SpotRecordset().RecordCount(), 0);
  // Freeing goes on after the calls have returned, so this waits for up to five seconds instead of
  // looking once.
  EXPECT_TRUE(discardedNamesGone());

  CloseSpotDatabase();
  // One leftover belongs to the database and one, with a number after its suffix, to the
  // uncompacted copy; the next open has to find both forms.
  for (const QString& left : {spotPath() + QStringLiteral(".discarded"), UncompactedSpotDatabasePathname() + QStringLiteral(".discarded2")}) {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("entries of an earlier file");
  }
  OpenSpotDatabase(spotPath());
  ASSERT_TRUE(SpotDatabaseOpen());
  EXPECT_TRUE(discardedNamesGone());
  EXPECT_EQ(SpotRecordset().RecordCount(), 0);
  // Cleaning up must stop at the discarded names: the copy itself, whose name one leftover begins
  // with, stays.
  EXPECT_TRUE(QFile::exists(UncompactedSpotDatabasePathname()));
  EXPECT_TRUE(messages.empty());
}

TEST_F(Maintenance, ClearSeesEntriesRecordedSinceTheDatabaseOpenedEmpty) {
  OpenWith({});
  QSignalSpy cleared(&Events(), &SpotDatabaseEvents::cleared);
  // Recording writes past the spot recordset, which counted none at the open.
  for (const char* call : {"K1ABC", "K2ABC"})
    SpotDatabase().Execute(QStringLiteral("INSERT INTO Spots (Callsign, LastTime, FirstTime, [Index], Band) VALUES (?, ?, ?, ?, '20m')"),
                           {QLatin1String(call), now, now, call[1] - '0'});
  ASSERT_EQ(Callsigns(spotPath()).size(), 2);
  // A clear skips an empty database. Trusting the recordset's count from the open, which was zero,
  // would wrongly skip this one and leave both entries.
  DoClearDatabase();
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_TRUE(Callsigns(spotPath()).isEmpty());
  EXPECT_TRUE(dequeueEnabled());
}

// Answering No must leave everything as it was, while Yes queues the clear and switches the
// buttons off until it is done.
TEST_F(Maintenance, ClearCommandAsksFirst) {
  OpenWith(Series(2, now));
  answer = Common::MessageAnswer::No;
  ConfigSpotDatabase::SizeControlGroupCmd_Click(2);
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Clear the Spot Database?")});
  // A clear runs from the event loop, so events are given time here; without that, one queued by
  // mistake would go unnoticed.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(Callsigns(spotPath()).size(), 2);
  EXPECT_TRUE(GetSizeLimitButtonsEnabled());

  answer = Common::MessageAnswer::Yes;
  ConfigSpotDatabase::SizeControlGroupCmd_Click(2);
  // Already off when the click returns, before the queued clear has run, so a second operation
  // cannot be started meanwhile.
  EXPECT_FALSE(GetSizeLimitButtonsEnabled());
  EXPECT_TRUE(PumpUntil([&] { return Callsigns(spotPath()).isEmpty() && GetSizeLimitButtonsEnabled(); }));
}

// The new empty file is made before the old one is given up, so a failure to make it costs no
// entries; the database is open again afterwards and the dequeue resumed.
TEST_F(Maintenance, ClearThatCannotMakeTheNewFileKeepsTheEntries) {
  OpenWith(Series(4, now));
  QDir().mkpath(SpotDatabaseFiles::ReplacementPathname(spotPath()) + QStringLiteral("/blocked"));
  DoClearDatabase();
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("unable to recreate spot database after clearing")});
  EXPECT_TRUE(log().contains(QStringLiteral("Program error: SpotDatabaseModule.DoClearDatabase, ") + spotPath()));
  EXPECT_TRUE(SpotDatabaseOpen());
  EXPECT_EQ(SpotRecordset().RecordCount(), 4);
  EXPECT_TRUE(dequeueEnabled());
  EXPECT_FALSE(ConfigSpotDatabase::GetDatabaseClearInProgress());
}

}  // namespace
