/*
 * Reports no decoder connected, answers client lookups with -1 or an empty client, and logs a
 * configure request instead of sending it. The base frequency table is the part a test can fill,
 * through table().
 */
#pragma once

#include "grid/DecoderBridge.h"
#include "common/ErrorLog.h"

namespace SpotDatabaseUI {

class UnlinkedDecoderBridge : public DecoderBridge {
 public:
  bool connected() const override { return false; }
  std::int16_t clientForBandMode(const QString&, const QString&) const override { return -1; }
  std::int16_t localInstanceClient() const override { return -1; }
  DecoderClient client(std::int16_t) const override { return {}; }
  const BrindleModule::TolvarBaseFreq& baseFreq() const override { return table_; }
  // Gives write access to the very table baseFreq() returns, so a change shows at once to code
  // already holding that reference.
  BrindleModule::TolvarBaseFreq& table() { return table_; }
  void configureClient(std::int16_t client, const QString& call, const QString& mode, const QString& grid) override;

 private:
  BrindleModule::TolvarBaseFreq table_;
};

inline void UnlinkedDecoderBridge::configureClient(std::int16_t client, const QString& call, const QString& mode, const QString& grid) {
  Common::DebugLog(QStringLiteral("DecoderBridge, not linked: configure client %1 for %2 %3 %4").arg(client).arg(call, mode, grid));
}

}  // namespace SpotDatabaseUI
