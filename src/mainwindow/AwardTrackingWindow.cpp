#include "mainwindow/AwardTrackingWindow.h"

#include "common/ErrorLog.h"
#include "mainwindow/AwardTracking.h"

void UnlinkedAwardTrackingWindow::show(const AwardTrackingView& view) {
  Common::DebugLog(QStringLiteral("award tracking: no window to show \"") + view.windowCaption + QLatin1Char('"'));
}

namespace SpotDatabaseUI {

namespace {

AwardTrackingWindow*& given() {
  static AwardTrackingWindow* window = nullptr;
  return window;
}

}  // namespace

AwardTrackingWindow& AwardTracking() {
  static UnlinkedAwardTrackingWindow unlinked;
  return given() ? *given() : unlinked;
}

void SetAwardTrackingWindow(AwardTrackingWindow* window) { given() = window; }

}  // namespace SpotDatabaseUI
