#pragma once

#include "awards/ProgressColumn.h"

#include <QString>

#include <cstdint>

// The table WAZProgress of the operator's log (one row per CQ zone, keyed by
// the zone number) and what counts for the Worked All Zones award: a band or
// mode counts on and after its start date.
namespace WAZProgressTableDefinitions {

inline constexpr int kZoneField = 0;
inline constexpr int kMixedField = 1;
inline constexpr std::int16_t kNoBandIndex = 2;   // column NOBAND: no counting band, the mixed award
inline constexpr std::int16_t kNoModeIndex = 14;  // column NOMODE: no counting mode, the mixed award
inline constexpr int kBandModesField = 23;

// Indexes 0..23.
ProgressColumns Columns();

// Start dates as date values: bands 2..13, modes 14..22; 0 outside.
double BandStartDate(std::int16_t bandIndex);
double ModeStartDate(std::int16_t modeIndex);
// The mixed award's start date, 1945-11-14.
double MixedStartDate();

// Band field index 3..12 of a band name in any case that counts on that
// date, else 2 (2m never counts).
std::int16_t WAZBandIndex(const QString& band, double date);
// Mode field index 15..20 of a mode that counts on that date, else 14.
std::int16_t WAZModeIndex(const QString& mode, double date);
// Captions under which the award goals are kept: bands 3..13, modes 15..20.
QString WAZBandFieldName(std::int16_t bandIndex);
QString WAZModeFieldName(std::int16_t modeIndex);

}  // namespace WAZProgressTableDefinitions
