#pragma once

#include "mainwindow/ui/SecondaryWindows.h"

#include <memory>

namespace Propagation {
class PropagationAnalysisWindow;
class SolarData;
class SolarHistoryWindow;
}  // namespace Propagation

// The secondary windows the main window's buttons open in the running
// program: the solar history (History, and the "displaysolarhistory" command)
// and the propagation analysis (Prop). Both are loaded hidden at start-up
// after the solar history, and unloaded at shutdown. The analysis's maximum
// distance follows a switch of the distance unit, and spot intake waits while
// its chart's thumb is dragged.
class HarnwickSecondaryWindows : public SpotDatabaseUI::SecondaryWindows {
 public:
  explicit HarnwickSecondaryWindows(Propagation::SolarData& solar);
  ~HarnwickSecondaryWindows() override;

  // Start-up, once the solar history is loaded: its window loaded hidden.
  void InitializeSolarHistory();
  // Start-up, after the solar history: the analysis window loaded hidden.
  void InitializePropagationAnalysis();
  // Shutdown: each window goes, its place saved.
  void UnloadPropagationAnalysis();
  void UnloadSolarHistory();
  // The clock's new UTC hour: the analysis's current-hour marker moves.
  void NewHour();

  // Whether the analysis's chart thumb is being dragged (spot intake waits meanwhile).
  bool AnalysisScrolling() const;

  // The spot-rate window Stats opens, made by the spot services.
  void SetStatisticsWindow(QWidget* stats) { stats_ = stats; }

  QWidget* spotStatisticsWindow() override { return stats_; }
  QWidget* propagationAnalysisWindow() override;
  QWidget* solarHistoryWindow() override;
  void updatePropagationAnalysis() override;
  // WSJT-X has no message that raises its windows, and another program's windows cannot be raised portably.
  void raiseDecoderWindows() override;

 private:
  class AnalysisDistance;
  Propagation::SolarData& solar_;
  QWidget* stats_ = nullptr;
  std::unique_ptr<Propagation::SolarHistoryWindow> solarWindow_;
  std::unique_ptr<Propagation::PropagationAnalysisWindow> analysis_;
  std::unique_ptr<AnalysisDistance> distance_;
};
