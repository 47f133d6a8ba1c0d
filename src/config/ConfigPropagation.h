#pragma once

#include <QString>

// Propagation and solar data as the configuration asks them: the forecast
// program's link, the watchdog of its replies, and the time of the last
// forecast refresh ("yyyy-mm-dd hh:mm:ss" UTC), read and saved with the options.
class ConfigPropagation {
 public:
  virtual ~ConfigPropagation() = default;
  virtual void suvelaInitialize() = 0;
  virtual void snrDequeueWatchdog() = 0;
  virtual void setLastSNRUpdate(const QString& text) = 0;
  virtual QString lastSNRUpdate() const = 0;
};

