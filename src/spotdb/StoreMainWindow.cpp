/*
 * Keeps the main window object given to SetStoreMainWindow and hands it to callers of StoreWindow
 * through its interface.
 */
#include "spotdb/StoreMainWindow.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<StoreMainWindow> seam("SpotDatabaseModule::SetStoreMainWindow");
}  // namespace

StoreMainWindow& StoreWindow() { return seam(); }
void SetStoreMainWindow(StoreMainWindow* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
