// The stand-ins of the seams the config library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedConfigNeighbours.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<ConfigDialog, UnlinkedConfigDialog>();
  StandIn<SpotDatabaseFiles, UnlinkedSpotDatabaseFiles>();
  StandIn<SuiteItems, UnlinkedSuiteItems>();
  StandIn<ConfigFilters, UnlinkedConfigFilters>();
  StandIn<ConfigServices, UnlinkedConfigServices>();
  StandIn<ConfigPropagation, UnlinkedConfigPropagation>();
  StandIn<ConfigBridge, UnlinkedConfigBridge>();
  StandIn<ConfigReference, UnlinkedConfigReference>();
  StandIn<ConfigSources, UnlinkedConfigSources>();
  StandIn<ConfigMainWindow, UnlinkedConfigMainWindow>();
  return true;
}();

}  // namespace
