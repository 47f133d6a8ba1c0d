/*
 * Checks the conversions between grid squares, angles in degrees, minutes and seconds, and their
 * text forms, and the great-circle bearing and distance computed from them. Most tests are tables
 * of inputs and expected results run through one loop. The centre of a square is the usual way to
 * get a location, so an error in that conversion would also show in the distance tests. Invalid
 * input is expected to give a marker value, such as 360 degrees, a bearing of -1 or a distance of
 * -1.
 */
#include "common/ErrorLog.h"
#include "reference/DXGridModule.h"
#include "reference/LatLonModule.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// Builds an angle from plain integers. The sign follows the code under test: -1 is north or west
// and 1 is south or east, so 51 degrees north has the sign -1.
LatLonDMS dms(int d, int m, int s, int sign) {
  return {std::int16_t(d), std::int16_t(m), std::int16_t(s), std::int16_t(sign)};
}

// Returns whatever the module leaves in the location. For a text that is no grid square that is
// the 360-degree marker, which callers have to expect.
LatLonLocation centre(const char* grid) {
  LatLonLocation l;
  DXGridModule::GetGridCenterLocation(QString::fromLatin1(grid), l);
  return l;
}

// Joins the four parts into one text, such as "5 30 0 -1", so that a single comparison covers the
// whole angle and a failure prints it in full.
std::string text(const LatLonDMS& a) {
  return std::to_string(a.Degrees) + " " + std::to_string(a.Minutes) + " " + std::to_string(a.Seconds) + " " +
         std::to_string(a.Sign);
}

TEST(GridSquares, WhatIsAGridSquare) {
  // Four, six or eight characters are accepted in either case. The first pair runs from A to R and
  // the third from A to X, so RR99xx99 is the highest square.
  for (const char* g : {"HJ55", "hj55", "HJ55kl", "HJ55KL", "HJ55kl12", "AA00aa", "RR99xx99"})
    EXPECT_TRUE(DXGridModule::IsGridSquare(QString::fromLatin1(g))) << g;
  // These fail by length, by a leading blank, or by one character out of its range: S is past the
  // last field letter and y past the last subsquare letter.
  for (const char* g : {"HJ", "HJ5", "HJ55k", "HJ55kla", " HJ55", "SJ55", "HJ5A", "HJ55ky", "HJ55kl1a", "", "HJ55kl123"})
    EXPECT_FALSE(DXGridModule::IsGridSquare(QString::fromLatin1(g))) << g;
  EXPECT_TRUE(DXGridModule::IsSecondaryGridChar(u"x"));
  // The letter s is valid in a subsquare but is the first one beyond the field letters.
  EXPECT_FALSE(DXGridModule::IsPrimaryGridChar(u"s"));
  EXPECT_FALSE(DXGridModule::IsDigit(u"12"));
}

TEST(GridSquares, CentresOfTwoFourSixAndEightCharacters) {
  // For HJ55 the longitude is 7 * 20 + 5 * 2 - 180 = -30, plus half of the 2-degree width, which
  // is 29 west. The latitude is 9 * 10 + 5 - 90 = 5, plus half a degree, which is 5 30 north. The
  // subsquare kl adds 10 * 5 + 2.5 minutes to -30 degrees, giving 29 7 30 west. The last two
  // digits of an eight-character square do not refine the centre.
  struct Case {
    const char* grid;
    LatLonDMS lat, lon;
  } cases[] = {
      {"HJ55", dms(5, 30, 0, -1), dms(29, 0, 0, -1)},      {"HJ55kl", dms(5, 28, 45, -1), dms(29, 7, 30, -1)},
      {"hj55KL34", dms(5, 28, 45, -1), dms(29, 7, 30, -1)}, {"AA00", dms(89, 30, 0, 1), dms(179, 0, 0, -1)},
      {"RR99xx", dms(89, 58, 45, -1), dms(179, 57, 30, 1)}, {"JJ00", dms(0, 30, 0, -1), dms(1, 0, 0, 1)},
      {"II99", dms(0, 30, 0, 1), dms(1, 0, 0, -1)},         {"IO91wm", dms(51, 31, 15, -1), dms(0, 7, 30, -1)},
  };
  for (const Case& c : cases) {
    const LatLonLocation l = centre(c.grid);
    EXPECT_EQ(text(l.Latitude), text(c.lat)) << c.grid;
    EXPECT_EQ(text(l.Longitude), text(c.lon)) << c.grid;
  }
  // Two characters name a field, which is no grid square: no centre.
  for (const char* g : {"JJ", "HJ5", ""}) {
    const LatLonLocation l = centre(g);
    EXPECT_EQ(l.Latitude.Degrees, 360) << g;
    EXPECT_EQ(l.Longitude.Degrees, 360) << g;
  }
}

