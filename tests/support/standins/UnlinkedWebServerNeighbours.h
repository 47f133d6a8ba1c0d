#pragma once

#include "web/WebServerNeighbours.h"

// Until the program gives its own: no buttons, no solar values, no transceiver.
class UnlinkedWebServerNeighbours : public WebServerNeighbours {
 public:
  void clickMainWindowButton(const QString&) override {}
  QStringList solarIndices() const override { return {QString(), QString(), QString()}; }
  std::optional<QString> transceiver() const override { return std::nullopt; }
  QString operatorRegionField() const override { return {}; }
};
