#pragma once

#include <cstdint>

// The spot dequeue as the subsystems built before intake see it: paused and
// resumed under a pause id while they change what it records into, and
// whether a pass is running now. Intake implements it; the composition root
// gives it with Common::SetSpotDequeue.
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

namespace Common {

// The dequeue given (common/Seam.h).
SpotDequeueControl& SpotDequeue();
void SetSpotDequeue(SpotDequeueControl* dequeue);

}  // namespace Common
