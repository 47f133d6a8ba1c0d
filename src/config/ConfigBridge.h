#pragma once

// The bridge to WSJT-X as the configuration asks it: configured once its
// options are loaded, and told the process priority.
class ConfigBridge {
 public:
  virtual ~ConfigBridge() = default;
  virtual void brindleConfigure() = 0;
  virtual void sendProcessPriority(int level) = 0;  // 1 high, 2 above normal, 3 normal
};

