// The stand-ins of the seams the common library asks, in every test binary that links it.
#include "support/standins/StandIn.h"
#include "support/standins/UnlinkedConfigWindow.h"
#include "support/standins/UnlinkedFileChooser.h"
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedPerfDisplay.h"
#include "support/standins/UnlinkedPrompts.h"
#include "support/standins/UnlinkedSpotDequeue.h"
#include "support/standins/UnlinkedSuiteLink.h"
#include "support/standins/UnlinkedWindowOpenings.h"

namespace {

// The lambda is called on the spot, so the pairs are registered while this file's statics are
// initialised, with no call from a test needed. The constant holds true just to have something to
// initialise; each line gives the interface first and its substitute second.
const bool kStandIns = [] {
  using testing_support::StandIn;
  StandIn<ConfigWindowView, UnlinkedConfigWindow>();
  StandIn<FileChooser, UnlinkedFileChooser>();
  StandIn<MainWindowView, UnlinkedMainWindow>();
  StandIn<PerfDisplay, UnlinkedPerfDisplay>();
  StandIn<Prompts, UnlinkedPrompts>();
  StandIn<SpotDequeueControl, UnlinkedSpotDequeue>();
  StandIn<SuiteLinkView, UnlinkedSuiteLink>();
  StandIn<WindowOpenings, UnlinkedWindowOpenings>();
  return true;
}();

}  // namespace
