/*
 * Adapts intake's free functions to two interfaces through which other code drives it.
 * ConnectSpotDatabase registers one object of each adapter: one forwards pausing and state queries
 * of the dequeue, the other forwards the start-up resets. Neither adapter keeps state of its own.
 */
#include "intake/IntakeWiring.h"

#include "common/SpotDequeueControl.h"
#include "intake/SpotQueue.h"
#include "spotdb/SpotIntake.h"
#include "spotdb/SpotDatabaseStore.h"

namespace IntakeWiring {

namespace {

// The queue's dequeue as the store and the reference data pause it.
class IntakeDequeue : public SpotDequeueControl {
 public:
  void setSpotDequeueEnabled(bool enabled, std::int16_t pauseId) override {
    SpotDatabaseModule::SetSpotDequeueEnabled(enabled, pauseId);
  }
  bool spotDequeueEnabled() const override { return SpotDatabaseModule::GetSpotDequeueEnabled(); }
  bool spotDequeueInProgress() const override { return SpotDatabaseModule::GetSpotDequeueInProgress(); }
};

// The queues, flags and rate the store's start-up begins afresh.
class QueuedSpotIntake : public SpotIntake {
 public:
  void initializeSpotQueue() override { SpotDatabaseModule::InitializeSpotQueue(); }
  void initializeSNRPredictionQueue() override { SpotDatabaseModule::InitializeSNRPredictionQueue(); }
  void initializeAnnounceQueue() override { SpotDatabaseModule::InitializeAnnounceQueue(); }
  void resetWaitingFlags() override { SpotDatabaseModule::InitializeIntake(); }
  void updateSpotRate() override { SpotDatabaseModule::UpdateSpotRate(); }
};

}  // namespace

void ConnectSpotDatabase() {
  // Function-local statics outlive this call, so the registered pointers stay valid; a second call
  // registers the same objects again.
  static IntakeDequeue dequeue;
  Common::SetSpotDequeue(&dequeue);
  static QueuedSpotIntake intake;
  SpotDatabaseModule::SetSpotIntake(&intake);
}

}  // namespace IntakeWiring
