/*
 * Keeps the one seam through which the setter gives the progress recomputation and the getter
 * hands it to its users.
 */
#include "spotdb/ProgressRecomputer.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<ProgressRecomputer> seam("SpotDatabaseModule::SetProgressRecomputer");
}  // namespace

ProgressRecomputer& Recomputer() { return seam(); }
void SetProgressRecomputer(ProgressRecomputer* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
