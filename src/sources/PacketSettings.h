#pragma once

#include "common/SecretSetting.h"

#include <QString>

#include <memory>

class OptionsModel;

// The packet source's options, kept as controls of the options model and
// saved the moment they change (section Cluster): the source on, automatic
// connection, the node's callsign, the window's caption, the user name and
// password (in the secret store), the packet and log-off commands,
// keep-alive, announcements and talk only, and the hide box of source 4.
// The initial command of source 4 and the talk alert are the cluster rows'.
class PacketSettings {
 public:
  explicit PacketSettings(OptionsModel& model) : model_(model) {}

  // Defines the controls the options model does not hold yet and installs the savers.
  void Define();
  // Everything but the enable box, which LoadEnabled sets last: setting it opens the port.
  void Load();
  void LoadEnabled();

 private:
  OptionsModel& model_;
  // What the secret store holds, shared with the password's saver, which outlives this object.
  std::shared_ptr<Common::KeptSecret> keptPassword_ = std::make_shared<Common::KeptSecret>();
};
