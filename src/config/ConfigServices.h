#pragma once

// The spot services as the configuration asks them: the distance tooltips,
// the operator's default location and the process priority.
class ConfigServices {
 public:
  virtual ~ConfigServices() = default;
  virtual void updateMaxSpotterDistTooltips(int unit) = 0;
  virtual void getDefaultQTH() = 0;
  virtual void setPriority(int level) = 0;  // 1 high, 2 above normal, 3 normal
};

