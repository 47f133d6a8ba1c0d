/*
 * Accepts requests to initialize queues, reset flags or update the rate, and does nothing.
 */
#pragma once

#include "spotdb/SpotIntake.h"

class UnlinkedSpotIntake : public SpotIntake {
 public:
  void initializeSpotQueue() override {}
  void initializeSNRPredictionQueue() override {}
  void initializeAnnounceQueue() override {}
  void resetWaitingFlags() override {}
  void updateSpotRate() override {}
};
