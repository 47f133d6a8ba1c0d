#pragma once

#include <QWidget>

class ConfigWindow;
class QComboBox;
class TNCComm;

// The TNC Serial Port tab: the six selectors of the packet TNC's port
// (port, speed, word length, stop bits, parity, flow control) showing the
// port's settings; a choice is stored at once and reopens an open port.
class TNCTab : public QWidget {
 public:
  TNCTab(ConfigWindow& window, TNCComm& port);

  QComboBox* selector(int index) const;  // TNCCombo(0) .. (5)
  // Shows the port's settings in the selectors.
  void showSettings();

 private:
  void chosen(int list, int position);

  TNCComm& port_;
};
