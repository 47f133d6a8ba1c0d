// The stand-ins of the seams the recompute library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedRecomputeNeighbours.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<RecomputeNeighbours, UnlinkedRecomputeNeighbours>();
  return true;
}();

}  // namespace
