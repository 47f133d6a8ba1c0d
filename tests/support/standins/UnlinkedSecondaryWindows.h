/*
 * Gives a null pointer for each window asked for, so callers must test the result before using it;
 * update and raise requests do nothing.
 */
#pragma once

#include "mainwindow/ui/SecondaryWindows.h"

namespace SpotDatabaseUI {

// None of the windows exists.
class UnlinkedSecondaryWindows : public SecondaryWindows {
 public:
  QWidget* spotStatisticsWindow() override { return nullptr; }
  QWidget* propagationAnalysisWindow() override { return nullptr; }
  QWidget* solarHistoryWindow() override { return nullptr; }
  void updatePropagationAnalysis() override {}
  void raiseDecoderWindows() override {}
};

}  // namespace SpotDatabaseUI
