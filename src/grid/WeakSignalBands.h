#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The weak-signal modes and the dial frequencies of their sub-bands: the
// decoder listens on the lower edge (the base frequency) of the sub-band that
// holds a spot, so that is where the transceiver goes.
namespace BrindleModule {

constexpr int kTolvarModes = 13;  // 0..12
constexpr int kBands = 22;        // the band filter rows 0..21
constexpr int kSlots = 8;

// 0 FT8, 1 JT9, 2 JT65, 3 JT65A, 4 JT65B, 5 JT65C, 6 JT65B2, 7 JT65C2, 8 FT4,
// 9 WSPR, 10 MSK144, 11 Q65 (and any four-character Q65x), 12 FT2; -1 for
// every other text. Exact and case-sensitive.
int TolvarModeIndex(const QString& mode);

// The sub-bands of each weak-signal mode and band, up to eight, in the order
// the sub-band file gives them; -1 marks an empty slot.
class TolvarBaseFreq {
 public:
  struct Slot {
    double lower = -1, upper = -1;
  };
  TolvarBaseFreq() { InitializeBaseFreqTable(); }
  void InitializeBaseFreqTable();
  // Ignores modes that are not weak-signal modes and unknown bands; a ninth
  // pair is dropped; a pair below an occupied slot's lower edge overwrites it
  // (logged).
  void SetBaseUpperFreq(const QString& mode, const QString& band, double lower, double upper);
  const Slot& slot(int mode, int band, int slot) const { return slots_[mode + kTolvarModes * band + kTolvarModes * kBands * slot]; }

 private:
  Slot& at(int mode, int band, int slot) { return slots_[mode + kTolvarModes * band + kTolvarModes * kBands * slot]; }
  std::array<Slot, kTolvarModes * kBands * kSlots> slots_;
};

}  // namespace BrindleModule

namespace SpotDatabaseUI {

// The base frequency (kHz) of the sub-band of mode and band holding f; -1 when
// none does. The scan stops at the first empty slot and at the first slot
// beginning above f. A mode or band index out of range is reported, -1.
double Tolvar_QSYFreq(const BrindleModule::TolvarBaseFreq& table, double kHz, std::int16_t band, std::int16_t mode);

// Rounds to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double value);
// f - 0.5 rounded half to even: the dial frequency guessed outside every sub-band.
double DialBelow(double kHz);
// A frequency in general number form, as the grid's captions and the
// transceiver controller read it: no grouping, no trailing zeros, the
// locale's decimal separator (14074, "14025,5" under de_DE).
QString FrequencyText(double kHz);

}  // namespace SpotDatabaseUI
