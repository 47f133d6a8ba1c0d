// The stand-ins of the seams the spotdb library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedProgressRecomputer.h"
#include "support/standins/UnlinkedSNRForecastRefresh.h"
#include "support/standins/UnlinkedSQLErrorDisplay.h"
#include "support/standins/UnlinkedSpotDisplayFiltering.h"
#include "support/standins/UnlinkedSpotIntake.h"
#include "support/standins/UnlinkedSpotPageGenerator.h"
#include "support/standins/UnlinkedStoreMainWindow.h"
#include "support/standins/UnlinkedStoreServices.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<ProgressRecomputer, UnlinkedProgressRecomputer>();
  StandIn<SNRForecastRefresh, UnlinkedSNRForecastRefresh>();
  StandIn<SQLErrorDisplay, UnlinkedSQLErrorDisplay>();
  StandIn<SpotDisplayFiltering, UnlinkedSpotDisplayFiltering>();
  StandIn<SpotIntake, UnlinkedSpotIntake>();
  StandIn<SpotPageGenerator, UnlinkedSpotPageGenerator>();
  StandIn<StoreMainWindow, UnlinkedStoreMainWindow>();
  StandIn<StoreServices, UnlinkedStoreServices>();
  return true;
}();

}  // namespace
