#pragma once

#include <QString>

// The leaderboard start date: leaderboard entries are needed for what their
// station has not been worked on since that date. Kept as "yyyy-mm-dd"
// under Configuration / LeaderboardStartDate.
namespace SpotDatabaseModule {

// From the text box's change: a text that is no date selects 1900-01-01
// and marks the box red and bold; the label shows the date in use, which is
// saved. Never fails.
void SetLeaderboardStartDate(const QString& text);
// The date in use: the box's text (at start-up the saved date) as a date,
// 1900-01-01 while it is none.
QString GetLeaderboardStartDate();

}  // namespace SpotDatabaseModule
