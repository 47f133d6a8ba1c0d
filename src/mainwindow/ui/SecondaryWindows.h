#pragma once

class QWidget;

// The windows of later subsystems that the main window's buttons and lamps
// open: the spot statistics, the propagation analysis, the solar history
// and the decoder's windows. The composition root
// gives the real ones (SetSecondaryWindows); until then the unlinked default
// has none of them and the button only writes a debug line.
namespace SpotDatabaseUI {

class SecondaryWindows {
 public:
  virtual ~SecondaryWindows() = default;
  // The window itself, nullptr while it does not exist; the main window shows,
  // restores and focuses it.
  virtual QWidget* spotStatisticsWindow() { return nullptr; }
  virtual QWidget* propagationAnalysisWindow() { return nullptr; }
  virtual QWidget* solarHistoryWindow() { return nullptr; }
  // The propagation analysis's counts recomputed from the display as it is,
  // its filter left alone; then its focus trap at the back, focused.
  virtual void updatePropagationAnalysis() {}
  // The decoder's main and waterfall windows brought to the front without activating them.
  virtual void raiseDecoderWindows();
};

// The windows in force; never null.
SecondaryWindows& Windows();
// nullptr brings the unlinked default back.
void SetSecondaryWindows(SecondaryWindows* windows);

}  // namespace SpotDatabaseUI
