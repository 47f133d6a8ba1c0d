#pragma once

#include "mainwindow/BrowseHistory.h"

#include <QObject>

#include <cstdint>

// The entries the operator activated, behind the main window's top-left < and
// > buttons. A step selects the entry in the grid and asks for it to be
// activated again as a plain double-click does. A cleared spot database
// empties the history: the new database numbers its entries afresh, so an
// Index kept from before would name another station's entry.
class SpotHistory : public QObject {
  Q_OBJECT

 public:
  static SpotHistory& Instance();

  void InitializeSpotHistory();
  void NewSpotHistory(std::int32_t spotIndex);
  void PreviousSpotHistory();
  void NextSpotHistory();
  const BrowseHistory<SpotHistoryEntry>& history() const { return history_; }

 Q_SIGNALS:
  void spotHistoryButtons(bool previous, bool next);
  // The entry is the grid's current row now; activate it (no modifier).
  void activateSpot(std::int32_t spotIndex);

 private:
  SpotHistory();
  void show(std::int32_t spotIndex, bool back);
  void buttons();

  BrowseHistory<SpotHistoryEntry> history_;
};
