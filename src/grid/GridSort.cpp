/*
 * Applies a sort clause to the spot recordset, records and saves it, then has readers see a
 * file-local flag go down again.
 */
#include "grid/GridSort.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/Settings.h"
#include "filters/DisplayRefresh.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"

namespace SpotDatabaseModule {

namespace {
bool sortInProgress = false;
}

void SortDisplay(const QString& sort) {
  if (!SpotDatabaseOpen()) return;
  // Raised after the open check, so the early return for a closed database leaves the flag down.
  sortInProgress = true;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SortDisplay"));
  Common::Trap("SpotDatabaseModule.SortDisplay", [&] {
    SpotRecordset().SetSort(sort);
    SetCurrentSpotSort(sort);
    UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.SortDisplay"));
    Common::MainWindow().selectMostRecentEntry();
    Common::SaveSetting(Common::Program().productName, QStringLiteral("Spot"), QStringLiteral("SortField"), sort);
  });
  sortInProgress = false;
}

bool GetSortInProgress() { return sortInProgress; }

}  // namespace SpotDatabaseModule
