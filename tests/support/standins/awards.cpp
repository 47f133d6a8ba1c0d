// The stand-ins of the seams the award status library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedLogChoiceWindow.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<LogChoiceWindow, UnlinkedLogChoiceWindow>();
  StandIn<AwardDialogs, UnlinkedAwardDialogs>();
  return true;
}();

}  // namespace
