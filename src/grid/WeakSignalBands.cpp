/*
 * Maps weak-signal modes and bands to sub-bands and picks the dial frequency for a spot.
 * SetBaseUpperFreq fills the slots from 0 upwards, and Tolvar_QSYFreq relies on that order to stop
 * early. DialBelow gives the fallback frequency.
 */
#include "grid/WeakSignalBands.h"

#include "common/ErrorLog.h"
#include "intake/NumberFormat.h"
#include "platform/RuntimeError.h"
#include "reference/BandTables.h"

#include <cmath>

namespace BrindleModule {

int TolvarModeIndex(const QString& mode) {
  static const char* const kModes[] = {"FT8", "JT9", "JT65", "JT65A", "JT65B", "JT65C", "JT65B2",
                                       "JT65C2", "FT4", "WSPR", "MSK144", "Q65", "FT2"};
  // The position in kModes is the mode index, so its order and length must match kTolvarModes and
  // the table.
  for (int i = 0; i < kTolvarModes; ++i)
    if (mode == QLatin1StringView(kModes[i])) return i;
  // Plain Q65 was matched above; this takes Q65A and the like to the same index.
  if (mode.size() == 4 && mode.startsWith(QLatin1StringView("Q65"))) return 11;
  return -1;
}

void TolvarBaseFreq::InitializeBaseFreqTable() { slots_.fill(Slot{}); }

void TolvarBaseFreq::SetBaseUpperFreq(const QString& mode, const QString& band, double lower, double upper) {
  const int m = TolvarModeIndex(mode);
  const int b = SpotDatabaseModule::BandNameFilterIndex(band.toLower());
  if (m < 0 || b <= 0) return;
  for (int s = 0; s < kSlots; ++s) {
    Slot& slot = at(m, b, s);
    if (slot.lower == -1) {
      slot = {lower, upper};
      return;
    }
    // The pair replaces the slot and is not inserted before it: 14070 arriving after 14074 leaves
    // only 14070.
    if (slot.lower > lower) {
      Common::WriteErrorLog(QStringLiteral("BrindleModule.SetBaseUpperFreq unexpected BaseFreq: ") + QString::number(lower) +
                            QStringLiteral(", UpperFreq = ") + QString::number(upper) + QStringLiteral(", theMode = ") +
                            mode + QStringLiteral(", theBand = ") + band + QStringLiteral(", Tolvar_BaseFreq = ") +
                            QString::number(slot.lower));
      slot = {lower, upper};
      return;
    }
  }
}

}  // namespace BrindleModule

namespace SpotDatabaseUI {

double Tolvar_QSYFreq(const BrindleModule::TolvarBaseFreq& table, double kHz, std::int16_t band, std::int16_t mode) {
  if (mode < 0 || mode >= BrindleModule::kTolvarModes || band < 0 || band >= BrindleModule::kBands) {
    Common::ReportError(Common::kSubscriptOutOfRange, QStringLiteral("SpotDatabaseUI.Tolvar_QSYFreq"));
    return -1;
  }
  for (int s = 0; s < BrindleModule::kSlots; ++s) {
    const auto& slot = table.slot(mode, band, s);
    // Slots ascend, so no later one can hold the frequency.
    if (slot.lower == -1 || slot.lower > kHz) return -1;
    if (kHz < slot.upper) return slot.lower;
  }
  return -1;
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

// 14075.3 gives 14074.8 and so 14075; 14075 gives 14074.5 and so the even 14074.
double DialBelow(double kHz) { return RoundHalfEven(kHz - 0.5); }

QString FrequencyText(double kHz) { return NumberFormat::General(kHz); }

}  // namespace SpotDatabaseUI
