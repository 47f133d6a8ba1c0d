#pragma once

#include <cstdint>

// The spots the services count, which pace the dequeue by the load.
class SpotCounts {
 public:
  virtual ~SpotCounts() = default;
  // Spots by DX band over the last 60 minutes.
  virtual std::int32_t recentSpotCount() const = 0;
};

