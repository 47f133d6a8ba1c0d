// The stand-ins of the seams the intake library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedDequeueHolds.h"
#include "support/standins/UnlinkedEntityReference.h"
#include "support/standins/UnlinkedOutgoingSpotWindow.h"
#include "support/standins/UnlinkedPrefilterStatusWindow.h"
#include "support/standins/UnlinkedSpotNotesWindow.h"
#include "support/standins/UnlinkedSpotCounts.h"
#include "support/standins/UnlinkedSpotQueueWindow.h"
#include "support/standins/UnlinkedSpotStore.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  // The const is part of the type handed to the template: StandIn for const DequeueHolds is
  // another instantiation than one for plain DequeueHolds, so it must not be dropped or added in
  // passing. The first three interfaces are registered as const, the other five are not.
  StandIn<const DequeueHolds, UnlinkedDequeueHolds>();
  StandIn<const EntityReference, UnlinkedEntityReference>();
  StandIn<const SpotCounts, UnlinkedSpotCounts>();
  StandIn<SpotStore, UnlinkedSpotStore>();
  StandIn<OutgoingSpotWindow, UnlinkedOutgoingSpotWindow>();
  StandIn<SpotQueueWindow, UnlinkedSpotQueueWindow>();
  StandIn<PrefilterStatusWindow, UnlinkedPrefilterStatusWindow>();
  StandIn<SpotNotesWindow, UnlinkedSpotNotesWindow>();
  return true;
}();

}  // namespace
