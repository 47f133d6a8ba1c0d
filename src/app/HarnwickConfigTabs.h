#pragma once

#include <memory>

class BridgeProgram;
class ConfigWindow;
class HarnwickClusters;
class HarnwickColours;
class HarnwickGrid;
class HarnwickServices;

// The configuration window's tab handlers in the running program, acting on
// the modules they serve: the bridge program's control, the mail server, the
// announcement queue and the spot database store's panels.
class HarnwickConfigTabs {
 public:
  HarnwickConfigTabs(ConfigWindow& window, HarnwickServices& services, HarnwickClusters& clusters, HarnwickColours& colours,
                     BridgeProgram& bridge, HarnwickGrid& grid);
  ~HarnwickConfigTabs();

  // Every colour swatch painted from its target, once the start-up has loaded the colours.
  void ShowLoadedColours();

 private:
  struct Tabs;
  std::unique_ptr<Tabs> tabs_;
};
