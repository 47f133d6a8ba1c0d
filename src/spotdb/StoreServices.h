#pragma once

#include <QString>

// What the spot database store asks of the spot services, built on it: the
// spot statistics started and finished with the store and again when it is
// cleared, the mail started afresh, and the introduction announced at
// start-up. The services give themselves with
// SpotDatabaseModule::SetStoreServices.
class StoreServices {
 public:
  virtual ~StoreServices() = default;
  virtual void initializeSpotStatistics() = 0;
  virtual void finalizeSpotStatistics() = 0;
  virtual void initializeMail() = 0;
  virtual void enqueueAnnouncement(const QString& path, bool onlyIfEnabled, bool marathonOnly) = 0;
};

namespace SpotDatabaseModule {

StoreServices& Services();
void SetStoreServices(StoreServices* services);

}  // namespace SpotDatabaseModule
