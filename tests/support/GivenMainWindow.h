#pragma once

#include "common/MainWindowView.h"

namespace testing_support {

// Gives a test's fake main window for the scope this lives in, as the
// composition root gives the real one, and takes it back at the end.
class GivenMainWindow {
 public:
  explicit GivenMainWindow(MainWindowView& window) { Common::SetMainWindow(&window); }
  ~GivenMainWindow() { Common::SetMainWindow(nullptr); }
  GivenMainWindow(const GivenMainWindow&) = delete;
  GivenMainWindow& operator=(const GivenMainWindow&) = delete;
};

}  // namespace testing_support
