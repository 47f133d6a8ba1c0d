/*
 * Lets the grid's code run without the windows around it: requests to open or fill a window become
 * debug log lines through unlinkedGridRequest(), and visibility queries answer false. The
 * exception is a heading click, which really sorts the display through
 * SpotDatabaseModule::SortDisplay() and remembers a direction for each column.
 */
#pragma once

#include "grid/GridNeighbours.h"
#include "common/ErrorLog.h"
#include "grid/GridSort.h"
#include "grid/PopupMenu.h"

namespace SpotDatabaseUI {

class UnlinkedGridNeighbours : public GridNeighbours {
 public:
  void newSpotHistory(std::int32_t index) override;
  bool awardTrackingVisible() const override { return false; }
  void showAwardTracking(const PopupSpotInfo& entry) override;
  void showNotes(const QString& caption, const QString& notes) override;
  void setFilterPanelText(const QString& text) override;
  bool overrideDatabasePresent() const override { return false; }
  void showSpecialCall(const QString& call) override;
  void openIgnoreUntil(const QString& call) override;
  bool enqueueSNRPrediction(const QString& call, const QString& kHz, const QString& mode, const QString& grid,
                            std::int32_t index) override;
  // Sorts the display itself, keeping each column's direction.
  void headingSort(int column, const QString& field, const QString& caption) override;
  // The tip is the cell's shown text unchanged, whatever the row and column.
  QString cellTip(int, int, const QString& shown) const override { return shown; }

 private:
  // One flag per column, for columns 0 to 132. All start as true because headingSort() flips the
  // flag before using it, which makes a column's first sort ascending.
  std::array<bool, 133> descending_ = [] {
    std::array<bool, 133> all{};
    all.fill(true);
    return all;
  }();
};

inline void unlinkedGridRequest(const QString& what) { Common::DebugLog(QStringLiteral("GridNeighbours, not linked: ") + what); }

inline void UnlinkedGridNeighbours::newSpotHistory(std::int32_t index) { unlinkedGridRequest(QStringLiteral("spot history %1").arg(index)); }
inline void UnlinkedGridNeighbours::showAwardTracking(const PopupSpotInfo& entry) { unlinkedGridRequest("award tracking for " + entry.callsign); }
// The notes text itself is left out of the log; the caption alone identifies the request.
inline void UnlinkedGridNeighbours::showNotes(const QString& caption, const QString&) { unlinkedGridRequest("notes window " + caption); }
inline void UnlinkedGridNeighbours::setFilterPanelText(const QString& text) { unlinkedGridRequest("filter panel text " + text); }
inline void UnlinkedGridNeighbours::showSpecialCall(const QString& call) { unlinkedGridRequest("special callsign list at " + call); }
inline void UnlinkedGridNeighbours::openIgnoreUntil(const QString& call) { unlinkedGridRequest("ignore-until window for " + call); }
// Returns false after logging, so the caller learns that no prediction was queued.
inline bool UnlinkedGridNeighbours::enqueueSNRPrediction(const QString& call, const QString&, const QString&, const QString&,
                                                  std::int32_t) {
  unlinkedGridRequest("SNR prediction for " + call);
  return false;
}
inline void UnlinkedGridNeighbours::headingSort(int column, const QString& field, const QString&) {
  // Guards the array access below: a column outside 0 to 132 sorts nothing and changes no
  // direction.
  if (column < 0 || column >= int(descending_.size())) return;
  // Flips the stored flag and uses the new value. For a field "Freq", the first click gives
  // "Freq", the second "Freq DESC", the third "Freq" again; sorting another column in between does
  // not reset it.
  const bool descending = descending_[size_t(column)] = !descending_[size_t(column)];
  SpotDatabaseModule::SortDisplay(descending ? field + QStringLiteral(" DESC") : field);
}

}  // namespace SpotDatabaseUI
