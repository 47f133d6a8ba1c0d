#pragma once

#include "recompute/RecomputeNeighbours.h"

// No bridge link: it takes no colours.
class UnlinkedRecomputeNeighbours : public RecomputeNeighbours {
 public:
  void setWSJTXSpotColor(const QString&, const QString&, std::int16_t, bool, bool, const QString&) override {}
};