TEST(GridSquares, SquareOfALocation) {
  // QF56od as an example: 151.208 + 180 = 331.208 gives Q (16 * 20), 5 (5 * 2) and o (1.208 * 12 =
  // 14.5). Zero may carry either sign. At 180 east the longitude wraps round to A, while 90 north
  // stays in the topmost row. Beyond those limits the result is a message with the sign, degrees,
  // minutes and seconds.
  struct Case {
    LatLonLocation location;
    const char* square;
  } cases[] = {
      {{dms(5, 28, 45, -1), dms(29, 7, 30, -1)}, "HJ55kl"},
      {{dms(0, 0, 0, -1), dms(0, 0, 0, -1)}, "JJ00aa"},
      {{dms(0, 0, 0, 1), dms(0, 0, 0, 1)}, "JJ00aa"},
      {{dms(51, 31, 15, -1), dms(0, 7, 30, -1)}, "IO91wm"},
      {{dms(33, 51, 15, 1), dms(151, 12, 30, 1)}, "QF56od"},
      {{dms(90, 0, 0, -1), dms(180, 0, 0, 1)}, "AR09ax"},
      {{dms(0, 0, 0, -1), dms(181, 0, 0, 1)}, "undefined, Location.longitude = 1, 181, 0, 0"},
      {{dms(91, 0, 0, -1), dms(0, 0, 0, 1)}, "undefined, Location.Latitude = -1, 91, 0, 0"},
      {{dms(0, 0, 0, -1), dms(181, 0, 0, -1)}, "undefined, Location.longitude = -1, 181, 0, 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DXGridModule::GetGridSquare(c.location), QLatin1String(c.square));
  // A centre turns back into its square; a 4-character square into its middle subsquare.
  for (const char* g : {"HJ55kl", "AA00aa", "RR99xx", "FN20xr", "PM95vq", "GG66rd"})
    EXPECT_EQ(DXGridModule::GetGridSquare(centre(g)), QLatin1String(g));
  // The centre of HJ55 lies on a subsquare border: 60 minutes / 5 and 30 minutes / 2.5 both give
  // index 12, which is m.
  EXPECT_EQ(DXGridModule::GetGridSquare(centre("HJ55")), QStringLiteral("HJ55mm"));
}

TEST(GridSquares, LatSecondsNeverGivesZeroOrSixtyForAFraction) {
  // Halves go to the even neighbour, as 2.5 and 3.5 show, except next to 0, 30 and 60. There a
  // fraction is kept off the round value: 0.2 gives 1, 29.5 gives 29 and 30.4 gives 31. An exact
  // 30 stays 30, and 60 is held at 59 so that the seconds stay in range.
  struct Case {
    double in;
    int out;
  } cases[] = {{0.2, 1}, {0, 0}, {2.5, 2}, {3.5, 4}, {29.5, 29}, {30, 30}, {30.4, 31}, {30.5, 31}, {59.2, 59}, {60, 59}};
  for (const Case& c : cases) EXPECT_EQ(DXGridModule::LatSeconds(c.in), c.out) << c.in;
  // 12 * 60 + 21 + 30 / 60 = 741.5; the sign of the angle is not applied.
  EXPECT_FLOAT_EQ(DXGridModule::AngleMinutes(dms(12, 21, 30, -1)), 741.5f);
}

// Great-circle figures for the square centres (spherical earth of radius 6371 km):
// London-New York, Berlin-Tokyo, Hartford-Sydney, Munich-Honolulu, Helsinki-Wellington.
TEST(GreatCircle, BearingAndDistanceBetweenSquares) {
  // The long path runs the opposite way round the same circle: its bearing differs by 180 degrees,
  // and the two distances add up to the circumference of about 40030 km. For the first pair 5571.1
  // + 34459.0 = 40030.1.
  struct Case {
    const char* from;
    const char* to;
    float azimuth, km, longAzimuth, longKm;
  } cases[] = {
      {"IO91wm", "FN20xr", 288.36f, 5571.1f, 108.36f, 34459.0f},
      {"JO62qm", "PM95vq", 41.54f, 8922.1f, 221.54f, 31108.1f},
      {"FN31pr", "QF56od", 268.25f, 16102.2f, 88.25f, 23928.0f},
      {"JN58td", "BL11bh", 349.60f, 12221.0f, 169.60f, 27809.2f},
      {"KP20le", "RE78ir", 58.13f, 17070.9f, 238.13f, 22959.2f},
      {"IO91", "FN20", 288.20f, 5593.3f, 108.20f, 34436.8f},
  };
  for (const Case& c : cases) {
    // The path letter is accepted in either case, so the calls mix upper and lower case on
    // purpose.
    const LatLonVector s = LatLonModule::ComputePositionVector(centre(c.from), centre(c.to), QStringLiteral("S"), false);
    const LatLonVector l = LatLonModule::ComputePositionVector(centre(c.from), centre(c.to), QStringLiteral("l"), false);
    const LatLonVector miles = LatLonModule::ComputePositionVector(centre(c.from), centre(c.to), QStringLiteral("s"), true);
    EXPECT_NEAR(s.Azimuth, c.azimuth, 0.05) << c.from << "-" << c.to;
    EXPECT_NEAR(s.Distance, c.km, 2.0) << c.from << "-" << c.to;
    EXPECT_NEAR(l.Azimuth, c.longAzimuth, 0.05) << c.from << "-" << c.to;
    EXPECT_NEAR(l.Distance, c.longKm, 2.0) << c.from << "-" << c.to;
    EXPECT_NEAR(miles.Distance, c.km * 0.621371f, 1.5) << c.from << "-" << c.to;
  }
}

TEST(GreatCircle, AxesPolesAndDegenerateCases) {
  const LatLonLocation origin{dms(0, 0, 0, -1), dms(0, 0, 0, 1)};
  // A quarter of the circle is 10007.5 km, and its long path is the other three quarters, 30022.6
  // km. A target equal to the origin gives 0 on the long path too, not a full circle. At the
  // opposite point both paths are half the circle and the bearing is 0. An unknown or empty path
  // letter gives the bearing -1 and the distance 0.
  struct Case {
    LatLonLocation to;
    const char* path;
    bool miles;
    float azimuth, distance;
  } cases[] = {
      {{dms(0, 0, 0, -1), dms(90, 0, 0, 1)}, "S", false, 90, 10007.5f},
      {{dms(0, 0, 0, -1), dms(90, 0, 0, 1)}, "S", true, 90, 6218.4f},
      {{dms(0, 0, 0, -1), dms(90, 0, 0, 1)}, "L", false, 270, 30022.6f},
      {{dms(0, 0, 0, -1), dms(90, 0, 0, -1)}, "S", false, 270, 10007.5f},
      {{dms(45, 0, 0, -1), dms(0, 0, 0, 1)}, "S", false, 0, 5003.8f},
      {{dms(45, 0, 0, -1), dms(0, 0, 0, 1)}, "L", false, 180, 35026.4f},
      {origin, "L", true, 0, 0},
      {{dms(0, 0, 0, 1), dms(180, 0, 0, 1)}, "L", false, 0, 20015.09f},
      {{dms(0, 0, 0, 1), dms(180, 0, 0, 1)}, "S", true, 0, 12436.79f},
      {{dms(0, 0, 0, 1), dms(90, 0, 0, 1)}, "X", false, -1, 0},
      {{dms(0, 0, 0, 1), dms(90, 0, 0, 1)}, "", false, -1, 0},
  };
  for (const Case& c : cases) {
    const LatLonVector v = LatLonModule::ComputePositionVector(origin, c.to, QLatin1String(c.path), c.miles);
    EXPECT_NEAR(v.Azimuth, c.azimuth, 0.05) << text(c.to.Latitude) << " / " << text(c.to.Longitude) << " " << c.path;
    EXPECT_NEAR(v.Distance, c.distance, 0.1) << text(c.to.Latitude) << " / " << text(c.to.Longitude) << " " << c.path;
  }
}

TEST(GreatCircle, GridDistance) {
  TempHome home;
  Common::SetDebug(true);
  // The squares differ only in case, so they count as the same square.
  EXPECT_EQ(DXGridModule::ComputeGridDX(QStringLiteral("HJ55"), QStringLiteral("hj55"), true), 0);
  EXPECT_EQ(DXGridModule::ComputeGridDX(QStringLiteral(" "), QStringLiteral("HJ55"), true), -1);
  EXPECT_EQ(DXGridModule::ComputeGridDX(QStringLiteral("HJ55"), QStringLiteral("XX99"), true), -1);
  // The result is a whole number, so the 5571.1 km of the table above becomes 5571.
  EXPECT_EQ(DXGridModule::ComputeGridDX(QStringLiteral("IO91wm"), QStringLiteral("FN20xr"), false), 5571);
  const int miles = DXGridModule::ComputeGridDX(QStringLiteral("HJ55"), QStringLiteral("JJ00"), true);
  const int km = DXGridModule::ComputeGridDX(QStringLiteral("HJ55"), QStringLiteral("JJ00"), false);
  Common::SetDebug(false);
  EXPECT_GT(miles, 0);
  EXPECT_GT(km, miles);
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("SpotDatabase.ComputeGridDX: invalid grid square: XX99")));
  // Two calls had an unusable square but only XX99 is logged; a blank square gives -1 silently.
  EXPECT_EQ(log.count(QStringLiteral("invalid grid square")), 1);
}

