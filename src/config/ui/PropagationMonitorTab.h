#pragma once

#include <QObject>

class ConfigWindow;
class DXPeditionMonitor;
class QLineEdit;

// The "Station Propagation Monitor" frame of the Email Alarm tab: its
// callsign and addresses locked from the keyboard while monitoring is on,
// and "Stats", which shows the latest report. "Stats" leaves the focus in
// FocusTrap, a text box kept outside the frame's visible area (where Qt has
// no stacking order of sibling controls to send it behind), so that no
// button or box of the tab keeps it.
class PropagationMonitorTab : public QObject {
  Q_OBJECT

 public:
  PropagationMonitorTab(ConfigWindow& window, DXPeditionMonitor& monitor);

  QLineEdit* focusTrap() const { return focusTrap_; }
  void DXPeditionStatsCmd_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ConfigWindow& window_;
  DXPeditionMonitor& monitor_;
  QLineEdit* focusTrap_ = nullptr;
};
