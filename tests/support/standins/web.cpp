// The stand-ins of the seams the web library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedWebServerNeighbours.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<WebServerNeighbours, UnlinkedWebServerNeighbours>();
  return true;
}();

}  // namespace
