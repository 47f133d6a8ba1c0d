// The stand-ins of the seams the recording library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedRecordingNeighbours.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<const OperatorPosition, UnlinkedPosition>();
  StandIn<const BandspreadController, UnlinkedBandspread>();
  StandIn<PropagationForecasts, UnlinkedForecasts>();
  StandIn<SpotStatistics, UnlinkedSpotStatistics>();
  StandIn<const NeedEvaluation, UnlinkedNeedEvaluation>();
  return true;
}();

}  // namespace
