// The stand-ins of the seams the reference library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedOperatorStation.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<OperatorStation, UnlinkedOperatorStation>();
  StandIn<LogDigitalModes, UnlinkedLogDigitalModes>();
  return true;
}();

}  // namespace
