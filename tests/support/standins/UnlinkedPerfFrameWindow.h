#pragma once

#include "mainwindow/PerfFrameWindow.h"

// Until a main window is given, the performance frame is shown nowhere.
class UnlinkedPerfFrameWindow : public PerfFrameWindow {
 public:
  void setPerfFrameVisible(bool) override {}
};
