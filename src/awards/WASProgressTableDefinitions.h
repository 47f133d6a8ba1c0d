#pragma once

#include "awards/ProgressColumn.h"

#include <QString>

#include <cstdint>

// The table WASProgress of the operator's log (one row per US state, keyed by
// its two-letter code) and the fixed knowledge of Worked All States: the 50
// states numbered 1..50 (DC shares Maryland's 20), the date from which QSOs
// with each state count, and which bands and modes have a column.
namespace WASProgressTableDefinitions {

inline constexpr int kStateField = 0;
inline constexpr int kMixedField = 1;
inline constexpr std::int16_t kNoBandIndex = 2;   // column NOBAND
inline constexpr std::int16_t kNoModeIndex = 18;  // column NOMODE
inline constexpr std::int16_t kMarylandIndex = 20;

// Indexes 0..25.
ProgressColumns Columns();

// State index 1..50 of a code in any case ("DC" 20), 0 for anything else.
std::int16_t GetStateIndex(const QString& state);
// The date from which QSOs with the state count; 1900-01-01 outside 1..50.
double StateStartDate(std::int16_t stateIndex);

// Band field index 3..15 of a band name in any case, else 2.
std::int16_t WASBandIndex(const QString& band);
// Mode field index 19..25 of a mode in any case, else 18.
std::int16_t WASModeIndex(const QString& mode);
// Goal captions: bands 3..17, modes 19..25.
QString WASBandFieldName(std::int16_t bandIndex);
QString WASModeFieldName(std::int16_t modeIndex);

}  // namespace WASProgressTableDefinitions
