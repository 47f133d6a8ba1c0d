#pragma once

#include <QString>

// What the WSJT-X options drive of the bridge program Brindle: whether it
// runs, starting it, linking to it once it runs, and stopping it.
class BridgeProgram {
 public:
  virtual ~BridgeProgram() = default;
  // Brindle runs: its name is on the suite link.
  virtual bool running() const = 0;
  // Starts Brindle; false when it could not be started.
  virtual bool start() = 0;
  // Links to the running Brindle and asks it to start interoperating.
  virtual void link() = 0;
  virtual bool linked() const = 0;
  // Asks the linked Brindle to stop, and marks the link down.
  virtual void stop() = 0;
  // The network service Brindle connects to: restarted on its base port.
  virtual void restartService() = 0;
};
