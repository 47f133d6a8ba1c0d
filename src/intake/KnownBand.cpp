/*
 * Decides whether a spot's frequency text can be placed in a band. The text is read as a number in
 * the user's locale and looked up in the band table, then in the sub-band table; one hit is
 * enough. Refusals are tallied under spot.Net in one shared RepeatCount, which
 * ForgetRefusedFrequencies clears.
 */
#include "intake/KnownBand.h"

#include "common/ErrorLog.h"
#include "common/NumberText.h"
#include "common/RepeatCount.h"
#include "reference/BandTables.h"
#include "reference/SubBandTable.h"

#include <cmath>

namespace Intake {

namespace {

Common::RepeatCount& refusals() {
  static Common::RepeatCount counts;
  return counts;
}

}  // namespace

void ForgetRefusedFrequencies() { refusals().Forget(); }

bool InKnownBand(const SpotQueueEntry& spot) {
  const std::optional<double> kHz = Common::LocaleTextToDouble(spot.Freq);
  // Text that is no number, an infinity, zero or a negative value skips both lookups and is
  // refused.
  if (kHz && std::isfinite(*kHz) && *kHz > 0) {
    if (!SpotDatabaseModule::GetFreqBandName(*kHz).isEmpty()) return true;
    const QString band = ClusterModule::GetBandNameForFreq(*kHz);
    if (!band.isEmpty() && band != QLatin1String("?")) return true;
  }
  refusals().Tell(
      spot.Net,
      [&] {
        return QStringLiteral("SpotDatabaseModule.EnqueueSpot: spot of %1 from %2 via %3 refused: the frequency "
                              "\"%4\" lies in no known band; later ones from %3 are counted")
            .arg(spot.Callsign.left(20), spot.Source.left(20), spot.Net.left(40), spot.Freq.left(40));
      },
      [&](qint64 n) {
        return QStringLiteral("SpotDatabaseModule.EnqueueSpot: %1 spots from %2 refused: frequency in no known band")
            .arg(n)
            .arg(spot.Net.left(40));
      });
  return false;
}

}  // namespace Intake
