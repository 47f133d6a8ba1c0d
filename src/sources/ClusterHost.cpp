#include "sources/ClusterHost.h"

#include "intake/SpotQueue.h"

bool SpotQueueClusterHost::IncomingDataEnabled() { return SpotDatabaseModule::IncomingDataEnabled(); }

void SpotQueueClusterHost::SetClusterDataWaiting(std::int16_t index, bool waiting) {
  SpotDatabaseModule::SetClusterDataWaiting(index, waiting);
}

void SpotQueueClusterHost::SetClusterInitialized(std::int16_t index) { SpotDatabaseModule::SetClusterInitialized(index); }
