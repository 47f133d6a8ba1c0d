#pragma once

#include <cstdint>
#include <memory>

class Bandspread;
class HarnwickWindows;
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

// The grid's controller, and the windows and subsystems its commands reach
// given for as long as this lives.
class Given {
 public:
  Given(SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows);
  ~Given();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
// An entry deleted from the grid on the transceiver's band resends the bandspread.
void ConnectBandspread(Bandspread& bandspread);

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
