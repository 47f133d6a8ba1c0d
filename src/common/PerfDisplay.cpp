/*
 * Keeps the one seam through which the performance lines are given and asked.
 */
#include "common/PerfDisplay.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<PerfDisplay> seam("Common::SetPerfDisplay");
}  // namespace

PerfDisplay& Perf() { return seam(); }
void SetPerfDisplay(PerfDisplay* given) { seam.set(given); }

}  // namespace Common
