#include "sources/PacketWindowControl.h"

#include "common/ErrorLog.h"

namespace {

PacketWindowControl* given = nullptr;

}  // namespace

void UnlinkedPacketWindow::MakeConnection(const QString& callsign) {
  Common::WriteErrorLog(QStringLiteral("Macros: no packet window to connect to ") + callsign);
}

void UnlinkedPacketWindow::ClearConnection() {
  Common::WriteErrorLog(QStringLiteral("Macros: no packet window to disconnect"));
}

PacketWindowControl& PacketWindow() {
  static UnlinkedPacketWindow unlinked;
  return given ? *given : unlinked;
}

void SetPacketWindow(PacketWindowControl* window) { given = window; }
