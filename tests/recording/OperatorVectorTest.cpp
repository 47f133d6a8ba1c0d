#include "recording/RecordingNeighbours.h"
#include "recording/SpotRecording.h"

#include <gtest/gtest.h>

namespace {

struct At : OperatorPosition {
  std::optional<std::pair<double, double>> location() const override { return where; }
  bool distanceInMiles() const override { return true; }
  std::pair<double, double> where;
};

// The bearing and distance from the operator's location, given north and east positive.
TEST(OperatorVector, TheOperatorsLocationIsTakenWithTheRightHemispheres) {
  struct Case {
    double lat, lon;
    const char* grid;
  } cases[] = {
      {38.9, -77.0, "FM18lv"},   // Washington, west of Greenwich
      {48.1, 11.6, "JN58td"},    // Munich, east
      {-33.9, 151.2, "QF56od"},  // Sydney, south and east
  };
  At at;
  SpotRecording::SetOperatorPosition(&at);
  for (const Case& c : cases) {
    at.where = {c.lat, c.lon};
    const SpotDatabaseModule::DXVector v = SpotDatabaseModule::ComputeDXVector(QString::fromLatin1(c.grid));
    EXPECT_GE(v.distance, 0) << c.grid;
    EXPECT_LT(v.distance, 20) << c.grid;
  }
  SpotRecording::SetOperatorPosition(nullptr);
}

}  // namespace
