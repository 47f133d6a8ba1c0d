#pragma once

#include "intake/OutgoingSpotWindow.h"

// Until a main window is given, the panel is empty and no source is connected.
class UnlinkedOutgoingSpotWindow : public OutgoingSpotWindow {
 public:
  QString panelCallsign() const override { return {}; }
  void setPanelCallsign(const QString&) override {}
  QString panelFreq() const override { return {}; }
  QString panelNotes() const override { return {}; }
  void setPanelNotes(const QString&) override {}
  bool sourceLampConnected(int) const override { return false; }
};
