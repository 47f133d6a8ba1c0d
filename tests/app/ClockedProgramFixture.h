#pragma once

#include "HarnwickFixture.h"

#include "app/HarnwickProgram.h"
#include "common/UTC.h"

#include <memory>

// The program on a clock set by hand: 09:03:30 on 2025-06-15 until a test
// moves it; tick() moves it and runs the program's clock timer once.
class ClockedProgramFixture : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    at(9, 3, 30);
  }
  void TearDown() override {
    if (program_) program_->Terminate();
    program_.reset();
    UTC::SetClock({});
    HarnwickFixture::TearDown();
  }

  static void at(int hour, int minute, int second) {
    UTC::SetClock([=] { return UTC::ClockReading{2025, 6, 15, hour, minute, second, 0}; });
  }
  void start() {
    program_ = std::make_unique<HarnwickProgram>();
    ASSERT_EQ(program_->Start(false), HarnwickProgram::StartResult::Started);
  }
  void tick(int hour, int minute, int second) {
    at(hour, minute, second);
    program_->ClockTimer_Timer();
  }

  std::unique_ptr<HarnwickProgram> program_;
};
