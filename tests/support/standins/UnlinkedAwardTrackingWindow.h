#pragma once

#include "mainwindow/AwardTrackingWindow.h"
#include "common/ErrorLog.h"
#include "mainwindow/AwardTracking.h"

// Logs that there is no window to show the award tracking in.
class UnlinkedAwardTrackingWindow : public AwardTrackingWindow {
 public:
  void show(const AwardTrackingView& view) override;
};

inline void UnlinkedAwardTrackingWindow::show(const AwardTrackingView& view) {
  Common::DebugLog(QStringLiteral("award tracking: no window to show \"") + view.windowCaption + QLatin1Char('"'));
}
