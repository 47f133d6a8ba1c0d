#include "intake/IntakeNeighbours.h"

#include <algorithm>

namespace Intake {

namespace {

const UnlinkedEntityReference kUnlinkedReference;
const EntityReference* g_reference = nullptr;
UnlinkedSpotStore g_unlinkedStore;
SpotStore* g_store = nullptr;
std::vector<SpotSource*> g_sources;
const UnlinkedDequeueHolds kUnlinkedHolds;
const DequeueHolds* g_holds = nullptr;
const UnlinkedSpotCounts kUnlinkedCounts;
const SpotCounts* g_counts = nullptr;

}  // namespace

void SetEntityReference(const EntityReference* reference) { g_reference = reference; }
const EntityReference& Reference() { return g_reference ? *g_reference : kUnlinkedReference; }
void SetSpotStore(SpotStore* store) { g_store = store; }
SpotStore& Store() { return g_store ? *g_store : g_unlinkedStore; }
void AddSpotSource(SpotSource* source) {
  if (source && std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end()) g_sources.push_back(source);
}

void RemoveSpotSource(SpotSource* source) { std::erase(g_sources, source); }

const std::vector<SpotSource*>& Sources() { return g_sources; }

SpotSource* SourceAt(int index) {
  const auto it = std::find_if(g_sources.begin(), g_sources.end(), [index](const SpotSource* s) { return s->sourceIndex() == index; });
  return it == g_sources.end() ? nullptr : *it;
}
void SetDequeueHolds(const DequeueHolds* holds) { g_holds = holds; }
const DequeueHolds& Holds() { return g_holds ? *g_holds : kUnlinkedHolds; }
void SetSpotCounts(const SpotCounts* counts) { g_counts = counts; }
const SpotCounts& Counts() { return g_counts ? *g_counts : kUnlinkedCounts; }

}  // namespace Intake
