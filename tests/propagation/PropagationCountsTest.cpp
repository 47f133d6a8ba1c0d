/*
 * Checks the counting of entries by band and hour and by band and continent, the step from a grid
 * position to its band or continent, and the filter text built for one cell. The counting tests
 * start from an empty PropagationCounts, feed it spans or band and continent pairs, and read the
 * cells, the total row and the maxima back. The filter tests fill a DrillDown and change it step
 * by step, so later expectations depend on fields set earlier in the same test. Times are fixed
 * UTC moments, which keeps the results independent of the machine's clock and time zone.
 */
#include "propagation/PropagationCounts.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Propagation;

namespace {

qint64 at(int day, int hour, int minute) {
  return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
}

// Writes an hour out as often as it was counted, so one comparison shows both which hours were hit
// and how often. The list runs in hour order, not in span order: 23:30 to 00:10 gives {0, 23}.
std::vector<int> hoursCounted(const PropagationCounts& c, int row) {
  std::vector<int> out;
  for (int h = 0; h < kHours; ++h)
    for (int n = 0; n < c.bandTime(row, h); ++n) out.push_back(h);
  return out;
}

}  // namespace

TEST(PropagationCounts, AnEntryCountsOnceInEachHourOfItsSpan) {
  struct Case {
    const char* what;
    qint64 first, last;
    bool filtered;
    std::vector<int> hours;
  };
  // The window is the 24 hours up to 12:20 on day 1. It matters only to the filtered cases: the
  // unfiltered span from 23:30 lies wholly after now and still counts.
  const qint64 now = at(1, 12, 20), start = now - 24 * 3600;
  // A span is stepped by whole hours from its first time, and the hour of its last time counts
  // too. From 10:50 to 11:10 the step lands on 11:50, past the end, yet hour 11 is expected. In
  // the last case 09:50 and 10:50 on the day before both fall short of the window's start at
  // 12:20, so nothing counts.
  const std::vector<Case> cases = {
      {"10:50 to 11:10", at(1, 10, 50), at(1, 11, 10), false, {10, 11}},
      {"10:10 to 10:10", at(1, 10, 10), at(1, 10, 10), false, {10}},
      {"10:50 to 12:20, filtered at 12:20: the stepped 12:50 is later than now", at(1, 10, 50), at(1, 12, 20), true, {10, 11}},
      {"the same unfiltered", at(1, 10, 50), at(1, 12, 20), false, {10, 11, 12}},
      {"23:30 to 00:10 across midnight", at(1, 23, 30), at(2, 0, 10), false, {0, 23}},
      {"first spotted before the window, filtered", at(1, 10, 50) - 25 * 3600, at(1, 10, 55) - 24 * 3600, true, {}},
  };
  for (const Case& c : cases) {
    PropagationCounts counts;
    counts.AddBandTime(5, {c.first, c.last}, c.filtered, start, now);
    EXPECT_EQ(hoursCounted(counts, 5), c.hours) << c.what;
    // With a single band fed in, the total row must equal that band's row.
    EXPECT_EQ(hoursCounted(counts, kTotalRow), c.hours) << c.what;
  }
}

TEST(PropagationCounts, ASpanOfThreeDaysAddsToEveryHourAboutThreeTimes) {
  PropagationCounts counts;
  // The span is one minute short of 72 hours, so it touches 72 clock hours, three for each hour of
  // the day. The window of 0 to 0 would shut out everything if an unfiltered entry were held
  // against it.
  counts.AddBandTime(0, {at(1, 6, 0), at(4, 5, 59)}, false, 0, 0);
  for (int h = 0; h < kHours; ++h) EXPECT_EQ(counts.bandTime(0, h), 3) << h;
  EXPECT_EQ(counts.bandTimeRowMaximum(0), 3);
}

TEST(PropagationCounts, OnlyListedBandsAndRealContinentsCount) {
  PropagationCounts counts;
  counts.AddBandContinent(AnalysisBandIndex("20M"), 3);
  counts.AddBandContinent(AnalysisBandIndex("20M"), 3);
  // A band outside the list must not reach the total row either: continent 3 stays at 2 below,
  // although three entries named it.
  counts.AddBandContinent(AnalysisBandIndex("60M"), 3);
  counts.AddBandContinent(AnalysisBandIndex("2M"), 1);
  counts.AddBandContinent(AnalysisBandIndex("40M"), 0);
  counts.AddBandContinent(AnalysisBandIndex("40M"), 7);
  EXPECT_EQ(counts.bandContinent(5, 3), 2);
  EXPECT_EQ(counts.bandContinent(7, 7), 1);
  EXPECT_EQ(counts.bandContinent(kTotalRow, 3), 2);
  EXPECT_EQ(counts.bandContinent(kTotalRow, 1), 0);
  EXPECT_EQ(counts.bandContinentMaximum(false), 2);
  counts.Clear(AnalysisKind::BandContinent);
  EXPECT_EQ(counts.bandContinentMaximum(true), 0);
}

