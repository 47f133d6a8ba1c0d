/*
 * Every command override has an empty body, so a command sent here returns normally and changes
 * nothing. A derived fake therefore overrides just the commands its test watches, and the rest
 * stay silent.
 */
#pragma once

#include "suitelink/DDECommandTarget.h"

// The siblings' commands reach nothing; the bridge is not connected. A test's fake derives from it.
class UnlinkedCommandTarget : public SuiteLink::DDECommandTarget {
 public:
  void shutdown() override {}
  void iconify() override {}
  void activate() override {}
  void resetWindows(int) override {}
  void displaySolarHistory() override {}
  // The class keeps no state, so this stays false however many commands have gone through.
  bool bridgeConnected() const override { return false; }
  void activateTolvarEntry(int) override {}
  void newLog(const QString&) override {}
  void loadAwardGoals() override {}
  void refreshGrid() override {}
  void bandspreadUpdate() override {}
  void updateProgress(const QStringList&) override {}
  void recomputeProgress(const QString&) override {}
  void spotStation(const QString&) override {}
  void conveySpot(int, const QString&, const QString&, const QString&, const QString&, const QString&) override {}
  void announceBand(const QString&) override {}
  void updateFilter(const QString&, const QString&) override {}
  void updateBandspread(const QString&) override {}
  void prune() override {}
  void compact() override {}
  void clearDatabase() override {}
};
