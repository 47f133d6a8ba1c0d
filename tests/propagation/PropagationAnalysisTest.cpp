/*
 * Runs PropagationAnalysis over six fixed entries and checks its counts, captions and filters.
 * Update counts the entries on display, after first filtering the display when its second argument
 * is true, and keeps the filter that was in force. FilterSpotDatabase builds on that kept filter
 * to narrow the display to one cell of the table, so the tests call Update before it. The time is
 * passed in and matches the set clock, which keeps the time windows fixed.
 */
#include "FilterTesting.h"

#include "filters/SQLFilterMacros.h"
#include "propagation/PropagationAnalysis.h"

#include <QDateTime>
#include <QSignalSpy>

using namespace filter_testing;
using namespace Propagation;

namespace {

// The clock stands at 2024-05-01 12:00 UTC.
class Analysis : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    SetClock(2024, 5, 1, 12, 0);
    // The entries after K1AA depart from it in ways the tests use: K2BB is SSB and from early
    // morning, K3CC has a spotter 900 away, K4DD has ODX -1 for an unknown distance, K5EE is on
    // 60M, which the tables leave out, and K6FF is two days old.
    OpenWith({
        Entry("K1AA", {{"Band", "20M"}, {"Cont", "EU"}, {"Mode", "CW"}, {"FirstTime", Date(2024, 5, 1, 11, 30)}, {"LastTime", Date(2024, 5, 1, 11, 45)}, {"ODX", 100.0}}),
        Entry("K2BB", {{"Band", "20M"}, {"Cont", "EU"}, {"Mode", "SSB"}, {"FirstTime", Date(2024, 5, 1, 5, 10)}, {"LastTime", Date(2024, 5, 1, 6, 20)}, {"ODX", 100.0}}),
        Entry("K3CC", {{"Band", "40M"}, {"Cont", "AS"}, {"Mode", "CW"}, {"FirstTime", Date(2024, 5, 1, 11, 50)}, {"LastTime", Date(2024, 5, 1, 11, 55)}, {"ODX", 900.0}}),
        Entry("K4DD", {{"Band", "20M"}, {"Cont", "NA"}, {"Mode", "CW"}, {"FirstTime", Date(2024, 5, 1, 11, 40)}, {"LastTime", Date(2024, 5, 1, 11, 50)}, {"ODX", -1.0}}),
        Entry("K5EE", {{"Band", "60M"}, {"Cont", "EU"}, {"Mode", "CW"}, {"FirstTime", Date(2024, 5, 1, 11, 40)}, {"LastTime", Date(2024, 5, 1, 11, 50)}, {"ODX", 10.0}}),
        Entry("K6FF", {{"Band", "20M"}, {"Cont", "EU"}, {"Mode", "CW"}, {"FirstTime", Date(2024, 4, 29, 5, 0)}, {"LastTime", Date(2024, 4, 29, 5, 30)}, {"ODX", 100.0}}),
    });
    SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, true);
  }
  qint64 now() const { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch(); }
  AnalysisSettings settings(AnalysisKind kind) const {
    AnalysisSettings s;
    s.kind = kind;
    return s;
  }
  PropagationAnalysis analysis;
};

}  // namespace

TEST_F(Analysis, TheDisplayAsItIsCountedByBandAndContinent) {
  QSignalSpy captions(&analysis, &PropagationAnalysis::captionChanged);
  EXPECT_EQ(analysis.Update(settings(AnalysisKind::BandContinent), false, now()), 6);
  const PropagationCounts& c = analysis.counts();
  // Row 5 is 20M and row 7 is 40M; in these counts 1 is NA, 3 is EU and 5 is AS.
  EXPECT_EQ(c.bandContinent(5, 3), 3) << "20M to EU: K1AA, K2BB, K6FF (the duration acts only through the filter)";
  EXPECT_EQ(c.bandContinent(5, 1), 1);
  EXPECT_EQ(c.bandContinent(7, 5), 1);
  EXPECT_EQ(c.bandContinent(kTotalRow, 3), 3) << "60M is not counted";
  ASSERT_EQ(captions.count(), 1);
  EXPECT_EQ(captions[0][0].toString(), "Propagation: 6 DX stations in Spot Database Display at 2024-05-01 1100 Z");
  EXPECT_EQ(Shown().size(), 6) << "the display is left as it was";
}

TEST_F(Analysis, FilterAndAnalyzeKeepsRecentDXSpottedNearby) {
  QSignalSpy captions(&analysis, &PropagationAnalysis::captionChanged);
  AnalysisSettings s = settings(AnalysisKind::BandTime);
  s.radius = "500";
  // K6FF falls to the date, K4DD to the unknown distance and K3CC to its 900. K5EE passes the
  // filter and is in the 3, though not in the table.
  EXPECT_EQ(analysis.Update(s, true, now()), 3) << "K1AA, K2BB and K5EE: a known spotter within 500, first spotted today";
  EXPECT_EQ(Shown(), QStringList({"K1AA", "K2BB", "K5EE"}));
  const PropagationCounts& c = analysis.counts();
  // Columns are hours here. K2BB ran from 05:10 to 06:20 and so counts in both 5 and 6; K1AA,
  // within 11:30 to 11:45, counts in 11 alone.
  EXPECT_EQ(c.bandTime(5, 11), 1);
  EXPECT_EQ(c.bandTime(5, 5), 1);
  EXPECT_EQ(c.bandTime(5, 6), 1);
  EXPECT_EQ(c.bandTime(kTotalRow, 11), 1) << "60M is not counted";
  // The time shown is the start of the period, 24 hours before now, as in the filter below.
  EXPECT_EQ(captions[0][0].toString(), "24-hr Propagation: 3 DX stations with spotters within 500 mi at 2024-04-30 1200 Z");
  EXPECT_EQ(analysis.GetLastPropSQLFilter(), "(FirstTime >= #2024-04-30 12:00:00#) AND (ODX > -1) AND (ODX <= 500)");
}

