#pragma once

// The main window as the colour key asks it: the frame of the performance
// lines shown or hidden; the window's layout places it.
class PerfFrameWindow {
 public:
  virtual ~PerfFrameWindow() = default;
  virtual void setPerfFrameVisible(bool visible) = 0;
};

namespace SpotDatabaseUI {

PerfFrameWindow& PerfFrame();
void SetPerfFrameWindow(PerfFrameWindow* window);

}  // namespace SpotDatabaseUI
