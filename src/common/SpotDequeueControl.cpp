/*
 * Holds the SpotDequeueControl given to SetSpotDequeue, for SpotDequeue to hand out by reference.
 */
#include "common/SpotDequeueControl.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<SpotDequeueControl> seam("Common::SetSpotDequeue");
}  // namespace

SpotDequeueControl& SpotDequeue() { return seam(); }
void SetSpotDequeue(SpotDequeueControl* given) { seam.set(given); }

}  // namespace Common
