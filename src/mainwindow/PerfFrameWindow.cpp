/*
 * Holds the registered window in a seam that SetPerfFrameWindow fills and PerfFrame reads.
 */
#include "mainwindow/PerfFrameWindow.h"

#include "common/Seam.h"

namespace SpotDatabaseUI {

namespace {
Seam<PerfFrameWindow> seam("SpotDatabaseUI::SetPerfFrameWindow");
}  // namespace

PerfFrameWindow& PerfFrame() { return seam(); }
void SetPerfFrameWindow(PerfFrameWindow* given) { seam.set(given); }

}  // namespace SpotDatabaseUI
