/*
 * Moves back and forward through the entries the operator activated. A step takes an entry from
 * the history, makes it the grid's current row and emits activateSpot; then the button states are
 * sent again.
 */
#include "mainwindow/SpotHistory.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "filters/SpotDisplayModel.h"
#include "spotdb/SpotDatabaseEvents.h"

#include <QCoreApplication>

SpotHistory& SpotHistory::Instance() {
  static SpotHistory history;
  return history;
}

SpotHistory::SpotHistory() {
  // Made on the first call of Instance(), so a clearing before that goes unheard.
  connect(&SpotDatabaseModule::Events(), &SpotDatabaseEvents::cleared, this, &SpotHistory::InitializeSpotHistory);
}

void SpotHistory::InitializeSpotHistory() {
  history_.clear();
  buttons();
}

void SpotHistory::NewSpotHistory(std::int32_t spotIndex) {
  Common::Trap(QStringLiteral("SpotDatabaseModule.NewSpotHistory, theSpotIndex = ") + QString::number(spotIndex), [&] {
    history_.record({spotIndex});
    buttons();
  });
}

// An entry no longer shown (pruned, deleted, filtered out) cannot be made
// current: going back then selects the newest entry with autoscroll on.
void SpotHistory::show(std::int32_t spotIndex, bool back) {
  MainWindowView& w = Common::MainWindow();
  if (DisplayModel().positionOfIndex(spotIndex) < 0) {
    Common::ReportError(Common::kNoCurrentRecord, back ? QStringLiteral("SpotDatabaseModule.PreviousSpotHistory")
                                                       : QStringLiteral("SpotDatabaseModule.NextSpotHistory"));
    // A step forward leaves the current row as it is, and so does a step back in an empty grid.
    if (back && DisplayModel().entryCount() > 0) w.setCurrentRecordIndex(-1, true);
    return;
  }
  w.setCurrentRecordIndex(spotIndex, true);
  w.formatSpotGrid();
  // Pending events are handled here, after the row is selected and before it is activated, so
  // another history step may run inside this one.
  QCoreApplication::processEvents();
  Q_EMIT activateSpot(spotIndex);
}

void SpotHistory::PreviousSpotHistory() {
  Common::Trap("SpotDatabaseModule.PreviousSpotHistory", [this] {
    if (const auto entry = history_.stepBack()) show(entry->spotIndex, true);
    buttons();
  });
}

void SpotHistory::NextSpotHistory() {
  Common::Trap("SpotDatabaseModule.NextSpotHistory", [this] {
    if (const auto entry = history_.stepForward()) show(entry->spotIndex, false);
    buttons();
  });
}

void SpotHistory::buttons() { Q_EMIT spotHistoryButtons(history_.canStepBack(), history_.canStepForward()); }
