#pragma once

#include "recording/RecordingNeighbours.h"

#include <functional>

// When the entity-lookup application links up, it is given every entry last
// spotted within its own spot lifetime (its setting, in hours, one by
// default) to plot, oldest first. Entries without entity or callsign are left
// out. The shared spot recordset is not touched: the walk reads its own.
namespace RecentSpots {

// Returns how many entries were given to `plot`.
int UpdateOrliskSpots(const std::function<void(const SpotPlot&)>& plot);

}  // namespace RecentSpots
