#pragma once

#include <QString>

// What the spot database store asks of display filtering, built on it: the
// filter in force on the store's recordset, the display rebuilt after an
// operation changed the entries, the band filter's queued actions that wait
// for a maintenance operation to end, and the filters' state, band filter
// queue and action flags started afresh with the store. Display filtering gives itself
// with SpotDatabaseModule::SetDisplayFiltering.
class SpotDisplayFiltering {
 public:
  virtual ~SpotDisplayFiltering() = default;
  virtual QString currentSpotFilter() const = 0;
  virtual void updateSpotRecordsets(const QString& caller) = 0;
  virtual void clearUpdateSpotRecordsetFlag() = 0;
  virtual bool bandFilterActionInProgress() const = 0;
  virtual bool bandFilterActionQueued() const = 0;
  virtual void dequeueBandAgeFilterAction() = 0;
  virtual void resetFilterState() = 0;
  virtual void initializeBandAgeFilterQueue() = 0;
  virtual void resetBandFilterActionFlags() = 0;
};

namespace SpotDatabaseModule {

SpotDisplayFiltering& DisplayFiltering();
void SetDisplayFiltering(SpotDisplayFiltering* filtering);

}  // namespace SpotDatabaseModule
