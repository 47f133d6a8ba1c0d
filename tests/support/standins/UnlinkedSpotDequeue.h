/*
 * Keeps the dequeue switch, on from the start, ignores the setter's second argument, and reports
 * no dequeue in progress.
 */
#pragma once

#include "common/SpotDequeueControl.h"

class UnlinkedSpotDequeue : public SpotDequeueControl {
 public:
  void setSpotDequeueEnabled(bool enabled, std::int16_t) override { enabled_ = enabled; }
  bool spotDequeueEnabled() const override { return enabled_; }
  bool spotDequeueInProgress() const override { return false; }

 private:
  bool enabled_ = true;
};
