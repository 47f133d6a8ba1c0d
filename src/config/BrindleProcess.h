#pragma once

#include "config/BridgeProgram.h"

#include <QString>

// Brindle as a program beside this one: recognised by its bus name on the
// session bus, started as a plain process from the folder this program was
// started from, with no shell between. Linking and the network service
// belong to the bridge link; until one is given, they only note their call.
class BrindleProcess : public BridgeProgram {
 public:
  // busName: Brindle's well-known name; folder: where the `brindle` executable is.
  BrindleProcess(QString busName, QString folder);

  static QString DefaultFolder();

  bool running() const override;
  bool start() override;
  void link() override;
  bool linked() const override { return linked_; }
  void stop() override;
  void restartService() override;

  QString program() const;

 private:
  QString busName_;
  QString folder_;
  bool linked_ = false;
};
