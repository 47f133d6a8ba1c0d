#pragma once

class BridgeOptions;
class ConfigWindow;

// The General tab's keys and buttons: the callsign and number filters, the
// error log, the help browser's selection and the network service's port.
class GeneralTab {
 public:
  GeneralTab(ConfigWindow& window, BridgeOptions& bridge);

  void DisplayInfoCmd_Click();
  void BrowserSelectCmd();
  // The sub-band file chosen in the file dialog and read at once.
  void SubBandCmd();

 private:
  ConfigWindow& window_;
};
