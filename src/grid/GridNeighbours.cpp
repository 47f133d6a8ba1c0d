#include "grid/GridNeighbours.h"

#include "common/ErrorLog.h"
#include "grid/GivenSeam.h"
#include "grid/GridSort.h"
#include "grid/PopupMenu.h"


namespace SpotDatabaseUI {

namespace {
void unlinked(const QString& what) { Common::DebugLog(QStringLiteral("GridNeighbours, not linked: ") + what); }
GivenSeam<GridNeighbours, UnlinkedGridNeighbours> given;
}  // namespace

void UnlinkedGridNeighbours::newSpotHistory(std::int32_t index) { unlinked(QStringLiteral("spot history %1").arg(index)); }
void UnlinkedGridNeighbours::showAwardTracking(const PopupSpotInfo& entry) { unlinked("award tracking for " + entry.callsign); }
void UnlinkedGridNeighbours::showNotes(const QString& caption, const QString&) { unlinked("notes window " + caption); }
void UnlinkedGridNeighbours::setFilterPanelText(const QString& text) { unlinked("filter panel text " + text); }
void UnlinkedGridNeighbours::showSpecialCall(const QString& call) { unlinked("special callsign list at " + call); }
void UnlinkedGridNeighbours::openIgnoreUntil(const QString& call) { unlinked("ignore-until window for " + call); }
bool UnlinkedGridNeighbours::enqueueSNRPrediction(const QString& call, const QString&, const QString&, const QString&,
                                                  std::int32_t) {
  unlinked("SNR prediction for " + call);
  return false;
}
void UnlinkedGridNeighbours::headingSort(int column, const QString& field, const QString&) {
  if (column < 0 || column >= int(descending_.size())) return;
  const bool descending = descending_[size_t(column)] = !descending_[size_t(column)];
  SpotDatabaseModule::SortDisplay(descending ? field + QStringLiteral(" DESC") : field);
}

GridNeighbours& Neighbours() { return given.get(); }
void SetNeighbours(GridNeighbours* n) { given.set(n); }

}  // namespace SpotDatabaseUI
