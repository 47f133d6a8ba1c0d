#pragma once

#include <cstdint>

// What a cluster source needs of the spot intake: whether it may handle
// arriving text now (no dequeue running or due), and the marks with which a
// source that held its text back asks the dequeue to resume it. The program
// gives the intake's own; tests give their own.
class ClusterHost {
 public:
  virtual ~ClusterHost() = default;
  virtual bool IncomingDataEnabled() = 0;
  virtual void SetClusterDataWaiting(std::int16_t index, bool waiting) = 0;
  virtual void SetClusterInitialized(std::int16_t index) = 0;
};

// The spot queue's answers.
class SpotQueueClusterHost : public ClusterHost {
 public:
  bool IncomingDataEnabled() override;
  void SetClusterDataWaiting(std::int16_t index, bool waiting) override;
  void SetClusterInitialized(std::int16_t index) override;
};

// The colour of a source lamp on the main window.
enum class SourceLamp { Disconnected, Connecting, Connected };
