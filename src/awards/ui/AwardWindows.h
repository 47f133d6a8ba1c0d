#pragma once

// Connects award status to its windows: the dialog that asks which log to
// use and the award tracking window's layout after each log open. Called by
// the main window at start-up, before the log is opened.
namespace AwardWindows {

void Install();

}  // namespace AwardWindows
