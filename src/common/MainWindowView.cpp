/*
 * Keeps the main window set at start-up where every subsystem can reach it.
 */
#include "common/MainWindowView.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<MainWindowView> seam("Common::SetMainWindow");
}  // namespace

MainWindowView& MainWindow() { return seam(); }
void SetMainWindow(MainWindowView* window) { seam.set(window); }

}  // namespace Common
