#pragma once

#include "intake/SpotStore.h"
#include "common/ErrorNumbers.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

// Until recording and the display are given: the spot database's own answers,
// nothing recorded and no display to refresh. The program and a test's fake
// derive from it and override what they give.
class UnlinkedSpotStore : public SpotStore {
 public:
  bool databaseOpen() const override { return SpotDatabaseModule::SpotDatabaseOpen(); }
  int spotRecordsetError() const override {
    try {
      (void)SpotDatabaseModule::SpotRecordset().RecordCount();
      return 0;
    } catch (...) {
      return Common::CurrentErrorNumber();
    }
  }
  void closeSpotDatabase() override { SpotDatabaseModule::CloseSpotDatabase(); }
  void openSpotDatabase(const QString& path) override { SpotDatabaseModule::OpenSpotDatabase(path); }
  bool pruneInProgress() const override { return ConfigSpotDatabase::GetPruneInProgress(); }
  void beginRecordingPass() override { SpotDatabaseModule::BeginWriteBatch(); }
  void endRecordingPass() override { SpotDatabaseModule::EndWriteBatch(); }
  bool ascendingSort() const override { return SpotDatabaseModule::GetSpotRecordsetAscendingSort(); }

  void recordSpot(SpotQueueEntry&) override {}

  bool updateSpotRecordsetFlag() const override { return false; }
  void clearUpdateSpotRecordsetFlag() override {}
  void updateSpotRecordsets(const QString&) override {}
  bool updateSpotRecordsetInProgress() const override { return false; }
  bool displayRecordsetHasEntries() const override { return false; }
};
