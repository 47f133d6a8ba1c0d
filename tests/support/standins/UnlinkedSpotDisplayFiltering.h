/*
 * Reports an empty filter and no band filter action running or queued, and drops every request
 * except updateSpotRecordsets().
 */
#pragma once

#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotDatabaseStore.h"

class UnlinkedSpotDisplayFiltering : public SpotDisplayFiltering {
 public:
  QString currentSpotFilter() const override { return {}; }
  /* Ignores the text passed in and rebuilds the display recordset within the call, so nothing is
     left queued. */
  void updateSpotRecordsets(const QString&) override { SpotDatabaseModule::RebuildSpotDisplayRecordset(); }
  void clearUpdateSpotRecordsetFlag() override {}
  bool bandFilterActionInProgress() const override { return false; }
  bool bandFilterActionQueued() const override { return false; }
  void dequeueBandAgeFilterAction() override {}
  void resetFilterState() override {}
  void initializeBandAgeFilterQueue() override {}
  void resetBandFilterActionFlags() override {}
};
