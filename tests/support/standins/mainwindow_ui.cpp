// The stand-ins of the seams the mainwindow_ui library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedSecondaryWindows.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<SpotDatabaseUI::SecondaryWindows, SpotDatabaseUI::UnlinkedSecondaryWindows>();
  return true;
}();

}  // namespace
