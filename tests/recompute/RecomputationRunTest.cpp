/*
 * Runs the recomputation of the spot entries' award progress on a real spot database and checks
 * what it stores, which window controls it leaves behind and which colours it pushes. A test opens
 * a fixture log, adds entries with stale values such as Needed 'Q', starts a run and reads the
 * rows back, so a surviving 'Q' marks an entry the run did not touch. Requests come from direct
 * calls, the operator's button or the suite's command, and a busy database turns them into a
 * timer's run. The last tests set a slice size to watch the event loop and a killed process in the
 * middle of a run.
 */
#include "RecomputeFixture.h"

#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "spotdb/SpotDatabaseMaintenance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

using namespace recompute_testing;
namespace S = SpotDatabaseModule;

namespace {

// DL is confirmed, JA unworked: a run gives JA entries "D" and DL entries none.
FixtureLog TwoEntities() {
  // The columns after the prefix are 20M and CW, so the rows speak directly to the 20M CW entries
  // that the tests add.
  return FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {"DL F F", "JA \"\" \"\""});
}

// Reads back what the run left in a main window control, through the same property store the run
// writes to.
QVariant Control(const char* control, const QString& property) {
  return Common::DefaultControls().property(QLatin1String(control), property);
}

// Pumps the event loop for the whole time given, so a timer of the run can fire. It waits for no
// condition, which lets a test also show that nothing happened in that time.
void RunEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

}  // namespace

class RecomputationRunTest : public RecomputeTest {};

// The stale 'Q' and 3 must give way to values computed from the log, and the run must put back the
// caption and frames it changes for its progress display.
TEST_F(RecomputationRunTest, AFullRunRecomputesEveryEntryWithACallsignAndRestoresTheDisplay) {
  useLog(TwoEntities());
  const int dl = add("DL1AB", 14025, "20M", "CW", "Needed = 'Q', NeedCategory = 3");
  const int ja = add("JA1AA", 14025, "20M", "CW", "Needed = 'Q', NeedCategory = 3");
  const int blank = add("  ", 14025, "20M", "CW", "Needed = 'Q'");
  Common::MainWindow().setControlProperty(QStringLiteral("FilterFrame"), Common::kCaption, QStringLiteral("Filter: DX"));

  S::RecomputeProgress(false, false);

  // Nothing is needed for DL, so Needed is stored as an empty text and prints as nothing before
  // the first bar; a field without a value would print "~".
  EXPECT_EQ(Fields(entry(dl), "Needed CountryProgress BandProgress DXCCPrefix Lead"), "|F|F|DL|N");
  EXPECT_EQ(Fields(entry(ja), "Needed CountryProgress BandProgress DXCCPrefix Lead"), "D|U|U|JA|N");
  EXPECT_LT(entry(ja).value("NeedCategory").toInt(), 2);
  // An entry without a callsign is counted but neither edited nor stored.
  EXPECT_EQ(Fields(entry(blank), "Needed Lead CountryProgress"), "Q|~|~");
  EXPECT_FALSE(S::GetRecomputingProgress());
  EXPECT_EQ(Control("FilterFrame", Common::kCaption).toString(), QStringLiteral("Filter: DX"));
  EXPECT_TRUE(Control("FilterFrame", Common::kEnabled).toBool());
  EXPECT_TRUE(Control("OutgoingSpotFrame", Common::kVisible).toBool());
  EXPECT_FALSE(Control("RecompFrame", Common::kVisible).toBool());
  // The bar ends at 3 of 3, which includes the entry with the blank callsign: skipping an entry
  // must still advance the count, or the bar would stop at 2.
  EXPECT_EQ(Control("RecomputeProgressBar", QStringLiteral("Max")).toInt(), 3);
  EXPECT_EQ(Control("RecomputeProgressBar", QStringLiteral("Value")).toInt(), 3);
  EXPECT_EQ(Common::ConfigWindow().controlProperty(QStringLiteral("RecomputeProgressBar"), Common::kVisible).toBool(),
            false);
  EXPECT_EQ(
      Common::ConfigWindow().controlProperty(QStringLiteral("AutomaticRecomputationCheck"), Common::kVisible).toBool(),
      true);
  // The run walks the shared recordset, so it has to leave that recordset unfiltered, as it was
  // before.
  EXPECT_EQ(S::SpotRecordset().Filter(), QString());
  EXPECT_FALSE(programErrors()) << log().toStdString();
}

