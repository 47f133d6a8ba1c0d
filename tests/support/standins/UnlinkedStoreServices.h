/*
 * Drops requests to start or finish statistics, start mail or queue an announcement, keeping no
 * state.
 */
#pragma once

#include "spotdb/StoreServices.h"

class UnlinkedStoreServices : public StoreServices {
 public:
  void initializeSpotStatistics() override {}
  void finalizeSpotStatistics() override {}
  void initializeMail() override {}
  void enqueueAnnouncement(const QString&, bool, bool) override {}
};
