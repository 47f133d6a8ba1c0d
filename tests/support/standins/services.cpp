// The stand-ins of the seams the spot services library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedHeldDistance.h"

namespace {

const bool kStandIns = [] {
  testing_support::StandIn<DistanceUnit::HeldDistance, UnlinkedHeldDistance>();
  return true;
}();

}  // namespace
