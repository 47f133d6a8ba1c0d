/*
 * Turns connect and disconnect requests into error log lines and opens no connection. Both methods
 * return nothing, so the log is the only sign that a request went nowhere.
 */
#pragma once

#include "sources/PacketWindowControl.h"
#include "common/ErrorLog.h"

// Logs the request.
class UnlinkedPacketWindow : public PacketWindowControl {
 public:
  void MakeConnection(const QString& callsign) override;
  void ClearConnection() override;
};

inline void UnlinkedPacketWindow::MakeConnection(const QString& callsign) {
  Common::WriteErrorLog(QStringLiteral("Macros: no packet window to connect to ") + callsign);
}
inline void UnlinkedPacketWindow::ClearConnection() {
  Common::WriteErrorLog(QStringLiteral("Macros: no packet window to disconnect"));
}