TEST_F(RecomputationRunTest, AFilteredRunChangesTheMatchingEntriesOnly) {
  useLog(TwoEntities());
  const int dl = add("DL1AB", 14025, "20M", "CW", "Needed = 'Q', Origin = 'EU'");
  const int ja = add("JA1AA", 14025, "20M", "CW", "Needed = 'Q', Origin = 'AS'");
  const int dl2 = add("DL2CC", 14025, "20M", "CW", "Needed = 'Q', Origin = 'EU'");
  // This is the display's own filter, set apart from the filter of the run. The run has to restore
  // it, or the operator would see other entries after a recomputation.
  S::SpotRecordset().SetFilter(QStringLiteral("Band = '20M'"));

  S::FilteredRecomputeProgress(false, QStringLiteral("Callsign = 'JA1AA'"));
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("D"));
  EXPECT_EQ(entry(dl).value("Needed").toString(), QStringLiteral("Q"));
  EXPECT_EQ(S::SpotRecordset().Filter(), QStringLiteral("Band = '20M'"));

  // A filter on a field whose name begins with "Or" keeps its name.
  S::FilteredRecomputeProgress(false, QStringLiteral("  Origin='EU'"));
  // Both EU entries lose their 'Q', which proves that the filter was applied as Origin='EU' and
  // not cut to igin='EU'.
  EXPECT_EQ(entry(dl).value("Needed").toString(), QString());
  EXPECT_EQ(entry(dl2).value("Needed").toString(), QString());
  // The leading blanks are gone from the filter that is kept.
  EXPECT_EQ(S::GetRecomputeFilter(), QStringLiteral("Origin='EU'"));
  EXPECT_FALSE(programErrors()) << log().toStdString();
}

// A cleaned filter has three outcomes: a text to run with, an empty text, which is still a run,
// and no value at all, which means no run.
TEST_F(RecomputationRunTest, OnlyTheWordORIsStrippedFromTheFilter) {
  // "OR Callsign='X'" loses its two letters and keeps the blank after them. "Or(" leaves a lone
  // parenthesis and gives no run, while in "Or_x = 1" the underscore continues the word, so
  // nothing is stripped.
  const struct {
    const char* filter;
    const char* cleaned;  // nullptr: no run
  } cases[] = {
      {"OR Callsign='X'", " Callsign='X'"}, {"or (Band='20M')", " (Band='20M')"}, {"  OR   ", nullptr},
      {"OR", nullptr},                      {"Or(", nullptr},                     {"Origin='EU'", "Origin='EU'"},
      {"ORIGIN = 'AS'", "ORIGIN = 'AS'"},   {"Or_x = 1", "Or_x = 1"},             {"", ""},
  };
  for (const auto& c : cases) {
    const std::optional<QString> got = S::CleanRecomputeFilter(QLatin1String(c.filter));
    if (!c.cleaned) EXPECT_FALSE(got) << c.filter;
    else EXPECT_EQ(got.value_or(QStringLiteral("<none>")).toStdString(), std::string(c.cleaned)) << c.filter;
  }
}

// A refused filter must take the same way out as a finished run: flag cleared, caption and
// recordset filter restored, with the state reached written to the log.
TEST_F(RecomputationRunTest, AnInvalidFilterEndsTheRunWithItsStateAndChangesNothing) {
  useLog(TwoEntities());
  const int ja = add("JA1AA", 14025, "20M", "CW", "Needed = 'Q'");
  Common::MainWindow().setControlProperty(QStringLiteral("FilterFrame"), Common::kCaption, QStringLiteral("Filter: All"));
  // The first half would select the entry; the second statement makes the whole filter invalid, so
  // 'Q' has to stay.
  S::FilteredRecomputeProgress(false, QStringLiteral("Callsign = 'JA1AA'; DROP TABLE Spots"));
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("Q"));
  EXPECT_TRUE(log().contains(QStringLiteral("SpotDatabaseModule.DoProgressRecomputation, State = 1000"))) << log().toStdString();
  EXPECT_EQ(S::SpotRecordset().Filter(), QString());
  EXPECT_EQ(Control("FilterFrame", Common::kCaption).toString(), QStringLiteral("Filter: All"));
  EXPECT_FALSE(S::GetRecomputingProgress());
}

