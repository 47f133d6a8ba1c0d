#pragma once

#include "grid/WeakSignalBands.h"

#include <QString>

#include <cstdint>

// What weak-signal activation asks of the bridge link: whether the bridge
// program is linked, its decoder clients (the WSJT-X instances), the
// weak-signal sub-band table and the configure request. Given by the
// composition root.
namespace SpotDatabaseUI {

struct DecoderClient {
  bool valid = false;
  QString decodeBand, decodeMode, myCall;
  double decodeFreq = 0;  // kHz
};

class DecoderBridge {
 public:
  virtual ~DecoderBridge() = default;
  virtual bool connected() const = 0;
  // The lowest valid client decoding exactly that band and mode, else -1.
  virtual std::int16_t clientForBandMode(const QString& band, const QString& mode) const = 0;
  virtual std::int16_t localInstanceClient() const = 0;
  virtual DecoderClient client(std::int16_t number) const = 0;
  virtual const BrindleModule::TolvarBaseFreq& baseFreq() const = 0;
  virtual void configureClient(std::int16_t client, const QString& call, const QString& mode, const QString& grid) = 0;
};

DecoderBridge& Bridge();
void SetBridge(DecoderBridge* bridge);

}  // namespace SpotDatabaseUI
