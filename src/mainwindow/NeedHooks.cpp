/*
 * Supplies replaceable functions for award mode tables, pane colours and window controls, with
 * defaults that work before an owner assigns its own. The three groups live in one State, filled
 * during static initialisation and again by Reset. Callers reach the groups by reference through
 * Tables, Panes and Main, and may overwrite single members. Colour lookups run from GetNeedColor
 * through GetPaneColor to the paneColor function, whose default reads the setting once and keeps
 * it.
 */
#include "mainwindow/NeedHooks.h"

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/RuntimeError.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ModeTables.h"

#include <QStringList>

#include <array>
#include <optional>

namespace NeedHooks {

namespace {

struct State {
  AwardTables tables;
  Colours colours;
  Windows windows;
  // The stored pane colours, read once: rows ask for them at every paint.
  std::array<std::optional<std::uint32_t>, 10> panes;
};

// Built at first use, so the initializer below can fill it whatever the order of static objects.
State& state() {
  static State s;
  return s;
}

// The comparison is case-sensitive; the callers convert modes to upper case and bands to lower
// case first.
bool oneOf(const QString& mode, std::initializer_list<const char*> modes) {
  for (const char* m : modes)
    if (mode == QLatin1String(m)) return true;
  return false;
}

bool pskFamily(const QString& m) { return oneOf(m, {"PSK", "PSK31", "PSK63", "PSK125", "PSK250"}); }

// Digital modes as the mode table counts them for the awards.
bool digital(const QString& m) { return SpotDatabaseModule::FullModeProgressIndex(m) == 13; }

// Turns a mode index into its name by position: index 17 with first 15 gives position 2, "RTTY" in
// the WAZ list. An index outside the list, such as 14 for no WAZ mode, gives an empty string.
QString nameOf(int index, int first, std::initializer_list<const char*> names) {
  const int i = index - first;
  if (i < 0 || i >= int(names.size())) return {};
  return QString::fromLatin1(names.begin()[i]);
}

// Replaces the members of all three groups, so whatever an owner assigned before is lost.
void fillDefaults(State& s) {
  AwardTables& t = s.tables;
  t.wazModeIndex = [](const QString& mode, double) {
    const QString m = mode.toUpper();
    if (m == QLatin1String("SSB")) return 15;
    if (m == QLatin1String("CW")) return 16;
    if (m == QLatin1String("RTTY")) return 17;
    if (m == QLatin1String("AM")) return 18;
    if (m == QLatin1String("SSTV")) return 19;
    // Tested after the named modes, so RTTY stays 17 and SSTV 19 whatever the mode table says of
    // them. The date is not used by this default.
    if (pskFamily(m) || digital(m)) return 20;
    return 14;
  };
  t.wazModeFieldName = [](int i) { return nameOf(i, 15, {"SSB", "CW", "RTTY", "AM", "SSTV", "Digital"}); };
  t.marathonModeIndex = [](const QString& mode, double) {
    const QString m = mode.toUpper();
    if (oneOf(m, {"SSB", "AM", "FM", "DIGVOICE", "SSTV"})) return 18;
    if (m == QLatin1String("CW")) return 19;
    if (m == QLatin1String("RTTY") || pskFamily(m) || digital(m)) return 20;
    return 17;
  };
  t.marathonModeFieldName = [](int i) { return nameOf(i, 18, {"SSB", "CW", "Digital"}); };
  t.cqMarathonModeFieldName = [](int i) { return nameOf(i, 18, {"Phone", "CW", "Digital"}); };
  // Entity "296" with region "YU8" becomes "522". The five entities listed below get the region
  // appended, so "248" with "IT9" gives "248-IT9". Other entities, and those without a region,
  // come back unchanged.
  t.getMarathonCode = [](const QString& entity, const QString& region) {
    if (entity == QLatin1String("0")) return entity;
    if (region.isEmpty()) return entity;
    if (entity == QLatin1String("296") && region == QLatin1String("YU8")) return QStringLiteral("522");
    // Text that is not a number converts to 0, matches none of the entities and is returned as it
    // came.
    const int e = entity.toInt();
    if (e == 206 || e == 248 || e == 259 || e == 279 || e == 390) return entity + QLatin1Char('-') + region;
    return entity;
  };
  // Names the regions that count as countries of their own, in the slash and the hyphen spelling
  // where the code has a separator; other codes go to the DXCC table. The region argument is not
  // used.
  t.getMarathonCountryName = [](const QString& code, const QString&) {
    if (code == QLatin1String("4U1V")) return QStringLiteral("ITU Vienna");
    if (code == QLatin1String("GM/S") || code == QLatin1String("GM-S")) return QStringLiteral("Shetland Islands");
    if (code == QLatin1String("IG9/IH9") || code == QLatin1String("IG9-IH9")) return QStringLiteral("African Italy");
    if (code == QLatin1String("IT9")) return QStringLiteral("Sicily");
    if (code == QLatin1String("JW/B") || code == QLatin1String("JW-B")) return QStringLiteral("Bear Island");
    if (code == QLatin1String("TA1")) return QStringLiteral("European Turkey");
    if (code == QLatin1String("YU8")) return QStringLiteral("Kosovo");
    return DXCCDatabaseModule::GetDXCCCountry(code);
  };
  // A band in neither list has no category and gives an empty string.
  t.iotaBandCategoryName = [](const QString& band) {
    const QString b = band.toLower();
    if (oneOf(b, {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m"})) return QStringLiteral("HF");
    if (oneOf(b, {"8m", "6m", "5m", "4m", "2m", "1.25m", "70cm"})) return QStringLiteral("VHF");
    return QString();
  };
  t.wasModeIndex = [](const QString& mode) {
    const QString m = mode.toUpper();
    if (oneOf(m, {"SSB", "AM", "FM", "DIGVOICE"})) return 19;
    if (m == QLatin1String("CW")) return 20;
    if (m == QLatin1String("RTTY")) return 21;
    if (m == QLatin1String("SSTV")) return 23;
    // FT8, FT4 and SSTV have indexes of their own, so they must be tested before the general
    // digital case, which would give 22 for a mode the table counts as digital.
    if (m == QLatin1String("FT8")) return 24;
    if (m == QLatin1String("FT4")) return 25;
    if (pskFamily(m) || m == QLatin1String("DIGITAL") || digital(m)) return 22;
    return 18;
  };
  // The order must follow the indexes above: 23 is position 4, "SSTV".
  t.wasModeFieldName = [](int i) { return nameOf(i, 19, {"Phone", "CW", "RTTY", "Digital", "SSTV", "FT8", "FT4"}); };
  t.fullWPXModeIndex = [](const QString& mode) {
    const QString m = mode.toUpper();
    if (m == QLatin1String("MIXED")) return 1;
    if (oneOf(m, {"SSB", "USB", "LSB", "AM", "FM"})) return 15;
    if (m == QLatin1String("CW")) return 16;
    if (m == QLatin1String("RTTY") || m == QLatin1String("PSK31") || digital(m)) return 17;
    return 14;
  };
  t.wpxModeFieldName = [](int i) { return nameOf(i, 15, {"SSB", "CW", "Digital"}); };

  // Emptying the cache makes the next lookup of each slot read its setting again.
  s.panes.fill(std::nullopt);
  s.colours.paneColor = [](int slot) {
    // The slot indexes the array unchecked and must be 0 to 9, which GetPaneColor makes sure of. A
    // setting changed after the first read is not seen until Reset.
    std::optional<std::uint32_t>& pane = state().panes[size_t(slot)];
    if (!pane)
      pane = std::uint32_t(Common::GetLongSetting(Common::Program().productName, QStringLiteral("Spot"),
                                                  QStringLiteral("PaneColor") + QString::number(slot),
                                                  QString::number(DefaultPaneColor(slot))));
    return *pane;
  };

  Windows& w = s.windows;
  // Clears all members first, so a member added to Windows needs a default below; calling an empty
  // std::function throws.
  w = {};
  w.stopGridRefreshTimer = [] {};
  w.columnSortAscending = [](int) { return true; };
  w.filterFieldVisible = [] { return false; };
  w.focusFilterField = [] {};
  w.showConfig = [] {};
  w.configVisible = [] { return false; };
  w.focusConfig = [] {};
  w.setConfigTab = [](int) {};
  w.setPerfFrameVisible = [](bool) {};
  w.placePerfFrame = [] {};
  w.showAwardTracking = [](const AwardTrackingView&) {};
  w.focusMainWindow = [] {};
}

// Fills the defaults during static initialisation. Owners must assign their functions after that,
// or this overwrites them.
struct Initializer {
  Initializer() { fillDefaults(state()); }
} initializer;

}  // namespace

// Refills the groups in place, so references obtained earlier stay valid but now reach the
// defaults.
void Reset() { fillDefaults(state()); }

AwardTables& Tables() { return state().tables; }
Colours& Panes() { return state().colours; }
Windows& Main() { return state().windows; }

// Values are blue, green, red from the high byte down: slot 1, 0xFF0000, is blue and slot 2,
// 0x0000FF, is red. A slot out of range gives black.
std::uint32_t DefaultPaneColor(int slot) {
  static const std::uint32_t defaults[10] = {0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FFFF,
                                             0x0000FF, 0x000000, 0xFF00FF, 0xFFD7FF, 0xFFFFD7};
  return slot >= 0 && slot < 10 ? defaults[slot] : 0;
}

// A bad slot is reported and painted black; a lookup that throws falls back to the slot's default,
// so painting goes on.
std::uint32_t GetPaneColor(int slot) {
  if (slot < 0 || slot > 9) {
    Common::ReportError(Common::kSubscriptOutOfRange, QStringLiteral("SpotDatabaseModule.GetPaneColor"));
    return 0;
  }
  try {
    return Panes().paneColor(slot);
  } catch (...) {
    return DefaultPaneColor(slot);
  }
}

// Category -1 takes slot 5, red by default. Going through GetPaneColor lets a stored pane colour
// change the need colour as well.
std::uint32_t GetNeedColor(int needCategory) {
  switch (needCategory) {
    case -2: return GetPaneColor(7);
    case -1: return GetPaneColor(5);
    case 0: return GetPaneColor(2);
    case 1: return GetPaneColor(1);
    case 2: return GetPaneColor(0);
    case 3: return GetPaneColor(6);
    default: return 0;
  }
}

}  // namespace NeedHooks
