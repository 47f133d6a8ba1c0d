#pragma once

#include "app/HarnwickPacket.h"
#include "sources/ClusterHost.h"
#include "sources/ClusterSources.h"
#include "sources/Macros.h"
#include "sources/ui/ClusterWindows.h"

#include <memory>
#include <vector>

#include <cstdint>

class OptionsModel;
namespace SpotDatabaseUI {
class MainWindow;
}

// The telnet cluster, IRC and packet sources in the running program: their
// spots go to the spot queue, their states to the main window's lamps, and
// intake holds them as spot sources (the dequeue resumes their held-back
// text, outgoing spots go out through the designated one).
class HarnwickClusters {
 public:
  HarnwickClusters(OptionsModel& options, SpotDatabaseUI::MainWindow& window);
  ~HarnwickClusters();

  // After the options are loaded: the macros, the cluster rows, the windows of the enabled clusters.
  void Initialize();
  // The main window's clock: the first tick connects the clusters set to connect, every tick
  // refreshes the captions.
  void Tick();
  // Goodbye to the connected nodes and the windows' placement saved.
  void Terminate();

  // A click on a cluster's lamp (0..3), the packet lamp (4) or the IRC lamp
  // (5): its window shown, the source enabled first when it is off (which
  // opens the window), and no longer marked hidden.
  void ShowWindow(int index);
  ClusterWindows& Windows() { return windows_; }

  ClusterSources& Sources() { return sources_; }
  std::vector<SpotSource*> SpotSources();
  HarnwickPacket& Packet() { return *packet_; }
  // The lamp colour (&HBBGGRR) for a source's state.
  std::uint32_t LampColour(SourceLamp lamp) const;

 private:
  // Source `index`'s lamp: black until its window is loaded in this run, then its state's colour.
  void showLamp(int index);
  bool windowLoaded(int index) const;
  SourceLamp lamp(int index);
  void connectIntake();
  void connectPacket();

  SpotDatabaseUI::MainWindow& window_;
  SpotQueueClusterHost host_;
  ClusterSources sources_;
  Macros macros_;
  ClusterWindows windows_;
  std::unique_ptr<HarnwickPacket> packet_;
  bool ticked_ = false;
};
