#include "intake/IntakeWiring.h"

#include "common/SpotDequeueControl.h"
#include "intake/SpotQueue.h"
#include "spotdb/SpotDatabaseHooks.h"
#include "spotdb/SpotDatabaseStore.h"

namespace IntakeWiring {

namespace {

// The hook with the store's own default kept, then ours.
void chain(std::function<void()>& hook, std::function<void()> ours) {
  hook = [before = hook, ours = std::move(ours)] {
    if (before) before();
    ours();
  };
}

// The queue's dequeue as the store and the reference data pause it.
class IntakeDequeue : public SpotDequeueControl {
 public:
  void setSpotDequeueEnabled(bool enabled, std::int16_t pauseId) override {
    SpotDatabaseModule::SetSpotDequeueEnabled(enabled, pauseId);
  }
  bool spotDequeueEnabled() const override { return SpotDatabaseModule::GetSpotDequeueEnabled(); }
  bool spotDequeueInProgress() const override { return SpotDatabaseModule::GetSpotDequeueInProgress(); }
};

}  // namespace

void ConnectSpotDatabase() {
  static IntakeDequeue dequeue;
  Common::SetSpotDequeue(&dequeue);
  SpotDatabaseHooks::Services& services = SpotDatabaseHooks::Svc();
  services.initializeSpotQueue = &SpotDatabaseModule::InitializeSpotQueue;
  services.initializeSNRPredictionQueue = &SpotDatabaseModule::InitializeSNRPredictionQueue;
  services.initializeAnnounceQueue = &SpotDatabaseModule::InitializeAnnounceQueue;
  services.updateSpotRate = &SpotDatabaseModule::UpdateSpotRate;
  chain(services.resetWaitingFlags, &SpotDatabaseModule::InitializeIntake);
}

}  // namespace IntakeWiring
