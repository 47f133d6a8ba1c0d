/*
 * Checks how the solar history becomes three graphs of flux, A and K: the axis labels, the heights
 * of the marks and the day labels. A test fills a SolarHistory, passes it to SolarGraphs::Update
 * with a switch for each graph, and reads the results as fractions of the height. A and K share
 * one axis, so K labels and K marks follow from the A scale. The scale is state that outlives an
 * update, which matters when a graph is switched off.
 */
#include "propagation/SolarGraphs.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Propagation;

namespace {

const QDate kToday(2024, 5, 10);

struct Day {
  int back;  // days before today
  int fluxMin, fluxMax, aMin, aMax, kMin, kMax;
};

SolarHistory history(std::initializer_list<Day> days) {
  SolarHistory h(kToday);
  for (const Day& d : days) {
    const QDate date = kToday.addDays(-d.back);
    // Two reports a day give its range. The maximum carries the later hour, so it remains the
    // day's latest value although the minimum is entered after it.
    h.NewSolarData(date, 1, d.fluxMax, d.aMax, d.kMax, kToday);
    h.NewSolarData(date, 0, d.fluxMin, d.aMin, d.kMin, kToday);
  }
  return h;
}

// Takes the label method as a member pointer so that the three axes share one loop over the ticks.
QStringList labels(const SolarGraphs& g, QString (SolarGraphs::*label)(int) const) {
  QStringList out;
  for (int n = 0; n < SolarGraphs::kTicks; ++n) out << (g.*label)(n);
  return out;
}

SolarGraphs drawn(const SolarHistory& h, bool flux = true, bool a = true, bool k = true) {
  SolarGraphs g;
  g.Update(h, flux, a, k);
  return g;
}

}  // namespace

