#pragma once

#include <QString>

// What a macro's packet commands ask of the packet window: <packetconnect …>
// connects it to a callsign, <packetdisconnect> logs it off. The packet
// source gives the real one; until then UnlinkedPacketWindow logs the request.
class PacketWindowControl {
 public:
  virtual ~PacketWindowControl() = default;
  virtual void MakeConnection(const QString& callsign) = 0;
  virtual void ClearConnection() = 0;
};

class UnlinkedPacketWindow : public PacketWindowControl {
 public:
  void MakeConnection(const QString& callsign) override;
  void ClearConnection() override;
};

// The packet window the macros ask; never null.
PacketWindowControl& PacketWindow();
// Given by the composition root; nullptr brings the unlinked default back.
void SetPacketWindow(PacketWindowControl* window);
