/*
 * Checks how numbers turn into text: rounding, grouping and the decimal sign, first in the locale
 * the run starts with and then in a German one.
 */
#include "intake/NumberFormat.h"

#include "IntakeFixture.h"

namespace {

using namespace NumberFormat;

class NumberFormatTest : public IntakeTest {};

// Zero comes out as .0 under kGroupedOneDecimal but as 0.0 under kGroupedOneDecimalZero.
TEST_F(NumberFormatTest, PatternsAndRounding) {
  const struct {
    double value;
    Pattern pattern;
    const char* us;
    const char* german;
  } cases[] = {
      {14025, kGroupedThreeDecimals, "14,025.000", "14.025,000"},
      {14025.45, kGroupedOneDecimal, "14,025.5", "14.025,5"},  // halves as written, away from zero
      {14025.44, kOneDecimal, "14025.4", "14025,4"},
      {0.5, kOneDecimal, ".5", ",5"},
      {0, kGroupedOneDecimal, ".0", ",0"},
      {0, kGroupedOneDecimalZero, "0.0", "0,0"},
      {-2.25, kOneDecimal, "-2.3", "-2,3"},
      {1234567, kGroupedWhole, "1,234,567", "1.234.567"},
      {7, kGroupedWhole, "7", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), local(c.us)) << c.us;  // the run's locale
  // The switch must follow the first loop, whose expected texts belong to the starting locale.
  useGermanLocale();
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), QLatin1String(c.german)) << c.german;
  EXPECT_EQ(General(14025.5), QStringLiteral("14025,5"));
}

TEST_F(NumberFormatTest, GeneralWritesOnlyTheDecimalsNeeded) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{14025, "14025"}, {14025.5, "14025.5"}, {0.025 * 1000, "25"}, {-3.125, "-3.125"},
               {0.5, "0.5"},     {14020.5000000237, "14020.5000000237"}, {1e20, "1e+20"}};
  // 14020.5000000237 keeps all of its 15 significant digits, while 1e20 goes over to exponent
  // form.
  for (const auto& c : cases) EXPECT_EQ(General(c.value), local(c.text)) << c.text;
}

}  // namespace
