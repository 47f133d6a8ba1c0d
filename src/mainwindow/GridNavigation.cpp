/*
 * Moves the grid's selection with the First, Last, Previous and Next buttons and switches
 * autoscroll on or off. The sort order decides which end is newest: the last row when ascending,
 * the first when descending. Reaching the newest end turns autoscroll on with current_ at -1 or,
 * in an empty grid, directly; other moves make the selected entry current and hold the display.
 * Button handlers refuse to run during another command or with the database closed, and hold the
 * command flag while they work.
 */
#include "mainwindow/GridNavigation.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayRefresh.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/MainWindowState.h"
#include "spotdb/SpotDatabaseStore.h"

#include <algorithm>

namespace {

QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Holds the command-in-progress flag while a button runs; lowered again also after an error.
class CommandHeld {
 public:
  CommandHeld() { MainWindowState::Instance().SetCommandInProgress(true); }
  ~CommandHeld() { MainWindowState::Instance().SetCommandInProgress(false); }
  CommandHeld(const CommandHeld&) = delete;
  CommandHeld& operator=(const CommandHeld&) = delete;
};

bool commandRefused() {
  return MainWindowState::Instance().GetCommandInProgress() || !SpotDatabaseModule::SpotDatabaseOpen();
}

}  // namespace

GridNavigation::GridNavigation(NavigationGrid& grid, QObject* parent) : QObject(parent), grid_(grid) {
  // The indicator blinks from the window's creation until autoscroll is first switched on.
  blink_.setInterval(kBlinkMs);
  // Each tick inverts phase_, which setIndicatorVisible() keeps equal to what is shown, so
  // blinking goes on correctly after a forced show or hide.
  connect(&blink_, &QTimer::timeout, this, [this] { setIndicatorVisible(!phase_); });
  blink_.start();
}

bool GridNavigation::ascending() { return SpotDatabaseModule::GetSpotRecordsetAscendingSort(); }

void GridNavigation::setIndicatorVisible(bool visible) {
  phase_ = visible;
  grid_.showIndicator(visible);
}

void GridNavigation::SetAutoScrollEnabled(bool enable) {
  Common::Trap("SpotDatabaseModule.SetAutoScrollEnabled", [&] {
    const bool up = ascending();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SetAutoScrollEnabled, theValue = ") + trueFalse(enable) +
                     QStringLiteral(", SpotDatabaseModule.GetSpotRecordsetAscendingSort = ") + trueFalse(up));
    if (enable) {
      // The first argument picks the button, true for Last. When ascending, up is true, so Last is
      // disabled because the newest end is already shown, and First is enabled.
      grid_.enableEndButton(up, false);
      grid_.enableEndButton(!up, true);
      blink_.stop();
      setIndicatorVisible(false);
    } else {
      // Only the button to the newest end is enabled, as it is the way back to autoscroll. The
      // other keeps its state, since the selection may be resting on that end.
      grid_.enableEndButton(up, true);
      grid_.colourIndicator(SpotDatabaseModule::GetUpdateSpotRecordsetFlag());
      setIndicatorVisible(true);
      blink_.start();
    }
    autoScroll_ = enable;
  });
}

void GridNavigation::SetCurrentRecordIndex(std::int32_t index, bool show) {
  // An index of -1 means no current entry; with show set, it leads ShowCurrentRecord() to the
  // newest entry and turns autoscroll on.
  current_ = index;
  if (show) ShowCurrentRecord();
}

void GridNavigation::ShowCurrentRecord() {
  if (current_ == -1) {
    SelectMostRecentEntry();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.ShowCurrentRecord enabling AutoScroll: CurrentRecordIndex=-1"));
    SetAutoScrollEnabled(true);
    return;
  }
  // An entry the display no longer shows leaves the selection and the flag as they are.
  const int row = grid_.rowOfEntry(current_);
  if (row >= 0) grid_.selectRow(row);
}

void GridNavigation::endButton(bool last) {
  grid_.enableEndButton(last, false);
  grid_.enableEndButton(!last, true);
}

void GridNavigation::SelectMostRecentEntry() {
  const bool up = ascending();
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SelectMostRecentEntry SpotDatabaseModule.GetSpotRecordsetAscendingSort = ") +
                   trueFalse(up));
  // An empty grid leaves both the selection and the end buttons untouched.
  if (grid_.rowCount() <= 0) return;
  grid_.selectRow(up ? grid_.rowCount() - 1 : 0);
  endButton(up);
}

void GridNavigation::SelectFirstEntry() { grid_.selectRow(0); }

void GridNavigation::SelectLastEntry() { grid_.selectRow(grid_.rowCount() - 1); }

void GridNavigation::SpotGridScrolled() {
  Common::Trap("SpotDatabaseModule.SpotGridScrolled", [&] {
    // The entry in the top visible row becomes current after scrolling; with no visible row the
    // former one is kept.
    const int top = grid_.topVisibleRow();
    const std::int32_t entry = top >= 0 ? grid_.entryAt(top) : -1;
    if (entry >= 0) current_ = entry;
  });
}

