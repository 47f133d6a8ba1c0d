#pragma once

#include <QString>

// The suite link as the configuration tells it: the program's own items the
// siblings follow ("LogDebuggingInfo", "ProcessPriority", the WSJT-X options).
class SuiteItems {
 public:
  virtual ~SuiteItems() = default;
  virtual void setItem(const QString& item, const QString& value) = 0;
};

