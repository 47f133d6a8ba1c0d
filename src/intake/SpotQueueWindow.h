#pragma once

#include <cstdint>

// The main window as the spot queue asks it: the count of spots waiting, and
// the red mark of a spot dropped because the queue was full, cleared once the
// operator has seen it.
class SpotQueueWindow {
 public:
  virtual ~SpotQueueWindow() = default;
  virtual void showQueueCount(std::int16_t count) = 0;
  virtual void showQueueOverrun(bool red) = 0;
};
