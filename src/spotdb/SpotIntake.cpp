/*
 * Keeps the spot intake object given to SetSpotIntake and hands it to callers of Intake.
 */
#include "spotdb/SpotIntake.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<SpotIntake> seam("SpotDatabaseModule::SetSpotIntake");
}  // namespace

SpotIntake& Intake() { return seam(); }
void SetSpotIntake(SpotIntake* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
