// The stand-ins of the seams the mainwindow library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedAwardTrackingWindow.h"
#include "support/standins/UnlinkedCaptionNeighbours.h"
#include "support/standins/UnlinkedPerfFrameWindow.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<AwardTrackingWindow, UnlinkedAwardTrackingWindow>();
  StandIn<SpotDatabaseModule::CaptionNeighbours, SpotDatabaseModule::UnlinkedCaptionNeighbours>();
  StandIn<PerfFrameWindow, UnlinkedPerfFrameWindow>();
  return true;
}();

}  // namespace
