/*
 * Forwards the dequeue's questions and commands to the free functions of the store and of the
 * maintenance panel; the class holds no state of its own.
 */
#include "spotdb/SpotDatabaseAccess.h"

#include "common/ErrorNumbers.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

bool SpotDatabaseAccess::databaseOpen() const { return SpotDatabaseModule::SpotDatabaseOpen(); }

int SpotDatabaseAccess::spotRecordsetError() const {
  // Turns an exception into its error number, so the caller can test the recordset without a try
  // block. The count itself is dropped.
  try {
    (void)SpotDatabaseModule::SpotRecordset().RecordCount();
    return 0;
  } catch (...) {
    return Common::CurrentErrorNumber();
  }
}

void SpotDatabaseAccess::closeSpotDatabase() { SpotDatabaseModule::CloseSpotDatabase(); }
void SpotDatabaseAccess::openSpotDatabase(const QString& path) { SpotDatabaseModule::OpenSpotDatabase(path); }
bool SpotDatabaseAccess::pruneInProgress() const { return ConfigSpotDatabase::GetPruneInProgress(); }
void SpotDatabaseAccess::beginRecordingPass() { SpotDatabaseModule::BeginWriteBatch(); }
void SpotDatabaseAccess::endRecordingPass() { SpotDatabaseModule::EndWriteBatch(); }
bool SpotDatabaseAccess::ascendingSort() const { return SpotDatabaseModule::GetSpotRecordsetAscendingSort(); }
