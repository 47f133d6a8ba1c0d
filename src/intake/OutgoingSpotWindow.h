#pragma once

#include <QString>

// The main window as outgoing spots ask it: the outgoing spot panel, whose
// callsign, frequency and notes a posted spot takes and which is cleared once
// it is sent, and whether a source's lamp shows it connected.
class OutgoingSpotWindow {
 public:
  virtual ~OutgoingSpotWindow() = default;
  virtual QString panelCallsign() const = 0;
  virtual void setPanelCallsign(const QString& callsign) = 0;
  virtual QString panelFreq() const = 0;
  virtual QString panelNotes() const = 0;
  virtual void setPanelNotes(const QString& notes) = 0;
  // Source lamp 0..6 shows the connected colour.
  virtual bool sourceLampConnected(int index) const = 0;
};
