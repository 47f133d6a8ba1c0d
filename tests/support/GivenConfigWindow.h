#pragma once

#include "common/ConfigWindowView.h"

namespace testing_support {

// Gives a test's fake configuration window for the scope this lives in, as
// the composition root gives the real one, and takes it back at the end.
class GivenConfigWindow {
 public:
  explicit GivenConfigWindow(ConfigWindowView& window) { Common::SetConfigWindow(&window); }
  ~GivenConfigWindow() { Common::SetConfigWindow(nullptr); }
  GivenConfigWindow(const GivenConfigWindow&) = delete;
  GivenConfigWindow& operator=(const GivenConfigWindow&) = delete;
};

}  // namespace testing_support
