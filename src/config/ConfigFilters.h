#pragma once

#include <QString>

// The display filter windows as the configuration asks them.
class ConfigFilters {
 public:
  virtual ~ConfigFilters() = default;
  virtual QString currentSpotFilter() const = 0;
  virtual void showBandFilterXcvrFreq(bool shown) = 0;
  virtual void unloadFilterWindows() = 0;
};

