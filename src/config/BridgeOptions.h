#pragma once

#include <QString>

class BridgeProgram;
class Config;
class OptionsModel;

// The handlers of the "WSJT-X" frame and the "Network Service" frame: the
// Enable box hands its state to the bridge program, the highlight, lookup and
// port options reach Brindle as items of the program's suite-link server,
// and the base port has its Default and Restart commands. The keys are saved
// by the options' own change handlers. Lives as long as the options model.
class BridgeOptions {
 public:
  static constexpr const char* kDefaultBasePort = "52000";

  BridgeOptions(Config& config, BridgeProgram& program);
  BridgeOptions(const BridgeOptions&) = delete;
  BridgeOptions& operator=(const BridgeOptions&) = delete;

  // Enables or disables the nine controls that wait for Brindle's decoder.
  static void EnableBrindleControls(OptionsModel& model, bool on);
  // "Default" (0) and "Restart" (1).
  void TCPServiceCmd_Click(int index);

 private:
  void enabledChanged();
  void publish(const QString& control, const QString& item);

  Config& config_;
  BridgeProgram& program_;
};
