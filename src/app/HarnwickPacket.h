#pragma once

#include "sources/PacketSource.h"
#include "sources/PacketWindowControl.h"
#include "sources/ui/PacketUI.h"

class ClusterSources;
class Macros;
class QWidget;

// The packet source in the running program: its window made at once, so it
// exists before the configuration window loads; its options defined and
// loaded with the spot sources, the enable box last (which opens the port);
// the macros' packet commands reach it; the main window's clock offers the
// automatic connection every second.
class HarnwickPacket : public PacketWindowControl {
 public:
  HarnwickPacket(ClusterSources& sources, Macros& macros);
  ~HarnwickPacket() override;

  PacketSource& Source() { return source_; }
  PacketUI& Window() { return window_; }

  void Initialize();
  // Each second: the automatic connection offered, and the title's clock advanced.
  void Tick() {
    source_.AutoConnect();
    source_.UpdateCaption();
  }
  // The window's placement saved, the chosen model kept, the port closed.
  void Terminate();
  // The lamp's click: the window shown, the source switched on first when it is off.
  void ShowWindow();
  // Shows the window, loading it first where needed; the source stays as it is.
  void OpenWindow();

  // A macro's connect and disconnect are the operator's.
  void MakeConnection(const QString& callsign) override { source_.OperatorConnect(callsign); }
  void ClearConnection() override { source_.DisconnectCmd_Click(); }

  // The serial port library's version, for the configuration window's label.
  static QString SerialPortVersion();

 private:
  ClusterSources& sources_;
  PacketSource source_;
  PacketUI window_;
};