TEST(SolarGraphs, ScalesOfTheTable) {
  struct Case {
    const char* what;
    std::vector<Day> days;
    QStringList flux, a, k;
  };
  // A K label stands only where the A value of the tick is a multiple of 8, and shows that value
  // divided by 8. With A up to 40 the ticks are 4 apart, so every second one has a label: A 8 is K
  // 1. With A up to 30 only 0 and 24 fit, giving K 0 and K 3.
  const std::vector<Case> cases = {
      {"empty table", {},
       {"060", "084", "108", "132", "156", "180", "204", "228", "252", "276", "300"},
       {"00", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"},
       {"00", "", "", "", "05", "", "", "", "10", "", ""}},
      {"one day of flux 150, A 10, K 2", {{0, 150, 150, 10, 10, 2, 2}},
       {"140", "142", "144", "146", "148", "150", "152", "154", "156", "158", "160"},
       {"00", "03", "06", "09", "12", "15", "18", "21", "24", "27", "30"},
       {"00", "", "", "", "", "", "", "", "03", "", ""}},
      {"A 5 to 27, K 1 to 4", {{0, 100, 150, 5, 27, 1, 4}},
       {"100", "105", "110", "115", "120", "125", "130", "135", "140", "145", "150"},
       {"00", "04", "08", "12", "16", "20", "24", "28", "32", "36", "40"},
       {"00", "", "01", "", "02", "", "03", "", "04", "", "05"}},
      {"A 0 to 20, K 0 to 2", {{0, 100, 150, 0, 20, 0, 2}},
       {"100", "105", "110", "115", "120", "125", "130", "135", "140", "145", "150"},
       {"00", "03", "06", "09", "12", "15", "18", "21", "24", "27", "30"},
       {"00", "", "", "", "", "", "", "", "03", "", ""}},
  };
  for (const Case& c : cases) {
    // Each case starts from a new table, since reports left from the case before would widen the
    // scales.
    SolarHistory h(kToday);
    for (const Day& d : c.days) {
      h.NewSolarData(kToday.addDays(-d.back), 1, d.fluxMax, d.aMax, d.kMax, kToday);
      h.NewSolarData(kToday.addDays(-d.back), 0, d.fluxMin, d.aMin, d.kMin, kToday);
    }
    const SolarGraphs g = drawn(h);
    EXPECT_EQ(labels(g, &SolarGraphs::fluxLabel), c.flux) << c.what;
    EXPECT_EQ(labels(g, &SolarGraphs::aLabel), c.a) << c.what;
    EXPECT_EQ(labels(g, &SolarGraphs::kLabel), c.k) << c.what;
  }
}

// Every K value stands at the height of the A label that carries its K label,
// also when the A scale's top is no multiple of 8 (A 0..30 here).
TEST(SolarGraphs, KMarksStandOnTheGridLinesOfTheirLabels) {
  const SolarGraphs g = drawn(history({{0, 100, 150, 0, 20, 0, 3}, {1, 100, 150, 0, 20, 0, 0}}));
  ASSERT_EQ(g.aMax(), 30);
  const SolarMark& today = g.mark(SolarGraphs::K, 1);
  ASSERT_TRUE(today.shown);
  // K 3 has its label at tick 8 (A 24): 8/10 of the height.
  EXPECT_EQ(g.kLabel(8), "03");
  EXPECT_DOUBLE_EQ(today.high, 0.8);
  EXPECT_DOUBLE_EQ(today.low, 0.0);
  // The A mark of the same value sits at the same height.
  SolarHistory h(kToday);
  // A 24 equals 8 * 3, so this A and this K must meet at the same height.
  h.NewSolarData(kToday, 1, 120, 24, 3, kToday);
  h.NewSolarData(kToday, 0, 120, 0, 0, kToday);
  const SolarGraphs same = drawn(h);
  EXPECT_DOUBLE_EQ(same.mark(SolarGraphs::K, 1).high, same.mark(SolarGraphs::A, 1).high);
}

TEST(SolarGraphs, MarksAndDayLabelsFollowTheTable) {
  SolarHistory h(kToday);
  h.NewSolarData(kToday.addDays(-2), 12, 150, 10, 2, kToday);
  // This report is entered later but is timed earlier, at 9 against 12. It widens the day's range
  // down to 140 and leaves 150 as the latest value.
  h.NewSolarData(kToday.addDays(-2), 9, 140, 6, 1, kToday);
  const SolarGraphs g = drawn(h);
  // Entry 3 is two days back, 8 May, and the label is the day of the month. Today has no report
  // and so no label.
  EXPECT_EQ(g.dayLabel(3), "8");
  EXPECT_EQ(g.dayLabel(1), "");
  EXPECT_FALSE(g.mark(SolarGraphs::Flux, 1).shown);
  const SolarMark& f = g.mark(SolarGraphs::Flux, 3);
  ASSERT_TRUE(f.shown);
  // Flux 140..150 widens to 130..160: the bar spans 1/3..2/3, the latest value 150 at 2/3.
  EXPECT_DOUBLE_EQ(f.low, 1.0 / 3);
  EXPECT_DOUBLE_EQ(f.high, 2.0 / 3);
  EXPECT_DOUBLE_EQ(f.latest, 2.0 / 3);
}

TEST(SolarGraphs, AGraphSwitchedOffHidesItsMarksAndKeepsItsScale) {
  SolarGraphs g;
  g.Update(history({{0, 150, 150, 5, 27, 1, 4}}), true, true, true);
  // A later, wider table drawn with both right-hand graphs off keeps the old A and K scale.
  g.Update(history({{0, 150, 150, 0, 90, 0, 9}}), true, false, false);
  // A up to 27 gave a top of 40. The second table reaches 90 and would need a top of 100, but the
  // scale is not recalculated while both graphs are off.
  EXPECT_EQ(g.aMax(), 40);
  EXPECT_EQ(g.aLabel(10), "40");
  EXPECT_FALSE(g.mark(SolarGraphs::A, 1).shown);
  EXPECT_FALSE(g.mark(SolarGraphs::K, 1).shown);
  EXPECT_TRUE(g.mark(SolarGraphs::Flux, 1).shown);
  g.Update(history({{0, 150, 150, 0, 90, 0, 9}}), false, true, false);
  EXPECT_FALSE(g.shown(SolarGraphs::Flux));
  EXPECT_FALSE(g.mark(SolarGraphs::Flux, 1).shown);
  EXPECT_TRUE(g.mark(SolarGraphs::A, 1).shown);
  // Switching A on again is enough to recalculate the shared scale, even with K still off.
  EXPECT_EQ(g.aMax(), 100);
}
