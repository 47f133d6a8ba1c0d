#include "sources/IRCRobots.h"

#include <gtest/gtest.h>

namespace {

struct RobotCase {
  const char* robots;
  const char* prefix;
  bool robot;
};

TEST(IRCRobots, TheOperatorsNicksAndPinsDecideWhoseLinesAreSpots) {
  const RobotCase cases[] = {
      {"", "DXS!dxs@robot.example", true},  // the default set
      {"", "dxsp12!x@y", true},
      {"", "DXSPAM!x@y", true},  // the default prefix takes it: what an unpinned robot allows
      {"", "alpha!a@b", false},
      {"DXS, DDX", "ddx!u@h", true},
      {"DXS DDX", "DXC!u@h", false},
      {"DX*", "DXanything!u@h", true},
      {"*", "anyone!u@h", false},  // a lone star is no prefix
      {"DXS!*@robot.example", "DXS!~dxs@robot.example", true},
      {"DXS!*@robot.example", "DXS!~dxs@Robot.Example", true},
      {"DXS!*@robot.example", "DXS!~dxs@evil.example", false},
      {"DXS!*@robot.example", "DXS!~dxs@robot.example.evil", false},
      {"DXS!*@robot.example", "DXS", false},  // a server's prefix, no user
      {"DXS", "DXS", false},
      {"DXS!dxs@*.example", "DXS!dxs@a.example", true},
      {"DXS!dxs@*.example", "DXS!other@a.example", false},
      {"DXS!*@robot.example DDX", "DDX!x@anywhere", true},
      {"DXS", "!u@h", false},
  };
  for (const RobotCase& c : cases)
    EXPECT_EQ(IRCRobots::IsRobot(QLatin1String(c.prefix), QLatin1String(c.robots)), c.robot) << c.robots << " / " << c.prefix;
}

}  // namespace
