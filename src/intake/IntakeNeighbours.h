#pragma once

#include "intake/DequeueHolds.h"
#include "intake/IntakeEvents.h"
#include "intake/OutgoingSpotWindow.h"
#include "intake/PrefilterStatusWindow.h"
#include "intake/SpotCounts.h"
#include "intake/SpotNotesWindow.h"
#include "intake/SpotSource.h"
#include "intake/SpotQueueWindow.h"
#include "intake/SpotStore.h"
#include "reference/DXCCDatabaseModule.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------
// What spot intake asks of the neighbours around it.

// An entity override valid for a station at a spot's time.
struct OverrideEntity {
  QString prefix;
  QString continent;
};

// A station's origin code 0..8 and the DXCC prefix of its entity.
struct StationOrigin {
  std::int16_t code = 0;
  QString prefix;
};

// The entity lookups the pre-filter and its window make: overrides first,
// then the entity database.
class EntityReference {
 public:
  virtual ~EntityReference() = default;
  // when: the spot's time as a date value.
  virtual std::optional<OverrideEntity> findOverride(const QString& callsign, double when) const = 0;
  virtual StationOrigin origin(const QString& callsign, const QString& notes) const = 0;
  virtual std::vector<EntityTableRow> entityRows() const = 0;
};

// The neighbours intake was given (common/Seam.h), and its own signals.
namespace Intake {

void SetEntityReference(const EntityReference* reference);
const EntityReference& Reference();
void SetSpotStore(SpotStore* store);
SpotStore& Store();
// The program's spot sources, in the order the dequeue resumes them; each
// source adds itself once and removes itself before it goes.
void AddSpotSource(SpotSource* source);
void RemoveSpotSource(SpotSource* source);
const std::vector<SpotSource*>& Sources();
// The source of a spot-source index (SourceIndex), or nullptr.
SpotSource* SourceAt(int index);
void SetDequeueHolds(const DequeueHolds* holds);
const DequeueHolds& Holds();
void SetSpotCounts(const SpotCounts* counts);
const SpotCounts& Counts();
void SetOutgoingSpotWindow(OutgoingSpotWindow* window);
OutgoingSpotWindow& OutgoingWindow();
void SetSpotQueueWindow(SpotQueueWindow* window);
SpotQueueWindow& QueueWindow();
void SetPrefilterStatusWindow(PrefilterStatusWindow* window);
PrefilterStatusWindow& PrefilterWindow();
void SetSpotNotesWindow(SpotNotesWindow* window);
SpotNotesWindow& NotesWindow();

// What intake tells.
IntakeEvents& Events();

}  // namespace Intake
