#pragma once

#include <QString>

#include <cstdint>

// The fixed numbering of spot modes: 99 rows of the mode filter (row 0 for a
// mode outside the table) with display and log names, the aliases that map a
// mode text to its row, the award-display and progress-list positions, the
// removal of a need letter, and the NCDXF beacon frequencies.
namespace SpotDatabaseModule {

constexpr int kModeRowCount = 99;  // rows 0..98
constexpr int kBeaconFreqCount = 5;

void InitializeModeArrays();
void InitializeBeaconFreqs();

// Names of a row as filled by InitializeModeArrays; "" for row 0 or outside.
QString ModeDisplayName(int row);
QString ModeLogName(int row);
// Beacon frequency 0..4 in kHz (20m, 17m, 15m, 12m, 10m); 0 outside.
float BeaconFreq(int position);

// Row of a mode text compared whole in upper case; 0 for none.
std::int16_t ModeFilterIndex(const QString& mode);
QString GetModeLogEnum(const QString& mode);
// 11 phone, 12 CW, 13 RTTY and digital modes counting as RTTY for DXCC; -1 else.
std::int16_t FullModeProgressIndex(const QString& mode);
QString ARRLModeProgressName(std::int16_t index);
// 11 phone, 12 CW, 13 RTTY, 14 the operator's digital mode family; -1 else.
std::int16_t ModeDDEProgressIndex(const QString& mode);
QString RemoveNeedLetter(const QString& needLetters, const QString& letter);

}  // namespace SpotDatabaseModule
