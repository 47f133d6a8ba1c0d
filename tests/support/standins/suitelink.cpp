// The stand-ins of the seams the suite link library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedCommandTarget.h"
#include "support/standins/UnlinkedOutgoingNotes.h"
#include "support/standins/UnlinkedSuiteNeighbours.h"

namespace {

const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<SuiteLink::OutgoingNotes, UnlinkedOutgoingNotes>();
  StandIn<const SuiteLink::SuiteNeighbours, UnlinkedSuiteNeighbours>();
  StandIn<SuiteLink::DDECommandTarget, UnlinkedCommandTarget>();
  return true;
}();

}  // namespace
