#pragma once

#include <QString>

#include <cstdint>

// The unit of every distance the program stores and shows: 0 miles, any
// other value kilometres. A switch converts the band filter's maximum
// spotter distances and the SNR capture limit in the windows, and recomputes
// each stored entry's spotter distance, distance and band limit in the new
// unit, in one pass; switching to the unit already in force changes nothing,
// so no value is converted twice.
namespace DistanceUnit {

constexpr float kToKilometres = 1.609344f;
constexpr float kToMiles = 0.621371f;

// The unit in force; the one loaded with the options becomes it without converting.
void SetUnitInForce(std::int16_t unit);
std::int16_t UnitInForce();

void UpdateMaxSpotterDistTooltips(std::int16_t unit);
// Converts to `unit` when it differs from the unit in force.
void UpdateDistanceUnit(std::int16_t unit);

// A distance that a window built later holds in the unit in force (the
// propagation analysis's maximum distance): a switch converts it after the
// entries. Given by the composition root (common/Seam.h).
class HeldDistance {
 public:
  virtual ~HeldDistance() = default;
  virtual void convert(float factor, std::int16_t unit) = 0;
};
void SetHeldDistance(HeldDistance* held);

// A box's number times the factor with the format "#.0"; empty for one that is no number.
QString ConvertedOneDecimal(const QString& text, float factor);

}  // namespace DistanceUnit
