#pragma once

#include "intake/SpotCounts.h"

// Until the services are given: no spots counted.
class UnlinkedSpotCounts : public SpotCounts {
 public:
  std::int32_t recentSpotCount() const override { return 0; }
};
