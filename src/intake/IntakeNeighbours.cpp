#include "intake/IntakeNeighbours.h"

namespace Intake {

namespace {

const UnlinkedEntityReference kUnlinkedReference;
const EntityReference* g_reference = nullptr;
UnlinkedSpotStore g_unlinkedStore;
SpotStore* g_store = nullptr;
UnlinkedSpotSources g_unlinkedSources;
SpotSources* g_sources = nullptr;
const UnlinkedDequeueHolds kUnlinkedHolds;
const DequeueHolds* g_holds = nullptr;
const UnlinkedSpotCounts kUnlinkedCounts;
const SpotCounts* g_counts = nullptr;

}  // namespace

void SetEntityReference(const EntityReference* reference) { g_reference = reference; }
const EntityReference& Reference() { return g_reference ? *g_reference : kUnlinkedReference; }
void SetSpotStore(SpotStore* store) { g_store = store; }
SpotStore& Store() { return g_store ? *g_store : g_unlinkedStore; }
void SetSpotSources(SpotSources* sources) { g_sources = sources; }
SpotSources& Sources() { return g_sources ? *g_sources : g_unlinkedSources; }
void SetDequeueHolds(const DequeueHolds* holds) { g_holds = holds; }
const DequeueHolds& Holds() { return g_holds ? *g_holds : kUnlinkedHolds; }
void SetSpotCounts(const SpotCounts* counts) { g_counts = counts; }
const SpotCounts& Counts() { return g_counts ? *g_counts : kUnlinkedCounts; }

}  // namespace Intake
