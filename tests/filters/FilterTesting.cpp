/*
 * Defines the fixture's window loading as one call into SpotDatabaseModule.
 */
#include "FilterTesting.h"

#include "filters/FilterSettings.h"

namespace filter_testing {

void FilterTest::LoadWindows() { SpotDatabaseModule::LoadSpotFilterParameters(); }

}  // namespace filter_testing
