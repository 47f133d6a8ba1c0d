#pragma once

#include <QString>

// A spot made from a decode, as the bridge link carries it: nine field
// records in this order.
struct BridgeSpot {
  QString callsign;
  QString frequency;  // kHz, "14075.2"
  QString spotTime;   // "1234Z"
  QString spotDate;   // "2026-12-15"
  QString source;     // who heard or reported it
  QString band;       // the decoding instance's band, upper case
  QString mode;
  QString notes;
  int snr = -9999;  // dB, -9999 when unknown
};

QString SpotParameters(const BridgeSpot& spot);
// Missing fields read empty; an SNR that is no number reads as 0.
BridgeSpot ParseSpotParameters(const QString& parameters);
