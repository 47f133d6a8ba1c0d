#include "common/ErrorLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(ErrorLog, NothingLoggedLeavesNoFile) {
  testing_support::TempHome home;
  Common::Terminate();
  EXPECT_TRUE(home.readLog().isEmpty());
}
