/*
 * Switches the program's distances between miles and kilometres. UpdateDistanceUnit puts the new
 * unit in force, converts the band boxes and the SNR limit by a factor, recomputes the stored
 * entries, refreshes the spot recordsets and last passes the factor to the held distance. Entries
 * are computed again from their grids and band rather than multiplied, so repeated switches add no
 * rounding to them. The order matters, because the computing functions are given no unit.
 */
#include "services/DistanceUnit.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Seam.h"
#include "filters/BandFilterUI.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilterWindows.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "common/ConfigWindowView.h"
#include "spotdb/SpotDatabaseStore.h"
#include "common/NumberText.h"
#include "intake/NumberFormat.h"

#include <cmath>

namespace DistanceUnit {
namespace {

// Holds 0 or 1 only, as SetUnitInForce reduces its argument.
std::int16_t g_unit = 0;
Seam<HeldDistance> held("DistanceUnit::SetHeldDistance");

// "#.0": one decimal in the locale's separator, no leading zero (",8" under de_DE).
QString OneDecimal(double v) { return NumberFormat::Format(v, NumberFormat::kOneDecimal); }

// One entry's new values, kept until reading has ended; -1 stands for a distance that could not be
// computed.
struct EntryDistances {
  QVariant index;
  std::int32_t odx, distance;
  float omdx;
};

// Reads all rows first and lets the recordset go at the end of the inner block, so it is no longer
// open when the updates to the same table begin. The new unit must already be in force.
void ConvertEntries() {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
  Jet::Database& db = SpotDatabaseModule::SpotDatabase();
  QList<EntryDistances> rows;
  {
    Jet::Recordset r = db.OpenRecordset(QStringLiteral("SELECT [Index], OriginGrid, DXGrid, Band FROM Spots"));
    for (; !r.Eof(); r.MoveNext()) {
      EntryDistances d{r.Value(0), -1, -1, 0};
      // Trapped per value: a grid that fails gives -1 for this field, and the other rows go on.
      d.odx = Common::Trap("SpotDatabaseModule.ComputeSpotterDX", std::int32_t(-1),
                           [&] { return SpotDatabaseModule::ComputeSpotterDX(r.Value(1).toString()); });
      d.distance = Common::Trap("SpotDatabaseModule.ComputeDXVector", std::int32_t(-1), [&] {
        const float km = SpotDatabaseModule::ComputeDXVector(r.Value(2).toString()).distance;
        // A negative result is stored as -1; others are rounded, so 812.6 becomes 813.
        return km < 0 ? std::int32_t(-1) : std::int32_t(std::lround(km));
      });
      d.omdx = SpotDatabaseModule::GetMaxSpotterDistance(SpotDatabaseModule::BandFilterIndex(r.Value(3).toString()));
      rows.append(d);
    }
  }
  // One transaction covers all rows, so entries in the old and the new unit are not committed side
  // by side.
  Jet::Transaction t(db);
  for (const EntryDistances& d : rows)
    db.Execute(QStringLiteral("UPDATE Spots SET ODX = ?, Distance = ?, OMDX = ? WHERE [Index] = ?"),
               {d.odx, d.distance, d.omdx, d.index});
  t.Commit();
}

}  // namespace

void SetUnitInForce(std::int16_t unit) {
  g_unit = unit == 0 ? 0 : 1;
}

std::int16_t UnitInForce() { return g_unit; }

void SetHeldDistance(HeldDistance* given) { held.set(given); }

QString ConvertedOneDecimal(const QString& text, float factor) {
  const std::optional<float> v = Common::LocaleTextToSingle(text);
  // -1 means "no distance" and must not be scaled into a real-looking number; the box becomes
  // empty.
  if (!v || *v == -1.0f) return {};
  return OneDecimal(double(*v) * factor);
}

void UpdateMaxSpotterDistTooltips(std::int16_t unit) {
  const QString name = unit == 0 ? QStringLiteral("miles") : QStringLiteral("kilometers");
  BandFilterUI& band = FilterWindows::Band();
  for (int i = 0; i < BandFilterUI::kBands; ++i)
    band.SetMaxSpotterDistToolTip(i, QStringLiteral("Maximum distance to spotting station in ") + name);
  Common::ConfigWindow().setControlProperty(
      QStringLiteral("MaxSNRODX"), QStringLiteral("ToolTip"),
      QStringLiteral("SNR reports from spotting stations further away from your location "
                     "than this distance (in ") +
          name + QStringLiteral(") are ignored; clear to process all SNR reports"));
}

void UpdateDistanceUnit(std::int16_t unit) {
  // Reduced to 0 or 1 before the comparison, so a unit of 2 while 1 is in force is no switch and
  // nothing is multiplied again.
  const std::int16_t target = unit == 0 ? 0 : 1;
  if (target == g_unit) return;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateDistanceUnit: ") + QString::number(unit));
  const float factor = target == 0 ? kToMiles : kToKilometres;
  SetUnitInForce(target);
  BandFilterUI& band = FilterWindows::Band();
  // Stored with the unit, so that the next start reads them in it.
  for (int i = 0; i < BandFilterUI::kBands; ++i) {
    // The rounded text becomes the new value: 100 miles turns into 160.9, and back into 100.0.
    band.SetMaxSpotterDist(i, ConvertedOneDecimal(band.MaxSpotterDist(i), factor));
    band.StoreMaxSpotterDist(i);
  }
  UpdateMaxSpotterDistTooltips(target);
  bool ok = false;
  const int snr = Options::Read(OptionKeys::CaptureSNRMaxODX).trimmed().toInt(&ok);
  // Only a whole number within 16 bits is converted, 500 miles to 805; an empty or other text is
  // stored as empty.
  const bool fits = ok && snr >= -32768 && snr <= 32767;
  Options::Store(OptionKeys::CaptureSNRMaxODX, fits ? QString::number(std::lround(snr * double(factor))) : QString());
  // Holds back termination while the entries are rewritten. The conversion is trapped so that
  // CheckTermination is still reached when it fails.
  SpotDatabaseModule::SetDeferTermination(QStringLiteral("SpotDatabaseModule.UpdateDistanceUnit"));
  Common::Trap("SpotDatabaseModule.UpdateDistanceUnit", [] { ConvertEntries(); });
  SpotDatabaseModule::CheckTermination();
  Common::Trap("SpotDatabaseModule.UpdateSpotRecordsets", [] {
    SpotDatabaseModule::UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.UpdateDistanceUnit"));
  });
  held().convert(factor, target);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateDistanceUnit complete"));
}

}  // namespace DistanceUnit
