/*
 * Moves the filter windows' choices between the settings store and the window objects. The load
 * raises the ignore flags, loads the windows, fills in their controls, lowers the flags and only
 * then rebuilds the four filter strings, and the display filter if the database is open. The save
 * functions write just check boxes, under the key names the load reads, so a key renamed on one
 * side must be renamed on the other. Numbered keys are a base name and an index, as in
 * ModeFilter0.
 */
#include "filters/FilterSettings.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "platform/SettingsStore.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <cmath>

namespace SpotDatabaseModule {

namespace {

const QString kSpot = QStringLiteral("Spot");
// Default for the reads that must tell an absent key from one stored as empty text.
const QString kNeverWritten = QStringLiteral("~~#~~");

QString app() { return Common::Program().productName; }

// A stored 1 alone counts as checked; def is the answer for a key with no value, so it decides how
// a box stands on a first run.
bool checkSetting(const QString& key, const char* def) {
  return Common::GetIntegerSetting(app(), kSpot, key, QString::fromLatin1(def)) == 1;
}

QString textSetting(const QString& key, const QString& def = {}) { return Common::GetStringSetting(app(), kSpot, key, def); }

// Stores a box's value. The store writes its file for every key it saves, so
// a key that already holds the value is left as it is.
void saveCheck(const QString& key, bool on) {
  const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
  if (SettingsStore::Read(app(), kSpot, key) == value) return;
  Common::SaveSetting(app(), kSpot, key, value);
}

// A text that reads as a number written with at least four digits ("630"
// becomes "0630"); any other text unchanged.
QString fourDigits(const QString& text) {
  const auto value = Common::StoredTextToDouble(text);
  if (!value) return text;
  // Fractions are rounded to the nearest whole number, halves away from zero: "7000.5" becomes
  // "7001". The sign is set apart before the padding, so "-630" becomes "-0630" and the minus
  // takes none of the four places.
  const long n = std::lround(*value);
  const QString digits = QStringLiteral("%1").arg(std::labs(n), 4, 10, QLatin1Char('0'));
  return n < 0 ? QLatin1Char('-') + digits : digits;
}

// Every window's ignore flag, raised or lowered in the load's order.
void setIgnoreFlags(bool on) {
  // The SQL editor is not among these: it has a flag of its own, which loadSQLFilters raises and
  // lowers.
  FilterWindows::Band().SetIgnoreSpotCheck(on);
  FilterWindows::Mode().SetIgnore(on);
  FilterWindows::Origin().SetIgnore(on);
  FilterWindows::Cont().SetIgnore(on);
  FilterWindows::Hidden().SetIgnoreChangeCheck(on);
  FilterWindows::Panel().SetIgnoreFilterCheckboxChange(on);
}

void loadBandWindow() {
  BandFilterUI& w = FilterWindows::Band();
  w.SetAdvancedEnableCheck(checkSetting(QStringLiteral("AdvancedEnable"), "0"));
  w.UpdateAdvanced();
  for (int b = 0; b < BandFilterUI::kBands; ++b) {
    const QString n = QString::number(b);
    w.SetBandFilterStart(b, fourDigits(textSetting(QStringLiteral("BandFilterStart") + n)));
    // Cleared after the text is set, so a loaded limit starts without its red mark.
    w.SetStartRed(b, false);
    w.SetBandFilterEnd(b, fourDigits(textSetting(QStringLiteral("BandFilterEnd") + n)));
    w.SetEndRed(b, false);
    w.SetMaxSpotterDist(b, Common::TypedFormOfStored(textSetting(QStringLiteral("MaxSpotterDist") + n)));
    // With nothing stored the box is checked, so a first run starts with all bands chosen.
    w.SetSpotCheck(b, checkSetting(QStringLiteral("BandFilter") + n, "1"));
  }
  w.SetXCVRBandOnlyCheck(checkSetting(QStringLiteral("XcvrBandFilterKey"), "0"));
  w.SetSunrise(fourDigits(textSetting(QStringLiteral("BandFilterSunrise"))));
  w.SetSunset(fourDigits(textSetting(QStringLiteral("BandFilterSunset"))));
  w.SetIgnoreStartEndCheck(checkSetting(QStringLiteral("IgnoreBandFilterStartEnd"), "0"));
  w.SetIgnoreMaxOriginCheck(checkSetting(QStringLiteral("IgnoreMaxOrigin"), "0"));
}

void loadBoxes(CheckFilterUI& w, const QString& base) {
  for (int i = 0; i < w.Count(); ++i) w.SetCheck(i, checkSetting(base + QString::number(i), "1"));
}

// Sets a box of the SQL editor so that its change handler runs even when
// the text is already there.
void setSQLText(int n, const QString& text, bool caption) {
  SQLFilterUI& w = FilterWindows::SQL();
  // One path runs for each call: a differing text goes through the setter, an equal one calls the
  // change handler directly. A stored empty filter meeting an empty box takes the second path.
  if ((caption ? w.SQLCaption(n) : w.SQLFilter(n)) != text)
    caption ? w.SetSQLCaption(n, text) : w.SetSQLFilter(n, text);
  else
    caption ? w.SQLCaption_Change(n) : w.SQLFilter_Change(n);
}

void loadSQLFilters() {
  SQLFilterUI& w = FilterWindows::SQL();
  w.SetIgnoreChangeFlag(true);
  for (int n = 0; n < SQLFilterUI::kFilters; ++n) {
    const QString captionKey = QStringLiteral("SQLCaption") + QString::number(n);
    const QString filterKey = QStringLiteral("SQLFilter") + QString::number(n);
    setSQLText(n, textSetting(captionKey, kNeverWritten), true);
    // The marker came back, so the key was absent: the first filter is then named "SQL 1" and the
    // name saved, and the next start finds it stored.
    if (w.SQLCaption(n) == kNeverWritten) {
      const QString caption = QStringLiteral("SQL ") + QString::number(n + 1);
      setSQLText(n, caption, true);
      Common::SaveSetting(app(), kSpot, captionKey, caption);
    }
    setSQLText(n, SQLFilterUI::RestoreCRLF(textSetting(filterKey, kNeverWritten)), false);
    // An empty text replaces the marker in both the box and the store, so the marker is not left
    // behind as if it were a filter.
    if (w.SQLFilter(n) == kNeverWritten) {
      setSQLText(n, QString(), false);
      Common::SaveSetting(app(), kSpot, filterKey, QString());
    }
  }
  w.SetIgnoreChangeFlag(false);
}

}  // namespace

void LoadSpotFilterParameters() {
  // The windows' loads save what they repair or never had: one write at the end.
  const SettingsStore::WriteBatch batch;
  try {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.LoadSpotFilterParameters"));
    // Must come before the controls are set: setters run the handlers that also serve the
    // operator's clicks, and those of the hidden filter would save each loaded value straight back
    // to the store.
    setIgnoreFlags(true);
    FilterWindows::Band().Load();
    FilterWindows::Mode().Load();
    FilterWindows::Origin().Load();
    FilterWindows::Cont().Load();
    FilterWindows::Hidden().Load();
    FilterWindows::SQL().Load();

    loadBandWindow();
    loadBoxes(FilterWindows::Mode(), QStringLiteral("ModeFilter"));
    loadBoxes(FilterWindows::Origin(), QStringLiteral("OriginFilter"));
    loadBoxes(FilterWindows::Cont(), QStringLiteral("ContFilter"));

    HiddenFilterUI& hidden = FilterWindows::Hidden();
    for (int i = 0; i < HiddenFilterUI::kWords; ++i)
      hidden.SetAutoHideSpotNoteWord(i, textSetting(QStringLiteral("AutoHideFilter") + QString::number(i)));
    hidden.SetAutoHideEnableCheck(checkSetting(QStringLiteral("AutoHideEnable"), "0"));
    hidden.SetShowHiddenCheck(false);
    hidden.SetUnHideCmdEnabled(false);

    FilterPanel& panel = FilterWindows::Panel();
    panel.SetMarathonNeedFilterCheck(checkSetting(QStringLiteral("MarathonNeed"), "1"));
    panel.SetLotWFilterCheck(checkSetting(QStringLiteral("LotWFilter"), "0"));
    panel.SetEQSLFilterCheck(checkSetting(QStringLiteral("eQSLFilter"), "0"));
    panel.SetAgeFilterCheck(checkSetting(QStringLiteral("AgeFilterEnable"), "0"));

    loadSQLFilters();
    for (int n = 0; n < 16; ++n) panel.SetSQLButtonVisible(n, n < 8);
    panel.SQLBankButton_Click(0);

    QStringList fields;
    for (int i = 0; i < kSpotFieldCount; ++i)
      if (i != 39) fields << SpotFieldName(i);
    FilterWindows::SQL().SetSpotDatabaseFieldList(fields);

    // Has to follow the Load calls, since HiddenFilterUI::Form_Load raises its own flag, and comes
    // before the strings are rebuilt from the finished controls.
    setIgnoreFlags(false);
    UpdateBandFilterString();
    UpdateModeFilterString();
    UpdateOriginFilterString();
    UpdateContFilterString();
    if (SpotDatabaseOpen()) UpdateFilter(false);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.LoadSpotFilterParameters complete"));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.LoadSpotFilterParameters"));
    // The windows must answer the operator even after a failed load.
    Common::Trap("SpotDatabaseModule.LoadSpotFilterParameters", [] {
      setIgnoreFlags(false);
      FilterWindows::SQL().SetIgnoreChangeFlag(false);
    });
  }
}

