#pragma once

#include "common/WindowOpenings.h"

// No main window to keep clear: every window opens where it was designed.
class UnlinkedWindowOpenings : public WindowOpenings {
 public:
  std::optional<QPoint> openingPlace(const QString&, const QSize&, int, const std::vector<QRect>&) override {
    return std::nullopt;
  }
};