TEST(PropagationCounts, BandsColumnsAndLabels) {
  EXPECT_EQ(AnalysisBandIndex("20m"), -1) << "the comparison is case-sensitive";
  EXPECT_EQ(AnalysisBandIndex("160M"), 9);
  EXPECT_EQ(AnalysisBandName(kTotalRow), "");
  EXPECT_EQ(AnalysisBandCaption(kTotalRow), "Total");
  EXPECT_EQ(AnalysisBandCaption(0), "6m");
  // Cells are numbered row by row with 24 to a row: 2 * 24 + 5 = 53.
  EXPECT_EQ(BandTimeCell(2, 5), 53);
  // A continent owns three columns and its cell is the middle one: continent 7 has columns 19 to
  // 21, so row 1 gives 24 + 20 = 44.
  EXPECT_EQ(BandContinentCell(1, 7), 44);
  const std::vector<std::pair<int, int>> columns = {{-2, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 3},
                                                    {19, 7}, {21, 7}, {22, 0}, {23, 0}, {24, 0}};
  for (const auto& [column, continent] : columns) EXPECT_EQ(ColumnContinent(column), continent) << column;
  EXPECT_EQ(CountLabel(999), "999");
  // Thousands with one decimal in the operator's locale.
  const QString point = QLocale().decimalPoint();
  EXPECT_EQ(CountLabel(1000), "1" + point + "0K");
  EXPECT_EQ(CountLabel(1234), "1" + point + "2K");
}

TEST(PropagationFilters, ActiveDXFilterAndPlainDistances) {
  EXPECT_EQ(ActiveDXFilter(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch(), "500"),
            "(FirstTime >= #2024-03-01 12:00:00#) AND (ODX > -1) AND (ODX <= 500)");
  // The distance stands as bare text inside the filter, as in ODX <= 500 above, so only a plain
  // number qualifies. Blanks around it and a decimal part pass; an exponent, a sign or further
  // text does not.
  for (const char* good : {"500", " 250 ", "80.5"}) EXPECT_TRUE(PlainDistance(good)) << good;
  for (const char* bad : {"", "5e2", "500) OR (1=1", "-1", "abc"}) EXPECT_FALSE(PlainDistance(bad)) << bad;
}

TEST(PropagationFilters, CellFiltersAndTheirDescriptions) {
  DrillDown d;
  d.radius = "500";
  d.unit = "mi";
  d.row = 5;
  d.column = 5;
  const auto withContext = CellFilterOf(d);
  ASSERT_TRUE(withContext);
  EXPECT_EQ(withContext->description, "20M @ 5Z, spotter within 500 mi, with Mode && Continent && Origin filters");
  // The angle-bracket names stay in the result as written; this function does not replace them
  // with conditions.
  EXPECT_TRUE(withContext->filter.endsWith(")and(ODX <= 500)and(<ModeFilter>)and(<ContFilter>)and(<OriginFilter>)"));
  EXPECT_EQ(withContext->filter.count('('), withContext->filter.count(')'));
  // Leaving the context out drops the radius as well as the three named filters, although d.radius
  // is still set.
  d.includeContext = false;
  const auto bare = CellFilterOf(d);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->description, "20M @ 5Z");
  EXPECT_EQ(bare->filter.count('('), bare->filter.count(')'));

  d.kind = AnalysisKind::BandContinent;
  // Columns 7 to 9 belong to continent 3, so the cell is found from any of the three.
  d.column = 9;  // a column beside Europe's bar
  d.includeContext = true;
  d.hours = 3;
  d.now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
  const auto europe = CellFilterOf(d);
  ASSERT_TRUE(europe);
  // Three hours before 12:00 gives 09:00. The cell itself fixes the continent, so <ContFilter> is
  // left out here while the mode and origin filters remain.
  EXPECT_EQ(europe->filter,
            "(Band='20M')and(Cont='EU')and(FirstTime >= #2024-03-01 09:00:00#)and(ODX <= 500)and(<ModeFilter>)and(<OriginFilter>)");
  EXPECT_EQ(europe->description, "20M to EU within last 3 hours, spotter within 500 mi, with Mode && Origin filters");

  // These positions have no single band, hour or continent to filter on: the total row, a row or
  // hour past the end, and columns 0 and 22, which map to continent 0.
  for (const auto& [kind, row, column] : std::vector<std::tuple<AnalysisKind, int, int>>{
           {AnalysisKind::BandTime, kTotalRow, 5}, {AnalysisKind::BandTime, 11, 5}, {AnalysisKind::BandTime, 3, 24},
           {AnalysisKind::BandContinent, 3, 0}, {AnalysisKind::BandContinent, 3, 22}, {AnalysisKind::BandContinent, kTotalRow, 2}}) {
    d.kind = kind;
    d.row = row;
    d.column = column;
    EXPECT_FALSE(CellFilterOf(d)) << row << "/" << column;
  }
  // An empty filter must not leave an empty pair of brackets in front; otherwise both parts are
  // bracketed, so that an "or" inside one cannot spill into the other.
  EXPECT_EQ(NarrowedFilter("", "(x)"), "(x)");
  EXPECT_EQ(NarrowedFilter("Mode='CW'", "(x)"), "(Mode='CW')and(x)");
}
