// The stand-ins of the seams the suite link library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedOutgoingNotes.h"

namespace {

const bool kStandIns = [] {
  testing_support::StandIn<SuiteLink::OutgoingNotes, UnlinkedOutgoingNotes>();
  return true;
}();

}  // namespace
