/*
 * Keeps the one file-local seam that PacketWindow reads and SetPacketWindow fills.
 */
#include "sources/PacketWindowControl.h"

#include "common/Seam.h"

namespace {
Seam<PacketWindowControl> seam("SetPacketWindow");
}  // namespace

PacketWindowControl& PacketWindow() { return seam(); }
void SetPacketWindow(PacketWindowControl* given) { seam.set(given); }