// A push depends on two things, the link option and a difference between the stored and the
// computed category. The first run changes both entries with the link off, the second changes one
// with it on.
TEST_F(RecomputationRunTest, ColoursArePushedOnlyForAChangedCategoryWhileTheLinkIsEnabled) {
  useLog(TwoEntities());
  // A category without a value counts as none: the run goes on and pushes.
  const int ja = add("JA1AA", 14025, "20M", "CW", "NeedCategory = NULL");
  const int dl = add("DL1AB", 14025, "20M", "CW", "NeedCategory = NULL");
  S::RecomputeProgress(false, false);
  EXPECT_TRUE(colours_.pushes.isEmpty());  // the link is off
  EXPECT_FALSE(entry(ja).value("NeedCategory").isNull());

  option(OptionKeys::WSJTXEnabled, "1");
  // Only JA is set back to no value. DL keeps the category of the first run, so the second run
  // computes an equal one for it and has nothing to push.
  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET NeedCategory = NULL WHERE [Index] = ?"), {ja});
  S::RecomputeProgress(false, false);
  ASSERT_EQ(colours_.pushes.size(), 1);  // DL's category did not change
  EXPECT_EQ(colours_.pushes[0].callsign, QStringLiteral("JA1AA"));
  EXPECT_EQ(colours_.pushes[0].band, QStringLiteral("20M"));
  EXPECT_EQ(colours_.pushes[0].category, entry(ja).value("NeedCategory").toInt());
  EXPECT_FALSE(entry(dl).value("NeedCategory").isNull());
  EXPECT_FALSE(programErrors()) << log().toStdString();
}

// With no log opened, the prefix and Lead are still worked out from the callsign, but Needed,
// NeedCategory and CountryProgress must keep their stored values.
TEST_F(RecomputationRunTest, WithoutALogTheIdentityIsRefreshedAndTheAwardFieldsKept) {
  option(OptionKeys::WSJTXEnabled, "1");
  const int ja = add("JA1AA", 14025, "20M", "CW", "Needed = 'DZ', NeedCategory = 3, CountryProgress = 'U'");
  S::RecomputeProgress(false, false);
  EXPECT_EQ(Fields(entry(ja), "Needed NeedCategory CountryProgress DXCCPrefix Lead"), "DZ|3|U|JA|N");
  // The category judged from the fields differs from the stored 3: pushed, not stored.
  ASSERT_EQ(colours_.pushes.size(), 1);
  const std::int16_t judged = colours_.pushes[0].category;
  EXPECT_NE(judged, 3);
  // Storing the judged category removes the difference that caused the push, so the next run must
  // leave the count at 1.
  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET NeedCategory = ?"), {int(judged)});
  S::RecomputeProgress(false, false);
  EXPECT_EQ(colours_.pushes.size(), 1);
}

// While the database is being cleared a request is not dropped: it arms a timer, and a later
// request replaces the waiting one's filter.
TEST_F(RecomputationRunTest, ARunWaitsWhileTheDatabaseIsBusyAndThenRunsTheLastRequest) {
  useLog(TwoEntities());
  const int dl = add("DL1AB", 14025, "20M", "CW", "Needed = 'Q'");
  const int ja = add("JA1AA", 14025, "40M", "CW", "Needed = 'Q'");
  ConfigSpotDatabase::SetDatabaseClearInProgress(true);
  S::FilteredRecomputeProgress(false, QStringLiteral("Callsign = 'DL1AB'"));
  EXPECT_TRUE(S::RecomputeTimerArmed());
  EXPECT_FALSE(S::GetRecomputingProgress());
  EXPECT_EQ(entry(dl).value("Needed").toString(), QStringLiteral("Q"));
  S::RecomputeProgress(false, true);  // replaces the filter; the timer's run refreshes no band
  // The timer must still be armed after this wait, so a run that finds the database busy has to
  // wait again instead of giving up.
  RunEventsFor(250);
  EXPECT_TRUE(S::RecomputeTimerArmed());
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("Q"));

  ConfigSpotDatabase::SetDatabaseClearInProgress(false);
  RunEventsFor(250);
  EXPECT_FALSE(S::RecomputeTimerArmed());
  // The first request named DL1AB alone. That JA is recomputed as well shows that the second
  // request, which has no filter, was the one that ran.
  EXPECT_EQ(entry(dl).value("Needed").toString(), QString());
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("D"));
  // The entry lies at 14025 kHz but is stored as 40M, so a band derived from its frequency would
  // show up here as a change.
  EXPECT_EQ(entry(ja).value("Band").toString(), QStringLiteral("40M"));
  EXPECT_FALSE(S::GetRecomputingProgress());
}

// The command needs both conditions, the logging application's log and the automatic option. Each
// is switched off in turn, and 'Q' staying in place shows that the command did nothing.
TEST_F(RecomputationRunTest, TheSuitesRequestRunsOnlyAgainstTheLoggingApplicationsLogAndWhileEnabled) {
  useLog(TwoEntities());
  const int ja = add("JA1AA", 14025, "20M", "CW", "Needed = 'Q'");
  LogDatabaseModule::SetUsingVantrellLog(false);
  S::RecomputeProgressCommand(QStringLiteral("Callsign = 'JA1AA'"));
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("Q"));
  S::RecompCmd_Click(false, false, false);  // the operator's button runs all the same
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("D"));

  LogDatabaseModule::SetUsingVantrellLog(true);
  // The button's run has already written "D", so 'Q' is put back to make the next command's effect
  // visible.
  S::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET Needed = 'Q'"));
  option(OptionKeys::AutomaticRecomputation, "0");
  S::RecomputeProgressCommand(QStringLiteral("Callsign = 'JA1AA'"));
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("Q"));
  option(OptionKeys::AutomaticRecomputation, "1");
  S::RecomputeProgressCommand(QStringLiteral("Callsign = 'JA1AA'"));
  EXPECT_EQ(entry(ja).value("Needed").toString(), QStringLiteral("D"));
}

