#pragma once

#include "spotdb/SpotDisplayFiltering.h"

// The display filtering the spot database store asks after an operation: the
// filter in force, the display rebuilt through the filters, the band filter's
// queued actions, and the filters' own start-up. The program gives it with
// SpotDatabaseModule::SetDisplayFiltering.
class FilteredSpotDisplay : public SpotDisplayFiltering {
 public:
  QString currentSpotFilter() const override;
  void updateSpotRecordsets(const QString& caller) override;
  void clearUpdateSpotRecordsetFlag() override;
  bool bandFilterActionInProgress() const override;
  bool bandFilterActionQueued() const override;
  void dequeueBandAgeFilterAction() override;
  void resetFilterState() override;
  void initializeBandAgeFilterQueue() override;
  void resetBandFilterActionFlags() override;
};
