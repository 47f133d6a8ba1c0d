#pragma once

#include "ProgramRun.h"

#include "common/UTC.h"

// The program on a clock set by hand: 09:03:30 on 2025-06-15 until a test
// moves it; tick() moves it and runs the program's clock timer once.
class ClockedProgramFixture : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    at(9, 3, 30);
  }
  void TearDown() override {
    stop();
    UTC::SetClock({});
    ProgramRun::TearDown();
  }

  static void at(int hour, int minute, int second) {
    UTC::SetClock([=] { return UTC::ClockReading{2025, 6, 15, hour, minute, second, 0}; });
  }
  void tick(int hour, int minute, int second) {
    at(hour, minute, second);
    program_->ClockTimer_Timer();
  }
};
