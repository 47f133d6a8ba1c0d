// The stand-ins of the seams the grid library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/LoggingSuiteCommands.h"
#include "support/standins/UnlinkedDecoderBridge.h"
#include "support/standins/UnlinkedGridNeighbours.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<SpotDatabaseUI::SuiteCommands, SpotDatabaseUI::LoggingSuiteCommands>();
  StandIn<SpotDatabaseUI::DecoderBridge, SpotDatabaseUI::UnlinkedDecoderBridge>();
  StandIn<SpotDatabaseUI::GridNeighbours, SpotDatabaseUI::UnlinkedGridNeighbours>();
  return true;
}();

}  // namespace
