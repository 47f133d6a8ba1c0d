#pragma once

#include <QString>

#include <cstdint>

// The 88-character band-mode string of a CQ zone: eight blocks of eleven, one
// block per mode column (SSB .. EME), one character per band (160m .. 2m).
namespace WAZStatusString {

inline constexpr int kLength = 88;

// 1-based position of band index b (3..13) and mode index m (15..22):
// (b - 2) + (m - 15) * 11; -1 when that overflows 16 bits.
std::int16_t GetIndex(std::int16_t bandIndex, std::int16_t modeIndex);
// The cell, "" for a string that is not 88 characters long, a band index of 2
// or less, a mode index of 14 or less, or a position beyond the string.
QString GetProgress(const QString& statusString, std::int16_t bandIndex, std::int16_t modeIndex);

}  // namespace WAZStatusString
