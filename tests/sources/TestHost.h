#pragma once

#include "sources/ClusterHost.h"

// The spot intake as a test sets it: whether a dequeue holds the sources
// back, and how many more spots it has room for (-1: no limit; a test counts its spots off with Take).
class TestHost : public ClusterHost {
 public:
  bool IncomingDataEnabled() override { return enabled; }
  bool QueueHasRoom() override { return room != 0; }
  void Take() {
    if (room > 0) --room;
  }
  bool enabled = true;
  int room = -1;
};
