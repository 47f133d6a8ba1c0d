#pragma once

// What the spot database store's start-up asks of spot intake, built on it:
// its queues, waiting flags and spot rate started afresh. Intake gives itself
// with SpotDatabaseModule::SetSpotIntake.
class SpotIntake {
 public:
  virtual ~SpotIntake() = default;
  virtual void initializeSpotQueue() = 0;
  virtual void initializeSNRPredictionQueue() = 0;
  virtual void initializeAnnounceQueue() = 0;
  virtual void resetWaitingFlags() = 0;
  virtual void updateSpotRate() = 0;
};

namespace SpotDatabaseModule {

SpotIntake& Intake();
void SetSpotIntake(SpotIntake* intake);

}  // namespace SpotDatabaseModule
