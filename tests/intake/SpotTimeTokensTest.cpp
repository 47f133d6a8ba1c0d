/*
 * Checks how spot time and date tokens are recognised and converted, and how the hidden-click
 * flags of the spot sources behave. The token tests go from shape to value: IsSpotTime and
 * IsSpotDate look at the pattern alone, GetWWVDate also demands a real and recent date, and
 * ComposeSpotTime joins a date text and a time token into one day number. The click flags are
 * static, so they outlive a test unless cleared.
 */
#include "intake/SpotTimeTokens.h"

#include "IntakeFixture.h"
#include "platform/DateValue.h"

namespace {

class SpotTimeTokensTest : public IntakeTest {};

TEST_F(SpotTimeTokensTest, SpotTimeAndDateShapes) {
  // Shape without a range check: 9999Z passes although no clock shows it, and the final Z may be
  // lower case.
  for (const char* t : {"1234Z", "0000z", "9999Z"}) EXPECT_TRUE(ClusterModule::IsSpotTime(QLatin1String(t))) << t;
  for (const char* t : {"1234", "123Z", "12:4Z", "12345Z", "1234X", ""})
    EXPECT_FALSE(ClusterModule::IsSpotTime(QLatin1String(t))) << t;
  // 1A-Dec-2026 has enough of a date's shape to pass here; GetWWVDate refuses the same token
  // below.
  for (const char* t : {"14-Dec-2026", "4-Dec-2026", "1A-Dec-2026"}) EXPECT_TRUE(ClusterModule::IsSpotDate(QLatin1String(t))) << t;
  for (const char* t : {"2026-12-14", "14Dec-2026", ""}) EXPECT_FALSE(ClusterModule::IsSpotDate(QLatin1String(t))) << t;
}

TEST_F(SpotTimeTokensTest, ListingDatesOfThisYearAndTheLast) {
  const struct {
    const char* token;
    int clockYear, clockMonth, clockDay;
    bool valid;
    int year, month, day;
  } cases[] = {
      {"14-Dec-2026", 2026, 12, 15, true, 2026, 12, 14}, {"4-Dec-2026", 2026, 12, 15, true, 2026, 12, 4},
      {"14-dec-2026", 2026, 12, 15, true, 2026, 12, 14}, {"01-Jan-2025", 2026, 1, 1, true, 2025, 1, 1},
      {"14-Dec-2024", 2026, 12, 15, false, 0, 0, 0},      {"31-Feb-2026", 2026, 12, 15, false, 0, 0, 0},
      {"00-Dec-2026", 2026, 12, 15, false, 0, 0, 0},      {"32-Dec-2026", 2026, 12, 15, false, 0, 0, 0},
      {"14-Dez-2026", 2026, 12, 15, false, 0, 0, 0},      {"1A-Dec-2026", 2026, 12, 15, false, 0, 0, 0},
      {"2026-12-14", 2026, 12, 15, false, 0, 0, 0},       {"14-Dec-2027", 2026, 12, 15, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The verdict depends on the clock's year, so the clock is set before each call: on 2026-01-01
    // a 2025 date is still valid, while in December 2026 both 2024 and 2027 are refused.
    setClock(c.clockYear, c.clockMonth, c.clockDay, 12, 0);
    const WWVDateResult r = ClusterModule::GetWWVDate(QLatin1String(c.token));
    EXPECT_EQ(r.IsValid, c.valid) << c.token;
    if (c.valid) {
      EXPECT_DOUBLE_EQ(r.WWVDate, DateValue::FromParts({c.year, c.month, c.day, 0, 0, 0})) << c.token;
    }
  }
}

TEST_F(SpotTimeTokensTest, ComposedSpotTime) {
  const double day = DateValue::FromParts({2026, 12, 14, 0, 0, 0});
  // 1234Z is 754 minutes, so 754/1440 of a day, about 0.5236, is added to the midnight value.
  EXPECT_NEAR(SpotDatabaseModule::ComposeSpotTime(QStringLiteral("2026-12-14"), QStringLiteral("1234Z")),
              day + (12 * 60 + 34) / 1440.0, 1e-9);
  const QString shortDate = QDate(2026, 12, 14).toString(LocaleInfo::GetShortDateFormat());  // as the sources write it
  EXPECT_NEAR(SpotDatabaseModule::ComposeSpotTime(shortDate, QStringLiteral("0005Z")), day + 5 / 1440.0, 1e-9)
      << shortDate.toStdString();
  // A malformed time makes the whole result 0.0, not the bare date.
  for (const char* time : {"12A4Z", "123", "", "1+34Z"})
    EXPECT_EQ(SpotDatabaseModule::ComposeSpotTime(QStringLiteral("2026-12-14"), QLatin1String(time)), 0.0) << time;
  EXPECT_EQ(SpotDatabaseModule::ComposeSpotTime(QStringLiteral("yesterday"), QStringLiteral("1234Z")), 0.0);
  EXPECT_EQ(SpotDatabaseModule::ComposeSpotTime(QString(), QStringLiteral("1234Z")), 0.0);
}

TEST_F(SpotTimeTokensTest, HideSourceClickFlags) {
  ClusterModule::ClearIgnoreHiddenClicks();
  Common::SetDebug(true);
  ClusterModule::SetIgnoreHiddenClick(5, true);
  ClusterModule::SetIgnoreHiddenClick(-1, true);
  // Index 5 takes a flag, but 6 still reads false after being set.
  ClusterModule::SetIgnoreHiddenClick(6, true);
  EXPECT_TRUE(ClusterModule::IgnoreSourceHiddenClick(5));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ClusterModule::IgnoreSourceHiddenClick(i)) << i;
  EXPECT_FALSE(ClusterModule::IgnoreSourceHiddenClick(6));
  const QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral("ClusterModule.SetIgnoreHiddenClick: ClusterIndex = -1")));
  EXPECT_TRUE(text.contains(QStringLiteral("in module ClusterModule.SetIgnoreHiddenClick:")));
  EXPECT_TRUE(text.contains(QStringLiteral("in module ClusterModule.IgnoreSourceHiddenClick:")));
  ClusterModule::ClearIgnoreHiddenClicks();
}

}  // namespace