TEST(LatLonText, WrittenAndReadBack) {
  const LatLonLocation l{dms(12, 21, 30, -1), dms(45, 2, 15, 1)};
  EXPECT_EQ(LatLonModule::LatitudeString(l), QStringLiteral("12 21' 30\" N"));
  EXPECT_EQ(LatLonModule::LongitudeString(l), QStringLiteral("45 2' 15\" E"));
  // A sign of 0 is written like a positive one, so it reads back as 1 and not as 0.
  for (int sign : {-1, 0, 1}) {
    const LatLonLocation m{dms(7, 5, 59, sign), dms(179, 59, 0, sign)};
    const LatLonDMS lat = LatLonModule::ParseLatLonString(LatLonModule::LatitudeString(m));
    const LatLonDMS lon = LatLonModule::ParseLatLonString(LatLonModule::LongitudeString(m));
    EXPECT_EQ(text(lat), text(dms(7, 5, 59, sign == -1 ? -1 : 1)));
    EXPECT_EQ(text(lon), text(dms(179, 59, 0, sign == -1 ? -1 : 1)));
  }
}

TEST(LatLonText, Parsing) {
  const LatLonDMS invalid = LatLonModule::kInvalidAngle;
  // Two forms are read. In the first the letter comes last, minutes may be left out but not when
  // seconds are given, and a fraction of a second is dropped. In the second the letter comes first
  // and the positions are fixed: degrees in characters 2 to 4, minutes from character 6. "N12
  // 21.500" therefore reads as 12 degrees and 1.5 minutes, which is 12 1 30, and a leading blank
  // makes the text invalid.
  struct Case {
    const char* in;
    LatLonDMS out;
  } cases[] = {
      {"12N", dms(12, 0, 0, -1)},          {"30' S", dms(0, 30, 0, 1)},       {"12 21' E", dms(12, 21, 0, 1)},
      {"12 W", dms(12, 0, 0, -1)},         {" 5 6' 7\" s ", dms(5, 6, 7, 1)}, {"12 21' 29.6\" N", dms(12, 21, 29, -1)},
      {"N012 21.500", dms(12, 21, 30, -1)}, {"E045 02.250", dms(45, 2, 15, 1)}, {"W029 30.000", dms(29, 30, 0, -1)},
      {"N012 31.000", dms(12, 31, 0, -1)}, {"n012 21.500", dms(12, 21, 30, -1)}, {"N12 21.500", dms(12, 1, 30, -1)},
      {" N012 21.500", invalid},           {"12 N 5 E", invalid},             {"12 30", invalid},
      {"12 30\" N", invalid},              {"N", invalid},                    {"x N", invalid},
      {"12 x' N", invalid},                {"", invalid},                     {"S360 00.000", invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(text(LatLonModule::ParseLatLonString(QLatin1String(c.in))), text(c.out)) << c.in;

  // Values just below a full degree must not carry over: 12.99999 stays at 12 59 59. Zero takes
  // the positive sign, and 360 is already out of range.
  struct Decimal {
    double in;
    LatLonDMS out;
  } decimals[] = {{-29.5, dms(29, 30, 0, -1)}, {12.99999, dms(12, 59, 59, 1)}, {359.9, dms(359, 53, 59, 1)},
                  {360, invalid},              {0, dms(0, 0, 0, 1)}};
  for (const Decimal& d : decimals) EXPECT_EQ(text(LatLonModule::DegreesToDMS(d.in)), text(d.out)) << d.in;
}

TEST(LatLonText, VectorFromTheOperatorsTexts) {
  TempHome home;
  Common::SetDebug(true);
  const LatLonLocation dx = centre("FN20xr");
  // The two texts are the centre of IO91wm, so the result must equal the first row of the
  // square-to-square table.
  const LatLonVector v = LatLonModule::ComputeVector(QStringLiteral("51 31' 15\" N"), QStringLiteral("0 7' 30\" W"), dx,
                                                     QStringLiteral("S"), false);
  const LatLonVector bad =
      LatLonModule::ComputeVector(QStringLiteral("north"), QStringLiteral("0 7' 30\" W"), dx, QStringLiteral("S"), false);
  Common::SetDebug(false);
  EXPECT_NEAR(v.Azimuth, 288.36, 0.05);
  EXPECT_NEAR(v.Distance, 5571.1, 2.0);
  EXPECT_EQ(bad.Azimuth, -1);
  EXPECT_EQ(bad.Distance, 0);
  // Two vectors were requested, but the one with the unreadable latitude ends without the
  // completion line.
  EXPECT_EQ(home.readLog().count(QStringLiteral("LatLonModule.ComputeVector complete")), 1);
}

}  // namespace
