#pragma once

// What the spot database store's start-up asks of spot intake, built on it:
// its queues, waiting flags and spot rate started afresh. Intake gives itself
// with SpotDatabaseModule::SetSpotIntake; until then UnlinkedSpotIntake does
// nothing.
class SpotIntake {
 public:
  virtual ~SpotIntake() = default;
  virtual void initializeSpotQueue() = 0;
  virtual void initializeSNRPredictionQueue() = 0;
  virtual void initializeAnnounceQueue() = 0;
  virtual void resetWaitingFlags() = 0;
  virtual void updateSpotRate() = 0;
};

class UnlinkedSpotIntake : public SpotIntake {
 public:
  void initializeSpotQueue() override {}
  void initializeSNRPredictionQueue() override {}
  void initializeAnnounceQueue() override {}
  void resetWaitingFlags() override {}
  void updateSpotRate() override {}
};

namespace SpotDatabaseModule {

SpotIntake& Intake();
// nullptr puts back the unlinked default.
void SetSpotIntake(SpotIntake* intake);

}  // namespace SpotDatabaseModule
