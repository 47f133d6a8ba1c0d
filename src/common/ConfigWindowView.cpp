/*
 * Keeps the program's one slot for the configuration window, filled by one function and read
 * through the other.
 */
#include "common/ConfigWindowView.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<ConfigWindowView> seam("Common::SetConfigWindow");
}  // namespace

ConfigWindowView& ConfigWindow() { return seam(); }
void SetConfigWindow(ConfigWindowView* given) { seam.set(given); }

}  // namespace Common
