#include "mainwindow/SourceLamps.h"

#include <gtest/gtest.h>

using namespace SourceLamps;

// Only a yellow lamp of a spot source 0..5 is a connection in progress; the
// bridge's yellow (linked, no decoder) is not, nor a green or custom connected colour.
TEST(SourceLamps, AYellowSourceLampIsAConnectionInProgressButTheBridgesIsNot) {
  using Lamps = std::array<std::uint32_t, kLamps>;
  constexpr std::uint32_t kLightBlue = 0xFF8080;
  const struct {
    const char* name;
    Lamps lamps;
    bool connecting;
  } cases[] = {
      {"all black at start", {}, false},
      {"all red", {kRed, kRed, kRed, kRed, kRed, kRed, kRed}, false},
      {"bridge yellow, the others red", {kRed, kRed, kRed, kRed, kRed, kRed, kYellow}, false},
      {"packet yellow", {kRed, kRed, kRed, kRed, kYellow, kRed, kRed}, true},
      {"IRC yellow", {kGreen, kGreen, kGreen, kGreen, kGreen, kYellow, kGreen}, true},
      {"cluster 3 yellow", {kBlack, kBlack, kBlack, kYellow, kBlack, kBlack, kBlack}, true},
      {"connected in light blue", {kLightBlue, kLightBlue, kGreen, kGreen, kGreen, kGreen, kYellow}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ConnectionInProgress(c.lamps), c.connecting) << c.name;
}
