#pragma once

#include "common/ControlProperties.h"
#include "common/MainWindowView.h"
#include "common/OptionValues.h"
#include "common/SpotDequeueControl.h"
#include "common/SuiteLinkView.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SNRForecastRefresh.h"
#include "spotdb/SQLErrorDisplay.h"
#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotIntake.h"
#include "spotdb/SpotPageGenerator.h"
#include "spotdb/StoreServices.h"

namespace testing_support {

// Every neighbour the spot database store and the subsystems on it are
// given back to its unlinked default, the options forgotten and the
// controls of windows not bound emptied, so a test starts as the program
// does before its composition root runs.
inline void UnlinkNeighbours() {
  Options::Forget();
  Common::SetMainWindow(nullptr);
  Common::SetSuiteLink(nullptr);
  Common::SetSpotDequeue(nullptr);
  SpotDatabaseModule::SetDisplayFiltering(nullptr);
  SpotDatabaseModule::SetSQLErrorDisplay(nullptr);
  SpotDatabaseModule::SetSpotIntake(nullptr);
  SpotDatabaseModule::SetStoreServices(nullptr);
  SpotDatabaseModule::SetProgressRecomputer(nullptr);
  SpotDatabaseModule::SetSNRForecastRefresh(nullptr);
  SpotDatabaseModule::SetSpotPageGenerator(nullptr);
  Common::DefaultControls().clear();
}

}  // namespace testing_support
