#pragma once

#include "awards/ProgressColumn.h"

#include <QString>

#include <cstdint>

// The table MarathonProgress of the operator's log (one row per Marathon
// country, keyed by its Marathon code, and one per CQ zone, keyed "Z" and the
// zone) and what counts for the CQ DX Marathon: every band and mode column
// counts from 1 January of the year the program started.
namespace MarathonProgressTableDefinitions {

inline constexpr int kCodeField = 0;
inline constexpr int kMixedField = 3;
inline constexpr std::int16_t kNoBandIndex = 4;   // column NOBAND
inline constexpr std::int16_t kNoModeIndex = 17;  // column NOMODE

// Indexes 0..20.
ProgressColumns Columns();

// Sets the start date from the current UTC year, and with it the columns'.
void Initialize();
void InitializeMarathon();
// 1 January of the start year (set on first use when Initialize has not run).
double StartDate();
int StartYear();

// Band field index 5..16 of a band name in any case on or after the start
// date, else 4.
std::int16_t MarathonBandIndex(const QString& band, double date);
// Mode field index 18 phone, 19 CW, 20 digital (from the start date), else 17.
std::int16_t MarathonModeIndex(const QString& mode, double date);
// Goal captions: bands 5..16, modes 18..20 ("SSB", "CW", "Digital").
QString MarathonBandFieldName(std::int16_t bandIndex);
QString MarathonModeFieldName(std::int16_t modeIndex);
// Display captions of modes 18..20 ("Phone", "CW", "Digital").
QString CQMarathonModeFieldName(std::int16_t modeIndex);

// The number an entity code begins with (after blanks), 0 when none.
long EntityNumber(const QString& entityCode);
// The CODE of an entity's country row: the entity code, with "-" and the
// region for the five entities the Marathon splits, "522" for YU8 of 296.
QString GetMarathonCode(const QString& entityCode, const QString& regionCode);
// The name of a Marathon country that is a region of an entity ("-" may stand
// for "/"); for any other text the entity name of that DXCC prefix.
QString GetMarathonCountryName(const QString& regionCode);

}  // namespace MarathonProgressTableDefinitions
