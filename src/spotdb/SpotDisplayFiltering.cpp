/*
 * Keeps the display filtering object given to SetDisplayFiltering and hands it to callers of
 * DisplayFiltering through its interface.
 */
#include "spotdb/SpotDisplayFiltering.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<SpotDisplayFiltering> seam("SpotDatabaseModule::SetDisplayFiltering");
}  // namespace

SpotDisplayFiltering& DisplayFiltering() { return seam(); }
void SetDisplayFiltering(SpotDisplayFiltering* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
