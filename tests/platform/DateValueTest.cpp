/*
 * Checks that DateValue counts days from midnight on 30 December 1899, with the time of day as a
 * fraction, and that parts and text survive the conversion.
 */
#include "platform/DateValue.h"

#include <gtest/gtest.h>

TEST(DateValue, MatchesTheDatabaseEpoch) {
  EXPECT_DOUBLE_EQ(DateValue::FromParts({2000, 1, 1, 0, 0, 0}), 36526.0);
  // Noon is half a day after the zero point; midnight a day before it gives -1.
  EXPECT_DOUBLE_EQ(DateValue::FromParts({1899, 12, 30, 12, 0, 0}), 0.5);
  EXPECT_DOUBLE_EQ(DateValue::FromParts({1899, 12, 29, 0, 0, 0}), -1.0);
}

TEST(DateValue, RoundTripsWholeSeconds) {
  // The last second of a leap day: a fraction cut short instead of rounded would come back as
  // second 58.
  const DateValue::Parts p{2024, 2, 29, 23, 59, 59};
  const DateValue::Parts back = DateValue::ToParts(DateValue::FromParts(p));
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.minute, 59);
  EXPECT_EQ(back.second, 59);
  EXPECT_EQ(DateValue::ToText(DateValue::FromParts({2024, 3, 5, 7, 8, 9})), QStringLiteral("2024-03-05 07:08:09"));
}

TEST(DateValue, TextHasFixedWidthFieldsAtEveryYear) {
  const struct {
    DateValue::Parts parts;
    const char* text;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, "1899-12-30 00:00:00"},
      {{1, 1, 1, 0, 0, 1}, "0001-01-01 00:00:01"},
      {{9999, 12, 31, 23, 59, 59}, "9999-12-31 23:59:59"},
      {{10000, 1, 1, 12, 0, 0}, "10000-01-01 12:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateValue::ToText(DateValue::FromParts(c.parts)), QLatin1String(c.text)) << c.text;
}