void SaveBandFilterParameters() {
  Common::Trap("SpotDatabaseModule.SaveBandFilterParameters", [] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SaveBandFilterParameters"));
    const BandFilterUI& w = FilterWindows::Band();
    // BandFilter3 is the box of band 3, while BandFilterStart3 and BandFilterEnd3 are its limits,
    // which are not written here.
    for (int b = 0; b < BandFilterUI::kBands; ++b) saveCheck(QStringLiteral("BandFilter") + QString::number(b), w.SpotCheck(b));
    saveCheck(QStringLiteral("IgnoreBandFilterStartEnd"), w.IgnoreStartEndCheck());
    saveCheck(QStringLiteral("IgnoreMaxOrigin"), w.IgnoreMaxOriginCheck());
    saveCheck(QStringLiteral("XcvrBandFilterKey"), w.XCVRBandOnlyCheck());
  });
}

namespace {
void saveBoxes(const CheckFilterUI& w, const QString& base) {
  // Count() sets the range here and in loadBoxes, so both cover the same boxes.
  for (int i = 0; i < w.Count(); ++i) saveCheck(base + QString::number(i), w.Check(i));
}
}  // namespace

void SaveModeFilterParameters() {
  Common::Trap("SpotDatabaseModule.SaveModeFilterParameters", [] { saveBoxes(FilterWindows::Mode(), QStringLiteral("ModeFilter")); });
}

void SaveOriginFilterParameters() {
  Common::Trap("SpotDatabaseModule.SaveOriginFilterParameters",
               [] { saveBoxes(FilterWindows::Origin(), QStringLiteral("OriginFilter")); });
}

void SaveContFilterParameters() {
  Common::Trap("SpotDatabaseModule.SaveContFilterParameters", [] { saveBoxes(FilterWindows::Cont(), QStringLiteral("ContFilter")); });
}

}  // namespace SpotDatabaseModule
