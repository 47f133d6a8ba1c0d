/*
 * Switches the distance unit between miles (0) and kilometers (1) and checks what has to follow:
 * the spotter distance windows per band, a stored option and the distances in the spot database.
 * UpdateDistanceUnit does the conversion, while SetUnitInForce is used here only to put the unit
 * back to miles around each test. The unit, the band windows and the operator position are shared
 * beyond a single test, so the fixture resets them.
 */
#include "common/LocaleInfo.h"
#include "SpotDatabaseFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/FilterWindows.h"
#include "recording/RecordingNeighbours.h"
#include "services/DistanceUnit.h"

namespace {

// The operator in FN42, with the unit in force.
struct InFN42 : OperatorPosition {
  std::optional<std::pair<double, double>> location() const override { return std::make_pair(42.5, -71.0); }
  // Asks for the unit on each call, so the position follows a switch without being told.
  bool distanceInMiles() const override { return DistanceUnit::UnitInForce() == 0; }
};

class DistanceUnitTest : public SpotDatabaseTest {
 protected:
  void SetUp() override {
    SpotDatabaseTest::SetUp();
    SpotRecording::SetOperatorPosition(&position);
    DistanceUnit::SetUnitInForce(0);
    // Empties the band windows, since a value left by another test would be converted along with
    // this one's.
    for (int i = 0; i < 22; ++i) FilterWindows::Band().SetMaxSpotterDist(i, QString());
  }
  void TearDown() override {
    // Takes back the pointer before the fixture, and the position inside it, is destroyed.
    SpotRecording::SetOperatorPosition(nullptr);
    DistanceUnit::SetUnitInForce(0);
    SpotDatabaseTest::TearDown();
  }
  InFN42 position;
};

// 100 miles become 160.9 km, 200 become 322 as a whole number, and a window text that is no number
// ends up empty.
TEST_F(DistanceUnitTest, ASwitchConvertsTheWindowsAndEveryStoredDistanceOnce) {
  FilterWindows::Band().SetMaxSpotterDist(5, QStringLiteral("100"));
  FilterWindows::Band().SetMaxSpotterDist(6, QStringLiteral("abc"));
  option(OptionKeys::CaptureSNRMaxODX, QStringLiteral("200"));
  // FN42 to JN58 and a spotter in FN31; one entry without any grid.
  const int dl = entry({{"Callsign", "DL1A"}, {"Band", "20M"}, {"DXGrid", "JN58td"}, {"OriginGrid", "FN31"}, {"ODX", 1}, {"Distance", 1}});
  // Without grids neither distance can be worked out, so the stored 5 gives way to -1 in both
  // fields.
  const int k = entry({{"Callsign", "K1X"}, {"Band", "17M"}, {"ODX", 5}, {"Distance", 5}});
  DistanceUnit::UpdateDistanceUnit(1);
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(5), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("160.9")));
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(6), QString());
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(7), QString());
  EXPECT_EQ(Options::Text(OptionKeys::CaptureSNRMaxODX), QStringLiteral("322"));
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDistToolTip(5), QStringLiteral("Maximum distance to spotting station in kilometers"));
  // The stored 1 is not scaled but worked out anew from the grids: Distance runs from the operator
  // to the DX station, ODX from the operator to the spotter in FN31.
  const double km = field(dl, "Distance").toDouble();
  EXPECT_NEAR(km, 6150, 80) << km;
  EXPECT_GT(field(dl, "ODX").toDouble(), 100);
  EXPECT_LT(field(dl, "ODX").toDouble(), 250);
  // OMDX takes the window of the entry's band, here 20M.
  EXPECT_FLOAT_EQ(field(dl, "OMDX").toFloat(), 160.9f);
  EXPECT_EQ(field(k, "Distance").toInt(), -1);
  EXPECT_EQ(field(k, "ODX").toInt(), -1);
  // The 17M window is empty after the switch, so the entry gets a limit longer than any distance
  // on Earth, 40075 km or, further down, 24902 miles.
  EXPECT_FLOAT_EQ(field(k, "OMDX").toFloat(), 40075.0f);
  // The unit already in force converts nothing.
  DistanceUnit::UpdateDistanceUnit(1);
  // A second conversion would have made about 258.9 of 160.9.
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(5), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("160.9")));
  EXPECT_EQ(Options::Text(OptionKeys::CaptureSNRMaxODX), QStringLiteral("322"));
  DistanceUnit::UpdateDistanceUnit(0);
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(5), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("100.0")));
  EXPECT_NEAR(field(dl, "Distance").toDouble(), km * 0.621371, 2);
  EXPECT_FLOAT_EQ(field(k, "OMDX").toFloat(), 24902.0f);
}

TEST_F(DistanceUnitTest, TheWindowValuesFollowTheUnitEvenWithAnEmptyDatabase) {
  FilterWindows::Band().SetMaxSpotterDist(1, LocaleInfo::ConvertLocaleNumericString(QStringLiteral("0.5")));
  DistanceUnit::UpdateDistanceUnit(1);
  // 0.5 miles are 0.805 km, rounded to one decimal and written without the leading zero.
  EXPECT_EQ(FilterWindows::Band().MaxSpotterDist(1), LocaleInfo::ConvertLocaleNumericString(QStringLiteral(".8")));
  EXPECT_EQ(DistanceUnit::UnitInForce(), 1);
  EXPECT_FALSE(SpotRecording::Position().distanceInMiles());
}

}  // namespace
