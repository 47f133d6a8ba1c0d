#pragma once

#include <cstdint>
#include <memory>

class Bandspread;
class HarnwickWindows;
class ScrolledGrid;
namespace SpotDatabaseModule {
class DisplayLayout;
}
namespace SpotDatabaseUI {
class MainWindow;
class SpotGridController;
}

// The spot grid of the main window: its display layout (shared with the
// configuration window's layout tab), the controller of its splits, gestures
// and pop-up menu, and the splits as the horizontal scroll reads them. The
// program builds it right after the window, so everything built later is
// given it; it goes before the window.
class HarnwickGrid {
 public:
  explicit HarnwickGrid(SpotDatabaseUI::MainWindow& window);
  ~HarnwickGrid();
  HarnwickGrid(const HarnwickGrid&) = delete;
  HarnwickGrid& operator=(const HarnwickGrid&) = delete;

  SpotDatabaseUI::SpotGridController& Controller() { return *controller_; }
  SpotDatabaseModule::DisplayLayout& Layout() { return *layout_; }
  ScrolledGrid& Columns() { return *columns_; }

  // Opening the spot database: the layout loads (repaired where its settings
  // are bad), then the grid takes it.
  void InitializeDisplayLayout();
  void FormatSpotGrid();
  // Shutdown, while the spot database is still open.
  void SaveSpotGridLayout();
  // A sibling's request to activate the weak-signal entry of that Index.
  void ActivateTolvarEntry(std::int32_t index);
  // An entry deleted from the grid on the transceiver's band resends the bandspread.
  void ConnectBandspread(Bandspread& bandspread);

  // The windows and subsystems the grid's commands reach, given for as long as this lives.
  class Given {
   public:
    Given(HarnwickGrid& grid, SpotDatabaseUI::MainWindow* window, HarnwickWindows* windows);
    ~Given();

   private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
  };

 private:
  std::unique_ptr<SpotDatabaseModule::DisplayLayout> layout_;
  std::unique_ptr<SpotDatabaseUI::SpotGridController> controller_;
  std::unique_ptr<ScrolledGrid> columns_;
};
