#pragma once

#include "services/DistanceUnit.h"

// No window holds a distance to convert.
class UnlinkedHeldDistance : public DistanceUnit::HeldDistance {
 public:
  void convert(float, std::int16_t) override {}
};
