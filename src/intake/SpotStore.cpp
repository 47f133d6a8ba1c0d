/*
 * Answers the dequeue's questions about the spot database by passing them on to spotdb's own
 * functions, keeping no state here. A recording pass is a write batch there, so beginRecordingPass
 * must be matched by endRecordingPass.
 */
#include "intake/SpotStore.h"

#include "common/ErrorNumbers.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

bool UnlinkedSpotStore::databaseOpen() const { return SpotDatabaseModule::SpotDatabaseOpen(); }

// Counts the records just to see whether that throws; 0 means it did not.
int UnlinkedSpotStore::spotRecordsetError() const {
  try {
    (void)SpotDatabaseModule::SpotRecordset().RecordCount();
    return 0;
  } catch (...) {
    return Common::CurrentErrorNumber();
  }
}

void UnlinkedSpotStore::closeSpotDatabase() { SpotDatabaseModule::CloseSpotDatabase(); }
void UnlinkedSpotStore::openSpotDatabase(const QString& path) { SpotDatabaseModule::OpenSpotDatabase(path); }
bool UnlinkedSpotStore::pruneInProgress() const { return ConfigSpotDatabase::GetPruneInProgress(); }
void UnlinkedSpotStore::beginRecordingPass() { SpotDatabaseModule::BeginWriteBatch(); }
void UnlinkedSpotStore::endRecordingPass() { SpotDatabaseModule::EndWriteBatch(); }
bool UnlinkedSpotStore::ascendingSort() const { return SpotDatabaseModule::GetSpotRecordsetAscendingSort(); }
