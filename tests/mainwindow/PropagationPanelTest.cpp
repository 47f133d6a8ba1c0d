/*
 * Checks the functions that turn solar and geomagnetic readings, given as text, into a sunspot
 * number text or a cell style. The inputs sit at the edges of the scales and include text that is
 * no number.
 */
#include "mainwindow/PropagationPanel.h"

#include <gtest/gtest.h>

namespace {

using namespace PropagationPanel;

// A flux of 60 is too low and gives an empty text, just like input that is no number, while 64
// already gives 1. At the top, 400 gives 300.
TEST(PropagationPanel, TheSunspotNumberFollowsTheSolarFluxWithinItsLimits) {
  const std::pair<const char*, const char*> cases[] = {{"60", ""},    {"64", "1"},    {"70", "9"},  {"100", "48"},
                                                       {"150", "105"}, {"200", "158"}, {"400", "300"}, {"", ""},
                                                       {"abc", ""}};
  for (const auto& [sfi, ssn] : cases) EXPECT_EQ(SmoothedSunspotNumber(QLatin1String(sfi)), QLatin1String(ssn)) << sfi;
}

// Neighbouring values pin the thresholds: A turns from plain to coloured between 30 and 31, K
// between 4 and 5.
TEST(PropagationPanel, AAndKTakeTheColourOfTheirSeverity) {
  EXPECT_FALSE(AIndexStyle(QStringLiteral("30")).bold);
  EXPECT_EQ(AIndexStyle(QStringLiteral("31")).back, 0x00FFFFu);
  EXPECT_EQ(AIndexStyle(QStringLiteral(" 55 nT")).back, 0x00DDFFu);  // the leading number counts
  EXPECT_EQ(AIndexStyle(QStringLiteral("63")).back, 0x0091FFu);
  EXPECT_EQ(AIndexStyle(QStringLiteral("64")).fore, 0xFFFFFFu);
  EXPECT_EQ(AIndexStyle(QStringLiteral("400")).back, 0x000088u);
  EXPECT_EQ(AIndexStyle(QStringLiteral("-1")).back, 0x000088u);  // outside the scale: the strongest
  EXPECT_FALSE(AIndexStyle(QStringLiteral("none")).bold);        // no number reads as 0
  EXPECT_FALSE(KIndexStyle(QStringLiteral("4")).bold);
  EXPECT_EQ(KIndexStyle(QStringLiteral("5")).back, 0x00FFFFu);
  EXPECT_EQ(KIndexStyle(QStringLiteral("8")).back, 0x0000FFu);
  EXPECT_EQ(KIndexStyle(QStringLiteral("9")).back, 0x000088u);
  EXPECT_FALSE(KIndexStyle(QStringLiteral("10")).bold);  // outside the scale: plain
}

}  // namespace
