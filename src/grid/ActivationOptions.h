#pragma once

#include <array>

// The configuration options that activation and the pop-up QSY read, taken
// from the live options at the moment of use. Families: 0 digital and RTTY,
// 1 CW, 2 SSB, 3 AM, 4 FM. Option groups hold the selected index, -1 for none.
namespace SpotDatabaseUI {

struct ActivationOptions {
  bool autoPropForecast = false;
  std::array<bool, 5> serviceViaFK{true, false, false, false, false};
  std::array<bool, 5> autoRestore{true, true, true, true, true};
  std::array<bool, 5> autoMinimize{false, false, false, false, false};
  int cwMode = 0;     // 0 CW, 1 CW-R, 2 DMA
  int rttyMode = 0;   // 0 RTTY, 1 RTTY-R, 2 USB, 3 LSB, 4 PKT, 5 PKT-R
  int digiMode = 2;   // as rttyMode
  int wsjtxMode = 1;  // 0 USB, 1 Data/Pkt
  bool xcvrSplit = true;
  bool logFilterCall = true;  // "Call"; false for "Entity"
  bool enableSNRPrediction = false;
  bool confirmDeletion = true;

  // From the program's options (the defaults above when none are loaded).
  static ActivationOptions Current();
};

}  // namespace SpotDatabaseUI
