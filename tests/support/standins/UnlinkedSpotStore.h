#pragma once

#include "intake/SpotStore.h"

// The spot database's own answers, nothing recorded and no display to
// refresh. A test's fake derives from it and overrides what it watches.
class UnlinkedSpotStore : public SpotStore {
 public:
  void recordSpot(SpotQueueEntry&) override {}

  bool updateSpotRecordsetFlag() const override { return false; }
  void clearUpdateSpotRecordsetFlag() override {}
  void updateSpotRecordsets(const QString&) override {}
  bool updateSpotRecordsetInProgress() const override { return false; }
  bool displayRecordsetHasEntries() const override { return false; }
};
