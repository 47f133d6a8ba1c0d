#pragma once

// What the WSJT-X options drive of the bridge program Brindle, given by the
// composition root: the Enable box hands its state to the bridge link's
// control, which starts or links Brindle and stops it, and the "Network
// Service" frame's buttons restart the service Brindle connects to.
class BridgeProgram {
 public:
  virtual ~BridgeProgram() = default;
  // The WSJT-X spot source, and with it Brindle, turned on or off.
  virtual void setEnabled(bool on) = 0;
  // Listens again on the base port the options hold.
  virtual void restartService() = 0;
};
