/*
 * Keeps the page generator object given to SetSpotPageGenerator and lets callers of SpotPages ask
 * it about its progress.
 */
#include "spotdb/SpotPageGenerator.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<SpotPageGenerator> seam("SpotDatabaseModule::SetSpotPageGenerator");
}  // namespace

SpotPageGenerator& SpotPages() { return seam(); }
void SetSpotPageGenerator(SpotPageGenerator* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
