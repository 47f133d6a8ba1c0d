#pragma once

#include <QString>

#include <cstdint>

// The 44-character band-mode string of a DXCC entity: four blocks of eleven,
// one block per mode (phone, CW, RTTY, digital), one character per band
// (160M .. 2M) within a block.
namespace StatusString {

inline constexpr int kLength = 44;

// The 1-based position (b - 2) + (m - firstMode) * 11 of a band-mode string
// made of eleven-band blocks; -1, reported under `procedure`, when that
// overflows 16 bits.
std::int16_t BlockPosition(std::int16_t bandIndex, std::int16_t modeIndex, std::int16_t firstMode,
                           const char* procedure);

// 1-based position of band index b (3..13) and mode index m (14..17):
// (b - 2) + (m - 14) * 11; -1 when that overflows 16 bits.
std::int16_t GetIndex(std::int16_t bandIndex, std::int16_t modeIndex);
// The cell of a band and mode, "" when the string is not 44 characters long
// or the position lies outside it.
QString GetProgress(const QString& statusString, std::int16_t bandIndex, std::int16_t modeIndex);

}  // namespace StatusString
