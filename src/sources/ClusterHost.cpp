/*
 * Passes both intake questions straight to SpotDatabaseModule and holds no state.
 */
#include "sources/ClusterHost.h"

#include "intake/SpotQueue.h"

bool SpotQueueClusterHost::IncomingDataEnabled() { return SpotDatabaseModule::IncomingDataEnabled(); }

bool SpotQueueClusterHost::QueueHasRoom() { return SpotDatabaseModule::SpotQueueHasRoom(); }
