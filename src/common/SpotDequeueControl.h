#pragma once

#include <cstdint>

// The spot dequeue as the subsystems built before intake see it: paused and
// resumed under a pause id while they change what it records into, and
// whether a pass is running now. Intake implements it; the composition root
// gives it with Common::SetSpotDequeue. Until then UnlinkedSpotDequeue keeps
// the flag it is given and never runs a pass.
class SpotDequeueControl {
 public:
  // Why the dequeue is paused or resumed.
  enum PauseId : std::int16_t {
    kPauseGridMouseDown = 2,
    kPauseBadSourceDeletion = 3,
    kPauseOverrideUpdate = 4,
    kPausePrune = 5,
    kPauseCompact = 6,
    kPauseClear = 7,
    kResumeGridDoubleClick = 8,
    kResumeGridClick = 9,
    kResumeWatchdog = 10,
    kResumeRowChange = 11,
    kResumeRowChangeLookup = 12,
    kResumeDoubleClickTimer = 13,
    kPauseGridMenu = 14,
  };

  virtual ~SpotDequeueControl() = default;
  virtual void setSpotDequeueEnabled(bool enabled, std::int16_t pauseId) = 0;
  virtual bool spotDequeueEnabled() const = 0;
  virtual bool spotDequeueInProgress() const = 0;
};

class UnlinkedSpotDequeue : public SpotDequeueControl {
 public:
  void setSpotDequeueEnabled(bool enabled, std::int16_t) override { enabled_ = enabled; }
  bool spotDequeueEnabled() const override { return enabled_; }
  bool spotDequeueInProgress() const override { return false; }

 private:
  bool enabled_ = true;
};

namespace Common {

// The dequeue in force: the one given, else a fresh UnlinkedSpotDequeue (made
// again each time nullptr is given, so a test starts clean).
SpotDequeueControl& SpotDequeue();
void SetSpotDequeue(SpotDequeueControl* dequeue);

}  // namespace Common
