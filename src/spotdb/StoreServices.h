#pragma once

#include <QString>

// What the spot database store asks of the spot services, built on it: the
// spot statistics started and finished with the store and again when it is
// cleared, the mail started afresh, and the introduction announced at
// start-up. The services give themselves with
// SpotDatabaseModule::SetStoreServices; until then UnlinkedStoreServices does
// nothing.
class StoreServices {
 public:
  virtual ~StoreServices() = default;
  virtual void initializeSpotStatistics() = 0;
  virtual void finalizeSpotStatistics() = 0;
  virtual void initializeMail() = 0;
  virtual void enqueueAnnouncement(const QString& path, bool onlyIfEnabled, bool marathonOnly) = 0;
};

class UnlinkedStoreServices : public StoreServices {
 public:
  void initializeSpotStatistics() override {}
  void finalizeSpotStatistics() override {}
  void initializeMail() override {}
  void enqueueAnnouncement(const QString&, bool, bool) override {}
};

namespace SpotDatabaseModule {

StoreServices& Services();
// nullptr puts back the unlinked default.
void SetStoreServices(StoreServices* services);

}  // namespace SpotDatabaseModule
