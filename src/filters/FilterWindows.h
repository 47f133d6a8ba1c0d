#pragma once

#include "filters/BandFilterUI.h"
#include "filters/CheckFilterUI.h"
#include "filters/FilterPanel.h"
#include "filters/HiddenFilterUI.h"
#include "filters/SQLFilterUI.h"

// The filter windows' state, one of each for the program's run: the display
// filter, spot recording, the statistics and the web server read them here.
namespace FilterWindows {

BandFilterUI& Band();
CheckFilterUI& Mode();
CheckFilterUI& Origin();
CheckFilterUI& Cont();
HiddenFilterUI& Hidden();
SQLFilterUI& SQL();
FilterPanel& Panel();

// Fresh windows, not loaded, every control at its design value (for tests;
// windows bound to the old ones must be gone first).
void Reset();

}  // namespace FilterWindows
