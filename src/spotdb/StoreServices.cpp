/*
 * Keeps the spot services object given to SetStoreServices and hands it to callers of Services.
 */
#include "spotdb/StoreServices.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<StoreServices> seam("SpotDatabaseModule::SetStoreServices");
}  // namespace

StoreServices& Services() { return seam(); }
void SetStoreServices(StoreServices* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
