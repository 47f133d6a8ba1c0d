#include "intake/IntakeWiring.h"

#include "common/ErrorNumbers.h"
#include "intake/IntakeHooks.h"
#include "intake/SpotQueue.h"
#include "platform/Recordset.h"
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

}  // namespace

void ConnectSpotDatabase() {
  IntakeHooks::SpotStore store = IntakeHooks::Store();
  store.databaseOpen = [] { return SpotDatabaseModule::SpotDatabaseOpen(); };
  store.spotRecordsetError = [] {
    try {
      (void)SpotDatabaseModule::SpotRecordset().RecordCount();
      return 0;
    } catch (...) {
      return Common::CurrentErrorNumber();
    }
  };
  store.closeSpotDatabase = [] { SpotDatabaseModule::CloseSpotDatabase(); };
  store.openSpotDatabase = [](const QString& path) { SpotDatabaseModule::OpenSpotDatabase(path); };
  store.beginRecordingPass = [] { SpotDatabaseModule::BeginWriteBatch(); };
  store.endRecordingPass = [] { SpotDatabaseModule::EndWriteBatch(); };
  store.ascendingSort = [] { return SpotDatabaseModule::GetSpotRecordsetAscendingSort(); };
  IntakeHooks::SetSpotStore(store);

  SpotDatabaseHooks::Dequeue& dequeue = SpotDatabaseHooks::Intake();
  dequeue.setSpotDequeueEnabled = &SpotDatabaseModule::SetSpotDequeueEnabled;
  dequeue.getSpotDequeueEnabled = &SpotDatabaseModule::GetSpotDequeueEnabled;
  dequeue.spotDequeueInProgress = &SpotDatabaseModule::GetSpotDequeueInProgress;
  dequeue.setDeferTermination = &SpotDatabaseModule::SetDeferTermination;
  dequeue.checkTermination = &SpotDatabaseModule::CheckTermination;
  dequeue.getDeferTermination = &SpotDatabaseModule::GetDeferTermination;
  SpotDatabaseHooks::Services& services = SpotDatabaseHooks::Svc();
  services.initializeSpotQueue = &SpotDatabaseModule::InitializeSpotQueue;
  services.initializeSNRPredictionQueue = &SpotDatabaseModule::InitializeSNRPredictionQueue;
  services.initializeAnnounceQueue = &SpotDatabaseModule::InitializeAnnounceQueue;
  services.updateSpotRate = &SpotDatabaseModule::UpdateSpotRate;
  chain(services.resetWaitingFlags, &SpotDatabaseModule::InitializeIntake);
}

}  // namespace IntakeWiring
