#pragma once

#include "awards/ProgressColumn.h"

#include <QString>

#include <cstdint>

// The table WPXProgress of the operator's log (one row per WPX prefix) and the
// bands and mode classes of the Worked All Prefixes award. Every QSO counts
// (the start date is 1900-01-01).
namespace WPXProgressTableDefinitions {

inline constexpr int kPrefixField = 0;
inline constexpr std::int16_t kMixedIndex = 1;
inline constexpr std::int16_t kNoBandIndex = 2;   // column NOBAND
inline constexpr std::int16_t kNoModeIndex = 14;  // column NOMODE

// Indexes 0..17.
ProgressColumns Columns();
double StartDate();

// Band field index 3 (160m) .. 13 (6m) of a band name in any case, else 2.
std::int16_t WPXBandIndex(const QString& band);
// By name alone: 1 "mixed", 15 "ssb", 16 "cw", 17 "rtty" or "psk31", else 14.
std::int16_t WPXModeIndex(const QString& mode);
// As WPXModeIndex, then by the mode table's WPX classes.
std::int16_t FullWPXModeIndex(const QString& mode);
// Goal captions: bands 3..13, modes 15..17 ("SSB", "CW", "Digital").
QString WPXBandFieldName(std::int16_t bandIndex);
QString WPXModeFieldName(std::int16_t modeIndex);

}  // namespace WPXProgressTableDefinitions