TEST_F(Analysis, ADurationThatIsNoNumberCountsAsOneHourAndIsRewritten) {
  QSignalSpy rewritten(&analysis, &PropagationAnalysis::durationRewritten);
  AnalysisSettings s = settings(AnalysisKind::BandContinent);
  s.duration = "x";
  // The window opens at 11:00. K3CC and K4DD are as recent, but fail on distance.
  EXPECT_EQ(analysis.Update(s, true, now()), 2) << "K1AA and K5EE were first spotted within the hour";
  ASSERT_EQ(rewritten.count(), 1);
  EXPECT_EQ(rewritten[0][0].toString(), "1");
}

TEST_F(Analysis, AMaximumDistanceThatIsNoNumberNeverReachesTheFilter) {
  AnalysisSettings s = settings(AnalysisKind::BandTime);
  // Put into the filter as it is, this text would close the bracket and add a condition true for
  // all rows. Update counts without filtering instead, and the cell filter, asked to use the
  // distance, refuses.
  s.radius = "500) OR (1=1";
  EXPECT_EQ(analysis.Update(s, true, now()), 6) << "the display is counted as it is";
  EXPECT_EQ(SpotDatabaseModule::GetLastSQLFilter(), "");
  EXPECT_TRUE(log().contains("is not a number")) << log().toStdString();
  EXPECT_FALSE(analysis.FilterSpotDatabase(s, 5, 11, true, now()));
  EXPECT_EQ(Shown().size(), 6);
}

TEST_F(Analysis, ADoubleClickNarrowsTheAnalysisFilterAfreshEachTime) {
  SpotDatabaseModule::FilterSQL(QStringLiteral("Mode='CW'"), QStringLiteral("SQL: CW"), QString());
  ASSERT_EQ(Shown().size(), 5);
  AnalysisSettings s = settings(AnalysisKind::BandTime);
  // Even without filtering, Update takes note of the display's filter, which becomes the base for
  // the cells below.
  analysis.Update(s, false, now());
  const QString base = analysis.GetLastPropSQLFilter();
  ASSERT_EQ(base, "Mode='CW'");

  ASSERT_TRUE(analysis.FilterSpotDatabase(s, 5, 11, false, now()));
  EXPECT_EQ(Shown(), QStringList({"K1AA", "K4DD"})) << "20M CW entries active in hour 11";
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 20M @ 11Z");
  EXPECT_TRUE(SpotDatabaseModule::GetLastSQLFilter().startsWith("(Mode='CW')and(Band='20M')"));

  // The next cell starts from the analysis's filter again, not from the first cell's.
  ASSERT_TRUE(analysis.FilterSpotDatabase(s, 5, 5, false, now()));
  // Built on the first cell's filter this would be empty, since no entry is active in both hour 11
  // and hour 5.
  EXPECT_EQ(Shown(), QStringList({"K6FF"})) << "K2BB is SSB";
  EXPECT_EQ(analysis.GetLastPropSQLFilter(), base);

  // With the context: within the distance, with the display's mode, continent and origin filters.
  ASSERT_TRUE(analysis.FilterSpotDatabase(s, 5, 11, true, now()));
  // K4DD stays despite its ODX of -1: unlike the filter of Update, this one does not drop an
  // unknown distance.
  EXPECT_EQ(Shown(), QStringList({"K1AA", "K4DD"}));
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 20M @ 11Z, spotter within 500 mi, with Mode && Continent && Origin filters");
  EXPECT_TRUE(sqlErrors.isEmpty()) << sqlErrors.join('\n').toStdString();

  EXPECT_FALSE(analysis.FilterSpotDatabase(s, kTotalRow, 11, false, now())) << "the total row changes nothing";
  EXPECT_EQ(Shown(), QStringList({"K1AA", "K4DD"}));
}

TEST_F(Analysis, ADoubleClickOnAContinentKeepsItsRecentEntries) {
  AnalysisSettings s = settings(AnalysisKind::BandContinent);
  s.duration = "2";
  analysis.Update(s, false, now());
  // Column 8 here and column 7 below both stand for EU. With the context the window opens at
  // 10:00, which drops K2BB and K6FF. The caption names no continent filter, as the cell sets the
  // continent itself.
  ASSERT_TRUE(analysis.FilterSpotDatabase(s, 5, 8, true, now()));
  EXPECT_EQ(Shown(), QStringList({"K1AA"})) << "20M to EU first spotted within two hours, spotter within 500";
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 20M to EU within last 2 hours, spotter within 500 mi, with Mode && Origin filters");
  // Without the context neither time nor distance limits the cell, so K2BB and K6FF come back.
  ASSERT_TRUE(analysis.FilterSpotDatabase(s, 5, 7, false, now()));
  EXPECT_EQ(Shown(), QStringList({"K1AA", "K2BB", "K6FF"}));
  EXPECT_EQ(frameCaption(), "Filter: Propagation on 20M to EU");
}
