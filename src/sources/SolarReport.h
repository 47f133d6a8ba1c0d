#pragma once

#include <cstdint>

// Solar flux and the A and K indices a cluster node reported: from a WWV
// announcement (stamped with the time of reception) or from a row of an
// SH/WWV listing (its own date and hour).
struct SolarReport {
  std::int16_t SFI = 0;
  std::int16_t A = 0;
  std::int16_t K = 0;
  bool FromListing = false;
  double Received = 0;  // UTC date value of the reception
  double Date = 0;      // a listing row's day, midnight
  std::int16_t Hour = 0;
};
