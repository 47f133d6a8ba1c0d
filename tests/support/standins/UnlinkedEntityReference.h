#pragma once

#include "intake/IntakeNeighbours.h"

// Until the reference data is given: no override, origin 0 with no entity,
// and an empty entity table.
class UnlinkedEntityReference : public EntityReference {
 public:
  std::optional<OverrideEntity> findOverride(const QString&, double) const override { return std::nullopt; }
  StationOrigin origin(const QString&, const QString&) const override { return {}; }
  std::vector<EntityTableRow> entityRows() const override { return {}; }
};
