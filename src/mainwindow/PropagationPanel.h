#pragma once

#include <QString>

#include <cstdint>

// What the propagation panel shows of the reported solar values: the
// smoothed sunspot number estimated from the solar flux, and the colours
// that tell how disturbed the A and K indices are.
namespace PropagationPanel {

// The solar flux and the A and K indices as the panel shows them, each as reported.
struct SolarIndices {
  QString sfi, a, k;
};

struct Style {
  std::uint32_t fore = 0x000000;  // &HBBGGRR
  std::uint32_t back = 0xFFFFFF;
  bool bold = false;
};

// 33.52 * sqrt(SFI + 85.12) - 408.99, rounded, kept to 0..300; empty for 0.
QString SmoothedSunspotNumber(const QString& sfiText);
Style AIndexStyle(const QString& text);
Style KIndexStyle(const QString& text);

}  // namespace PropagationPanel
