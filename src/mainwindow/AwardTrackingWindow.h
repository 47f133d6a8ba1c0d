#pragma once

struct AwardTrackingView;

// The window that shows an entry's award tracking, given by the windows
// library through SpotDatabaseUI::SetAwardTrackingWindow.
class AwardTrackingWindow {
 public:
  virtual ~AwardTrackingWindow() = default;
  virtual void show(const AwardTrackingView& view) = 0;
};

namespace SpotDatabaseUI {

AwardTrackingWindow& AwardTracking();
void SetAwardTrackingWindow(AwardTrackingWindow* window);

}  // namespace SpotDatabaseUI
