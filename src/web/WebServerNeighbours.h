#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the web server asks of the program around it; the composition root
// gives the real one. Filter state itself is read from the filter windows.
class WebServerNeighbours {
 public:
  virtual ~WebServerNeighbours() = default;
  // A button of the main window's filter panel ("FilterCallCmd", "FilterSQLCmd(3)", ...), clicked as the operator does.
  virtual void clickMainWindowButton(const QString& control) = 0;
  // The main window's SFI, A and K texts.
  virtual QStringList solarIndices() const = 0;
  // The transmit frequency and mode, while the transceiver controller is connected.
  virtual std::optional<QString> transceiver() const = 0;
  // The spot field of the operator's region ("EU" ...), empty when none is set.
  virtual QString operatorRegionField() const = 0;
};

