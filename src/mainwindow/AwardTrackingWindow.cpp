/*
 * Keeps the award tracking window behind a seam, so callers reach it without knowing its concrete
 * class.
 */
#include "mainwindow/AwardTrackingWindow.h"

#include "common/Seam.h"

namespace SpotDatabaseUI {

namespace {
Seam<AwardTrackingWindow> seam("SpotDatabaseUI::SetAwardTrackingWindow");
}  // namespace

AwardTrackingWindow& AwardTracking() { return seam(); }
void SetAwardTrackingWindow(AwardTrackingWindow* given) { seam.set(given); }

}  // namespace SpotDatabaseUI