// Of the three key combinations tried, only the first flag set on its own makes the run replace
// the stored band.
TEST_F(RecomputationRunTest, CtrlAloneOnRecomputeDerivesTheBandsAnew) {
  // A frequency of 7025 kHz stored as 20M is a mismatch on purpose: if the band is derived from
  // the frequency, it has to change.
  const int a = add("JA1AA", 7025, "20M", "CW");
  S::RecompCmd_Click(true, true, false);
  EXPECT_EQ(entry(a).value("Band").toString(), QStringLiteral("20M"));
  S::RecompCmd_Click(false, false, false);
  EXPECT_EQ(entry(a).value("Band").toString(), QStringLiteral("20M"));
  S::RecompCmd_Click(true, false, false);
  EXPECT_NE(entry(a).value("Band").toString(), QStringLiteral("20M"));
}

// A long run must give the event loop a turn between slices, or the windows would freeze until the
// last entry.
TEST_F(RecomputationRunTest, TheWindowsRunBetweenSlices) {
  useLog(TwoEntities());
  for (int i = 0; i < 8; ++i) add(QStringLiteral("JA1A%1").arg(QChar('A' + i)), 14025, "20M", "CW");
  // The first number is how many entries make a slice, so eight entries take four slices.
  S::SetRecomputeSlice({2, 1000});
  option(OptionKeys::WSJTXEnabled, "1");
  // The start value -1 fails the check below if the timer's function has not run by then.
  int seenAt = -1;
  // A zero timer fires as soon as events are processed, so it records how many entries were pushed
  // when the run first let the windows work: at least one slice of 2, but fewer than all 8.
  QTimer::singleShot(0, [&] { seenAt = int(colours_.pushes.size()); });
  S::RecomputeProgress(false, false);
  EXPECT_EQ(colours_.pushes.size(), 8);
  EXPECT_GE(seenAt, 2);
  EXPECT_LT(seenAt, 8);
}

// A run killed in the middle of a slice leaves a database that opens, with
// every entry either as it was or fully recomputed.
TEST_F(RecomputationRunTest, AKillDuringARunLeavesEachEntryBeforeOrAfterItsUpdate) {
  const QString logPath = useLog(TwoEntities());
  for (int i = 0; i < 9; ++i)
    add(QStringLiteral("JA1A%1").arg(QChar('A' + i)), 14025, "20M", "CW", QStringLiteral("Needed = 'Q'"));
  // The database is closed before the fork, so parent and child share no open connection; each
  // opens its own.
  S::CloseSpotDatabase();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    S::OpenSpotDatabase(spotPath_);
    // Nine entries in slices of 4 make slices of 4, 4 and 1. The sixth push therefore falls inside
    // the second slice, whose updates must be lost as a whole.
    S::SetRecomputeSlice({4, 100000});
    option(OptionKeys::WSJTXEnabled, "1");
    int pushes = 0;
    // _exit ends the child at once without running destructors, so no orderly close can complete
    // or store the open slice.
    colours_.onPush = [&] {
      if (++pushes == 6) _exit(9);  // two entries into the second slice
    };
    S::RecomputeProgress(false, false);
    // Reached only if the sixth push did not come. The parent then sees 0 instead of 9 and the
    // test fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that crashed by a signal has no exit status, so this comes before the status is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
  S::OpenSpotDatabase(spotPath_);
  ASSERT_TRUE(S::SpotDatabaseOpen());
  EXPECT_EQ(S::SpotDatabase().CheckIntegrity(), QStringLiteral("ok"));
  int after = 0, before = 0;
  for (int i = 1; i <= 9; ++i) {
    const QVariantMap e = entry(i);
    // The three fields are compared together, so an entry with a new Needed and an old
    // CountryProgress counts as neither before nor after.
    const std::string f = Fields(e, "Needed CountryProgress Lead");
    if (f == "D|U|N") ++after;
    else if (f == "Q|~|~") ++before;
    else ADD_FAILURE() << "entry " << i << " half updated: " << f;
  }
  // The first slice of 4 was stored before the kill. Entries 5 and 6 had been pushed but belong to
  // the open slice, so 9 - 4 = 5 are as they were.
  EXPECT_EQ(after, 4);
  EXPECT_EQ(before, 5);
  (void)logPath;
}
