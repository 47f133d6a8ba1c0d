#pragma once

#include <cstdint>

namespace SpotDatabaseModule {
class DisplayLayout;
}
namespace SpotDatabaseUI {
class MainWindow;
class SpotGridController;
}

// The spot grid of the main window: its display layout (shared with the
// configuration window's layout tab) and the controller of its splits,
// gestures and pop-up menu, for the run of the window.
namespace HarnwickGrid {

void Install(SpotDatabaseUI::MainWindow* window);
// Null before Install and after the window has gone.
SpotDatabaseUI::SpotGridController* Controller();
SpotDatabaseModule::DisplayLayout& Layout();

// Opening the spot database: the layout loads (repaired where its settings
// are bad), then the grid takes it.
void InitializeDisplayLayout();
void FormatSpotGrid();
// Shutdown, while the spot database is still open.
void SaveSpotGridLayout();
// A sibling's request to activate the weak-signal entry of that Index.
void ActivateTolvarEntry(std::int32_t index);

}  // namespace HarnwickGrid
