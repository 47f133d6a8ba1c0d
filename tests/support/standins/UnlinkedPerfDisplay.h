#pragma once

#include "common/PerfDisplay.h"

// Until a main window is given, the performance lines are off.
class UnlinkedPerfDisplay : public PerfDisplay {
 public:
  bool perfDisplayEnabled() const override { return false; }
  void showPerfLine(int, const QString&) override {}
};
