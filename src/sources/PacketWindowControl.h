#pragma once

#include <QString>

// What a macro's packet commands ask of the packet window: <packetconnect …>
// connects it to a callsign, <packetdisconnect> logs it off. The packet
// source gives the real one.
class PacketWindowControl {
 public:
  virtual ~PacketWindowControl() = default;
  virtual void MakeConnection(const QString& callsign) = 0;
  virtual void ClearConnection() = 0;
};

// The packet window the macros ask (common/Seam.h).
PacketWindowControl& PacketWindow();
void SetPacketWindow(PacketWindowControl* window);
