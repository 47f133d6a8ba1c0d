// The stand-ins of the seams the sources library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedPacketWindow.h"
#include "support/standins/UnlinkedSiblingApplications.h"
#include "support/standins/UnlinkedSourcesMainWindow.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<PacketWindowControl, UnlinkedPacketWindow>();
  StandIn<SiblingApplications, UnlinkedSiblingApplications>();
  StandIn<SourcesMainWindow, UnlinkedSourcesMainWindow>();
  return true;
}();

}  // namespace
