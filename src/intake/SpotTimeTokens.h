#pragma once

#include <QString>

#include <cstdint>

// Tokens of cluster listings: spot times ("1234Z") and the dates that start
// SH/WWV rows ("14-Dec-2026"); the date value of a queued spot's date and
// time; and the guard that marks a change of a source's hide check box as the
// program's own.
struct WWVDateResult {
  bool IsValid = false;
  double WWVDate = 0;  // midnight of the date, meaningful only when valid
};

namespace ClusterModule {

bool IsSpotTime(const QString& token);
bool IsSpotDate(const QString& token);
// Valid only for a real date of the current UTC year or the year before.
WWVDateResult GetWWVDate(const QString& token);

// Spot sources 0..3 telnet clusters, 4 packet, 5 IRC. Index -1 is ignored
// with a debug line; any other index outside 0..5 is reported.
void SetIgnoreHiddenClick(std::int16_t index, bool flag);
bool IgnoreSourceHiddenClick(int index);
// All six flags down, as when the spot sources start.
void ClearIgnoreHiddenClicks();

}  // namespace ClusterModule

namespace SpotDatabaseModule {

// The spot's date plus the hours and minutes of its "hhmmZ" time; 0 when
// the two do not form a time.
double ComposeSpotTime(const QString& spotDate, const QString& spotTime);

}  // namespace SpotDatabaseModule
