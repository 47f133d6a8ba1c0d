/*
 * Keeps the program-wide pointers through which spot intake reaches its neighbours: a Set function
 * stores a pointer in its Seam, and the matching getter hands the object back as a reference, so
 * the setter has to run first. Spot sources differ: several can be present, held as borrowed
 * pointers in the order they were added, and SourceAt picks one by the index it reports.
 */
#include "intake/IntakeNeighbours.h"

#include "common/Seam.h"

#include <algorithm>

namespace Intake {

namespace {

Seam<const EntityReference> reference("Intake::SetEntityReference");
Seam<SpotStore> store("Intake::SetSpotStore");
std::vector<SpotSource*> g_sources;
Seam<const DequeueHolds> holds("Intake::SetDequeueHolds");
Seam<const SpotCounts> counts("Intake::SetSpotCounts");
Seam<OutgoingSpotWindow> outgoing("Intake::SetOutgoingSpotWindow");
Seam<SpotQueueWindow> queueWindow("Intake::SetSpotQueueWindow");
Seam<PrefilterStatusWindow> prefilterWindow("Intake::SetPrefilterStatusWindow");
Seam<SpotNotesWindow> notesWindow("Intake::SetSpotNotesWindow");

}  // namespace

void SetEntityReference(const EntityReference* given) { reference.set(given); }
const EntityReference& Reference() { return reference(); }
void SetSpotStore(SpotStore* given) { store.set(given); }
SpotStore& Store() { return store(); }
// A null pointer is ignored, and a source added again keeps its first place, so one removal takes
// it out fully.
void AddSpotSource(SpotSource* source) {
  if (source && std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end()) g_sources.push_back(source);
}

// Does not delete the source. Erasing shifts the list, so a loop over Sources() must not call
// this.
void RemoveSpotSource(SpotSource* source) { std::erase(g_sources, source); }

const std::vector<SpotSource*>& Sources() { return g_sources; }

// If two sources report the same index, the one added first is found.
SpotSource* SourceAt(int index) {
  const auto it = std::find_if(g_sources.begin(), g_sources.end(), [index](const SpotSource* s) { return s->sourceIndex() == index; });
  return it == g_sources.end() ? nullptr : *it;
}
void SetDequeueHolds(const DequeueHolds* given) { holds.set(given); }
const DequeueHolds& Holds() { return holds(); }
void SetSpotCounts(const SpotCounts* given) { counts.set(given); }
const SpotCounts& Counts() { return counts(); }
void SetOutgoingSpotWindow(OutgoingSpotWindow* given) { outgoing.set(given); }
OutgoingSpotWindow& OutgoingWindow() { return outgoing(); }
void SetSpotQueueWindow(SpotQueueWindow* given) { queueWindow.set(given); }
SpotQueueWindow& QueueWindow() { return queueWindow(); }
void SetPrefilterStatusWindow(PrefilterStatusWindow* given) { prefilterWindow.set(given); }
PrefilterStatusWindow& PrefilterWindow() { return prefilterWindow(); }
void SetSpotNotesWindow(SpotNotesWindow* given) { notesWindow.set(given); }
SpotNotesWindow& NotesWindow() { return notesWindow(); }

}  // namespace Intake
