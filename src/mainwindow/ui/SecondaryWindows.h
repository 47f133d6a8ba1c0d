#pragma once

class QWidget;

// The windows of later subsystems that the main window's buttons and lamps
// open: the spot statistics, the propagation analysis, the solar history
// and the decoder's windows. The composition root
// gives the real ones (SetSecondaryWindows).
namespace SpotDatabaseUI {

class SecondaryWindows {
 public:
  virtual ~SecondaryWindows() = default;
  // The window itself, nullptr while it does not exist; the main window shows,
  // restores and focuses it.
  virtual QWidget* spotStatisticsWindow() = 0;
  virtual QWidget* propagationAnalysisWindow() = 0;
  virtual QWidget* solarHistoryWindow() = 0;
  // The propagation analysis's counts recomputed from the display as it is,
  // its filter left alone; then its focus trap at the back, focused.
  virtual void updatePropagationAnalysis() = 0;
  // The decoder's main and waterfall windows brought to the front without activating them.
  virtual void raiseDecoderWindows() = 0;
};

// The windows given (common/Seam.h).
SecondaryWindows& Windows();
void SetSecondaryWindows(SecondaryWindows* windows);

}  // namespace SpotDatabaseUI
