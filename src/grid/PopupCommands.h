#pragma once

#include "grid/ActivationOptions.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "grid/SuiteCommands.h"
#include "grid/WeakSignalBands.h"

// The commands of the grid's pop-up menu, each acting on the right-clicked
// entry's record. Deleting the grid row and the clipboard belong to the grid
// view; everything else is here.
namespace SpotDatabaseUI {

class PopupCommands {
 public:
  PopupCommands(SuiteCommands& suite, GridNeighbours& neighbours, const BrindleModule::TolvarBaseFreq& table)
      : suite_(suite), neighbours_(neighbours), table_(table) {}

  // Runs the item's command; false for an item this class does not handle
  // (the clipboard, Delete, an unknown name).
  bool run(const QString& item, PopupSpotInfo& info, const ActivationOptions& options);

  // QSY with the QSX given ("" for simplex); the entry goes onto the spot history.
  void DoPopQSY(const PopupSpotInfo& info, const QString& qsx, const ActivationOptions& options);
  void QSYNoModeChange(const PopupSpotInfo& info);
  void positionUpdate(const PopupSpotInfo& info);
  void lookup(const PopupSpotInfo& info);
  void displayNotes(const PopupSpotInfo& info);
  void displayNear(const PopupSpotInfo& info);
  void predictSNR(const PopupSpotInfo& info);
  void createOverride(const PopupSpotInfo& info);
  void hide(const PopupSpotInfo& info);
  void ignore(const PopupSpotInfo& info);
  void ignoreUntil(const PopupSpotInfo& info);
  void enableAutoScroll();

 private:
  SuiteCommands& suite_;
  GridNeighbours& neighbours_;
  const BrindleModule::TolvarBaseFreq& table_;
};

}  // namespace SpotDatabaseUI
