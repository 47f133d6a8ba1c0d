#pragma once

struct AwardTrackingView;

// The window that shows an entry's award tracking, given by the windows
// library through SpotDatabaseUI::SetAwardTrackingWindow. Until then
// UnlinkedAwardTrackingWindow logs that there is none to show it in.
class AwardTrackingWindow {
 public:
  virtual ~AwardTrackingWindow() = default;
  virtual void show(const AwardTrackingView& view) = 0;
};

class UnlinkedAwardTrackingWindow : public AwardTrackingWindow {
 public:
  void show(const AwardTrackingView& view) override;
};

namespace SpotDatabaseUI {

AwardTrackingWindow& AwardTracking();
void SetAwardTrackingWindow(AwardTrackingWindow* window);

}  // namespace SpotDatabaseUI
