#pragma once

// The filter windows' state in the settings store (section "Spot"): loaded
// into every filter window at start-up, and stored box family by box family
// after each filter change; the other keys are stored by their controls'
// own handlers.
namespace SpotDatabaseModule {

void LoadSpotFilterParameters();
void SaveBandFilterParameters();
void SaveModeFilterParameters();
void SaveOriginFilterParameters();
void SaveContFilterParameters();

}  // namespace SpotDatabaseModule
