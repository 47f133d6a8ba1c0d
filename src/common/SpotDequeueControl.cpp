#include "common/SpotDequeueControl.h"

namespace Common {

namespace {

UnlinkedSpotDequeue g_unlinked;
SpotDequeueControl* g_given = nullptr;

}  // namespace

SpotDequeueControl& SpotDequeue() { return g_given ? *g_given : g_unlinked; }

void SetSpotDequeue(SpotDequeueControl* dequeue) {
  g_given = dequeue;
  if (!dequeue) g_unlinked = UnlinkedSpotDequeue();
}

}  // namespace Common
