#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace SpotDatabaseUI {

struct PopupSpotInfo;

// What the grid's commands ask of windows and subsystems built after it: the
// spot history, the award tracking and notes windows, the configuration
// window, the ignore-until window, the filter panel and the propagation
// queue. Given by the composition root.
class GridNeighbours {
 public:
  virtual ~GridNeighbours() = default;
  virtual void newSpotHistory(std::int32_t index) = 0;
  virtual bool awardTrackingVisible() const = 0;
  // Shows the award tracking for the entry (about 100 ms later, focus back to the main window).
  virtual void showAwardTracking(const PopupSpotInfo& entry) = 0;
  virtual void showNotes(const QString& caption, const QString& notes) = 0;
  virtual void setFilterPanelText(const QString& text) = 0;
  virtual bool overrideDatabasePresent() const = 0;
  // The configuration window at the special-callsign list, moved to the callsign.
  virtual void showSpecialCall(const QString& call) = 0;
  // The ignore-until window for the callsign; it enables popIgnoreUntil again when it closes.
  virtual void openIgnoreUntil(const QString& call) = 0;
  virtual bool enqueueSNRPrediction(const QString& call, const QString& kHz, const QString& mode, const QString& grid,
                                    std::int32_t index) = 0;
  // A double-click on the heading of grid column `column` (field `field`,
  // shown as `caption`): the main window's custom sort on that column, whose
  // direction flips with each double-click, ascending first; it sets the sort
  // frame's caption and clears the sort buttons.
  virtual void headingSort(int column, const QString& field, const QString& caption) = 0;
  // The floating tip of a cell: column -1 is a row's record selector, row -1
  // the heading (rows count from the display's first); `shown` is the cell's
  // text. Empty: no tip.
  virtual QString cellTip(int column, int row, const QString& shown) const = 0;
};

GridNeighbours& Neighbours();
void SetNeighbours(GridNeighbours* neighbours);

}  // namespace SpotDatabaseUI
