/*
 * Connects the spot store's display requests to the free functions that filter, refresh and queue
 * band and age actions. It holds no state of its own, so all instances act on the same module
 * state.
 */
#include "filters/FilteredSpotDisplay.h"

#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"

using namespace SpotDatabaseModule;

QString FilteredSpotDisplay::currentSpotFilter() const { return GetSpotFilter(); }
void FilteredSpotDisplay::updateSpotRecordsets(const QString& caller) { UpdateSpotRecordsets(caller); }
void FilteredSpotDisplay::clearUpdateSpotRecordsetFlag() { SetUpdateSpotRecordsetFlag(false); }
bool FilteredSpotDisplay::bandFilterActionInProgress() const { return GetBandFilterActionInProgress(); }
bool FilteredSpotDisplay::bandFilterActionQueued() const { return GetBandFilterActionQueued(); }
void FilteredSpotDisplay::dequeueBandAgeFilterAction() { DequeueBandAgeFilterAction(); }
void FilteredSpotDisplay::resetFilterState() {
  // The filter's state and the refresh flags are kept apart, so a reset calls both initializers.
  InitializeFilterState();
  InitializeRefreshState();
}
void FilteredSpotDisplay::initializeBandAgeFilterQueue() { InitializeBandAgeFilterQueue(); }
void FilteredSpotDisplay::resetBandFilterActionFlags() { ResetBandAgeFilterFlags(); }