void GridNavigation::DoEnableAutoScroll() {
  const bool up = ascending();
  if (grid_.rowCount() > 0) grid_.selectRow(up ? grid_.rowCount() - 1 : 0);
  endButton(up);
  DoEnableAutoScrollWorker();
}

void GridNavigation::DoEnableAutoScrollWorker() {
  Common::Trap("SpotDatabaseUI.DoEnableAutoScrollWorker", [&] {
    // An empty grid has no row to select, so autoscroll is switched on directly. Otherwise -1 goes
    // through ShowCurrentRecord(), which selects the newest row first.
    if (grid_.rowCount() <= 0) {
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.DoEnableAutoScrollWorker enabling AutoScroll"));
      SetAutoScrollEnabled(true);
    } else {
      SetCurrentRecordIndex(-1, true);
    }
    SpotDatabaseModule::CheckSpotRecordsetUpdate(true);
    if (FilterPanelCommands::Instance().AgeFilterEnabled())
      SpotDatabaseModule::EnqueueBandAgeFilterAction(SpotDatabaseModule::kAgeFilterAction);
  });
}

// First or last row: autoscroll on when that is the newest end, else the row
// reached becomes the current entry and autoscroll goes off.
void GridNavigation::selectEnd(bool last) {
  const char* name = last ? "SpotDatabaseUI.SelectLastSpotDatabaseEntry" : "SpotDatabaseUI.SelectFirstSpotDatabaseEntry";
  if (grid_.rowCount() > 0) grid_.selectRow(last ? grid_.rowCount() - 1 : 0);
  // True for Last when ascending and for First when descending, the two cases that reach the
  // newest end.
  if (last == ascending()) {
    Common::DebugLog(QLatin1String(name) + (last ? QStringLiteral(": ascending") : QStringLiteral(": Descending")));
    DoEnableAutoScrollWorker();
    grid_.enableEndButton(last, false);
    return;
  }
  Common::DebugLog(QLatin1String(name) + (last ? QStringLiteral(": descending") : QStringLiteral(": Ascending")));
  // The row is read back from the grid instead of reusing the requested one, so an empty grid
  // gives no index and current_ keeps its value.
  const int row = grid_.currentRow();
  const std::int32_t index = row >= 0 ? grid_.entryAt(row) : -1;
  if (index >= 0) SetCurrentRecordIndex(index, true);
  SetAutoScrollEnabled(false);
}

// First or Last; the other button of the pair is enabled afterwards.
void GridNavigation::endClick(bool last) {
  // Tested before the flag is raised below; afterwards the handler would find its own flag and
  // refuse itself.
  if (commandRefused()) return;
  const QString name = last ? QStringLiteral("SpotDatabaseUI.SpotLastCmd_Click") : QStringLiteral("SpotDatabaseUI.SpotFirstCmd_Click");
  Common::Trap(name, [&] {
    const CommandHeld held;
    Common::DebugLog(name);
    selectEnd(last);
    grid_.focusFilterField();
    grid_.enableEndButton(!last, true);
  });
}

void GridNavigation::SpotFirstCmd_Click() { endClick(false); }

void GridNavigation::SpotLastCmd_Click() { endClick(true); }

// Without a current entry a step past the newest end moves nothing and only holds the display.
void GridNavigation::step(bool forward) {
  if (commandRefused() || grid_.rowCount() <= 0) return;
  Common::Trap(forward ? "SpotDatabaseUI.SpotNextCmd_Click" : "SpotDatabaseUI.SpotPrevCmd_Click", [&] {
    const CommandHeld held;
    // With ten ascending rows, row 9 selected and no current entry, Previous moves to row 8 while
    // Next leaves the selection alone.
    if (current_ >= 0 || forward != ascending()) {
      // Without a selected row the start lies just outside the grid: Next goes from -1 to row 0,
      // Previous from the row count to the last row. The clamp below keeps a step at either end on
      // its row.
      const int from = grid_.currentRow() >= 0 ? grid_.currentRow() : (forward ? -1 : grid_.rowCount());
      const int to = std::clamp(from + (forward ? 1 : -1), 0, grid_.rowCount() - 1);
      grid_.selectRow(to);
      SetCurrentRecordIndex(grid_.entryAt(to), true);
    }
    // Comes after the move and runs even if nothing moved, so any accepted step stops the display
    // from following new entries.
    SetAutoScrollEnabled(false);
    grid_.focusFilterField();
  });
}

void GridNavigation::SpotPrevCmd_Click() { step(false); }

void GridNavigation::SpotNextCmd_Click() { step(true); }

void GridNavigation::AutoscrollDisabled_Click() {
  // Acts as a click on the button for the newest end, which turns autoscroll on again.
  if (ascending()) SpotLastCmd_Click();
  else SpotFirstCmd_Click();
}
