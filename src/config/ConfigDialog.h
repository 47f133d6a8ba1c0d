#pragma once

class Config;

// The configuration window itself, as the configuration asks it: hidden on the
// operator's close, and the modal first-run questions. Until the window is
// given, nothing is hidden and the load asks nothing.
class ConfigDialog {
 public:
  virtual ~ConfigDialog() = default;
  virtual void hideWindow() = 0;
  virtual void askOrigin(Config& config) = 0;
  virtual void askCallsign(Config& config) = 0;
};

