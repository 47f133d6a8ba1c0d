#pragma once

#include "recording/RecordingNeighbours.h"

#include <QString>

#include <cstdint>

// What the spot services ask of the transceiver controller over the suite
// link. The default tells each request to the debug log and sends nothing,
// until the program gives the link's own.
class TransceiverController {
 public:
  virtual ~TransceiverController() = default;
  virtual bool connected() const = 0;
  // One entry of the bandspread ("updatespots").
  virtual void updateSpots(const BandspreadEntry& entry) = 0;
  virtual void clearSpots() = 0;
  // The band's whole number of MHz (1, 3, 7, 10, 14, 18, 21, 24, 28, 50, 144).
  virtual void bandspreadBand(int mhz) = 0;
};

class LoggingTransceiverController : public TransceiverController {
 public:
  bool connected() const override { return false; }
  void updateSpots(const BandspreadEntry& entry) override;
  void clearSpots() override;
  void bandspreadBand(int mhz) override;
};
