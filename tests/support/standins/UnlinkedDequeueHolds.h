#pragma once

#include "intake/DequeueHolds.h"

// Until the program gives them: nothing holds the dequeue back.
class UnlinkedDequeueHolds : public DequeueHolds {
 public:
  bool generatingSpotDisplay() const override { return false; }
  bool bandSpreadBandChangeInProgress() const override { return false; }
  bool suppressSpotProcessing() const override { return false; }
  bool propagationScrolling() const override { return false; }
};
