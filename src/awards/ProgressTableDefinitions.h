#pragma once

#include "awards/ProgressColumn.h"

// The DXCC table Progress of the operator's log: one row per entity, keyed by
// its DXCC prefix. Band cells are addressed by position (M160 is column 3),
// so the log must keep CountryCode, Prefix, Valid and M160 .. M2 in this order.
namespace ProgressTableDefinitions {

inline constexpr int kPrefixField = 1;
inline constexpr int kFirstBandField = 3;   // M160
inline constexpr int kLastBandField = 13;   // M2
inline constexpr int kBandModesField = 18;  // the 44-character band-mode string

// Indexes 0..19.
ProgressColumns Columns();

}  // namespace ProgressTableDefinitions
