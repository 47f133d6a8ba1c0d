#pragma once

#include <cstdint>

// What a source asks of the spot intake before it handles received text:
// whether it may begin now (no dequeue running or due), and whether the
// queue has room for one more line's spots. The program gives the spot queue's answers; tests give their own.
class ClusterHost {
 public:
  virtual ~ClusterHost() = default;
  virtual bool IncomingDataEnabled() = 0;
  virtual bool QueueHasRoom() = 0;
};

// The spot queue's answers.
class SpotQueueClusterHost : public ClusterHost {
 public:
  bool IncomingDataEnabled() override;
  bool QueueHasRoom() override;
};

// The colour of a source lamp on the main window.
enum class SourceLamp { Disconnected, Connecting, Connected };
