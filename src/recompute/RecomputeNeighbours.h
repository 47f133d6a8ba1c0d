#pragma once

#include <QString>

#include <cstdint>

// What the recomputation and the progress update ask of the subsystems built
// after them. The composition root gives the real one with
// Recompute::SetNeighbours.
class RecomputeNeighbours {
 public:
  virtual ~RecomputeNeighbours() = default;
  // Colours the callsign in every connected decoder client that decodes on
  // the band (and in the mode, when it is not empty).
  virtual void setWSJTXSpotColor(const QString& callsign, const QString& band, std::int16_t needCategory,
                                 bool lotwMember, bool eqslMember, const QString& mode) = 0;
};

namespace Recompute {

// The neighbours given (common/Seam.h).
RecomputeNeighbours& Neighbours();
void SetNeighbours(RecomputeNeighbours* neighbours);

}  // namespace Recompute
