#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "filters/QuickFilters.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "recording/RecordingNeighbours.h"
#include "common/MainWindowView.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpotDatabaseStore.h"

// Whether the entry being recorded would be shown by the display filter the
// operator has set. These are recording's own rules over the filter windows'
// live state and the pending entry; they differ from the display's SQL where
// the quick filters are concerned (equality where the display uses LIKE, the
// entity test on the quick filter's text itself, the need tests over the
// DXCC entity, band and mode fields only).
namespace SpotDatabaseModule {
namespace {

const QString kY = QStringLiteral("Y");
const QString kU = QStringLiteral("U");
const QString kN = QStringLiteral("N");
const QString kW = QStringLiteral("W");

float NumberOr0(const QVariant& v) {
  bool ok = false;
  const float f = v.toFloat(&ok);
  return v.isNull() || !ok ? 0.0f : f;
}

}  // namespace

bool PassesMOCLEFilters(std::int16_t modeIndex, std::int16_t originIndex, std::int16_t contIndex, bool lotwMember,
                        bool eqslMember) {
  return Common::Trap("SpotDatabaseModule.PassesMOCLEFilters", false, [&] {
    const FilterPanel& panel = FilterWindows::Panel();
    return FilterWindows::Mode().Check(modeIndex) && FilterWindows::Origin().Check(originIndex) &&
           FilterWindows::Cont().Check(contIndex) && (!panel.LotWFilterCheck() || lotwMember) &&
           (!panel.eQSLFilterCheck() || eqslMember);
  });
}

bool PassesBandFilter(const PendingEntry& entry, std::int16_t bandIndex) {
  bool result = false;
  Common::Trap("SpotDatabaseModule.PassesBandFilter", [&] {
    const BandFilterUI& band = FilterWindows::Band();
    result = band.SpotCheck(bandIndex);
    if (!band.AdvancedEnableCheck() || !result) return;
    const float odx = NumberOr0(entry.Value(Field<"ODX">()));
    const float omdx = NumberOr0(entry.Value(Field<"OMDX">()));
    result = (BandFilterIsActive(bandIndex) || band.IgnoreStartEndCheck()) &&
             (band.IgnoreMaxOriginCheck() || odx <= omdx);
  });
  return result;
}

bool PassesOptionalFilter(const PendingEntry& entry) {
  return Common::Trap("SpotDatabaseModule.PassesOptionalFilter", false, [&] {
    const auto f = [&](auto field) { return entry.Text(field); };
    const QString text = GetQuickFilterText().toUpper();
    const bool unworkedOnly = Options::Read(OptionKeys::NeedFilterMode) == 0;
    const QString country = f(Field<"CountryProgress">());
    const bool countryNeeded = country == kU || (!unworkedOnly && country == kW && f(Field<"CountryWorked">()) == kN);
    const auto item = [&](const QString& progress, const QString& worked, const QString& sought) {
      const bool open = progress == kU || (!unworkedOnly && progress == kW && worked == kN);
      return open && sought == kY;
    };
    switch (Common::MainWindow().lastQuickFilterKind()) {
      case 1: return text == f(kCallsignField);
      case 3: return text == f(Field<"DXCCPrefix">());
      case 4:
        return item(f(Field<"ModeProgress">()), f(Field<"ModeWorked">()), f(Field<"ModeSought">())) ||
               item(f(Field<"BandProgress">()), f(Field<"BandWorked">()), f(Field<"BandSought">())) || countryNeeded;
      case 6: return countryNeeded;
      case 7: {
        // Tags are stored bracketed ("<DXPED>,<IOTA-EU>"); the tag matches
        // one of them whole or as the stem before a "-", as the display's
        // tag filter selects them.
        const QString tags = f(Field<"Tags">()).toUpper();
        return !text.isEmpty() && (tags.contains(QLatin1Char('<') + text + QLatin1Char('>')) ||
                                   tags.contains(QLatin1Char('<') + text + QLatin1Char('-')));
      }
      default: return true;
    }
  });
}

float GetMaxSpotterDistance(std::int16_t bandIndex) {
  const float circumference = SpotRecording::Position().distanceInMiles() ? 24902.0f : 40075.0f;
  return Common::Trap("SpotDatabaseModule.GetMaxSpotterDistance", circumference, [&] {
    return FilterWindows::Band().MaxSpotterDistance(bandIndex).value_or(circumference);
  });
}

void PassTests(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  const bool isNew = e.isNew();
  c.bandFilterIndex = BandFilterIndex(isNew ? c.band : c.spot->Band);
  c.modeFilterIndex = ModeFilterIndex(isNew ? c.mode : c.spot->Mode);
  c.originFilterIndex = OriginFilterIndex(isNew ? c.origin : c.spot->Origin);
  c.contIndex = GetContIndex(e.Text(Field<"Cont">()));
  if (isNew) e.SetText(Field<"BFA">(), BandFilterIsActive(c.bandFilterIndex) ? kY : kN);
  c.passesMOCLE =
      PassesMOCLEFilters(c.modeFilterIndex, c.originFilterIndex, c.contIndex, c.lotwMember, c.eqslMember);
  c.passesBand = c.passesMOCLE && PassesBandFilter(e, c.bandFilterIndex);
  c.passesOptional = c.passesMOCLE && PassesOptionalFilter(e);
}

bool EntryMeets(std::int32_t index, const QString& condition) {
  // The condition is read by itself: no text of it can reach past the entry.
  return SpotTable().r.FindFirst(QStringLiteral("[Index] = ?"), {index}, condition);
}


}  // namespace SpotDatabaseModule
