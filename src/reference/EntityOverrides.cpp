/*
 * Decides which entity a callsign counts as, letting a row of the override database win over the
 * ordinary prefix lookup. InitializeEntityOverides opens that database; until it succeeds,
 * SeekOverride finds nothing and ResolveEntity uses the DXCCDatabaseModule result. A successful
 * SeekOverride leaves the matching row current in the recordset held by OverrideModule, and the
 * getters read their values from that row. ResolveEntity runs the whole sequence and fills one
 * result from either source.
 */
#include "reference/EntityOverrides.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "common/ValueTests.h"
#include "platform/Recordset.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/OverrideModule.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

namespace {

struct OverrideLookupState {
  bool present = false;
  QString pathname;
};

OverrideLookupState& state() {
  static OverrideLookupState s;
  return s;
}

// A field of the current override; nothing when it is Null, absent or unreadable.
std::optional<QString> field(int number) {
  // Reads whatever row the last seek left current, so the value belongs to a callsign only after
  // SeekOverride has returned true for it.
  const Jet::Recordset* rs = OverrideModule::OverrideRecordset();
  if (!state().present || !rs || number >= rs->FieldCount()) return std::nullopt;
  try {
    const QVariant v = rs->Value(number);
    if (v.isNull()) return std::nullopt;
    return v.toString();
  } catch (const Common::RuntimeError&) {
    return std::nullopt;
  }
}

double dateValue(const QString& text) {
  const auto d = Common::DateFromText(text);
  // A malformed date raises instead of passing as no limit.
  if (!d) Common::Raise(Common::kTypeMismatch);
  return *d;
}

bool seek(const QString& callsign) {
  Jet::Recordset* rs = OverrideModule::OverrideRecordset();
  // Raising here, rather than returning false, sends SeekOverride into its reopen path.
  if (!rs || !rs->isOpen()) Common::Raise(Common::kObjectVariableNotSet);
  return rs->Seek(QStringLiteral("="), {callsign});
}

}  // namespace

namespace EntityOverrides {

void InitializeEntityOverides() {
  OverrideLookupState& s = state();
  Common::Trap("Config.InitializeEntityOverides", [&] {
    // Cleared first, so a repeated call that finds no file does not leave the old database in use.
    s.present = false;
    s.pathname = Common::GetStringSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                                          QStringLiteral("OverrideDatabasePathname"), QString());
    const QString trimmed = s.pathname.trimmed();
    if (!trimmed.isEmpty() && QFileInfo(trimmed).isFile()) {
      QString path = trimmed;
      OverrideModule::OpenOverrideDatabase(path);
      s.present = OverrideModule::GetOverrideDatabaseOpen();
    } else {
      Common::DebugLog(QStringLiteral("Config.InitializeEntityOverides Override Database not present"));
    }
  });
}

bool GetOverrideDatabasePresent() { return state().present; }
QString GetOverrideDatabasePathname() { return state().pathname; }

bool SeekOverride(const QString& callsign, const QString& spotTime) {
  OverrideLookupState& s = state();
  int step = 0;
  return Common::Trap(
      [&]() -> QString { return QStringLiteral("Config.SeekOverride, State = ") + QString::number(step); }, false,
      [&] {
        if (callsign.trimmed().isEmpty()) return false;
        step = 1;
        if (!s.present) return false;
        step = 2;
        bool found = false;
        // A failed seek gets one reopen and one retry. If the reopen fails, present is cleared and
        // later calls return early until InitializeEntityOverides runs again; an exception from
        // the second seek goes on to Trap.
        try {
          found = seek(callsign);
        } catch (...) {
          step = 3;
          OverrideModule::CloseOverrideDatabase();
          QString remembered;
          OverrideModule::OpenOverrideDatabase(remembered);
          if (!OverrideModule::GetOverrideDatabaseOpen()) {
            s.present = false;
            return false;
          }
          found = seek(callsign);
        }
        step = 4;
        if (!found) {
          step = 6;
          return false;
        }
        step = 7;
        // Validity is judged at the spot's time; an empty or unparsable time leaves the current
        // time in place.
        double reference = UTC::CurrentTime();
        if (!spotTime.isEmpty())
          if (const auto t = Common::DateFromText(spotTime)) reference = *t;
        const QString start = field(14).value_or(QString()).trimmed();
        // The bounds cover whole days, and an empty one sets no limit. A rejected row stays
        // current in the recordset, so the getters would still read it.
        if (!start.isEmpty() && dateValue(start + QStringLiteral(" 00:00:00")) > reference) return false;
        const QString end = field(15).value_or(QString()).trimmed();
        // A time of 23:59:58 on the end day still matches, 23:59:59 does not.
        if (!end.isEmpty() && !(dateValue(end + QStringLiteral(" 23:59:59")) > reference)) return false;
        return true;
      });
}

QString GetOverridePrefix() {
  return Common::Trap("Config.GetOverridePrefix", QString(), [] {
    const auto code = field(1);
    if (!code) return QString();
    // A code that is no integer gives an empty prefix, though GetOverrideCountryCode still returns
    // its text.
    const auto value = Common::LocaleTextToInteger(*code);
    if (!value) return QString();
    return DXCCDatabaseModule::GetPrefixFromCode(*value);
  });
}

QString GetOverrideCountryCode() {
  return Common::Trap("Config.GetOverrideCountryCode", QString(), [] { return field(1).value_or(QString()); });
}

QString GetOverrideContinent() {
  return Common::Trap("Config.GetOverrideContinent", QStringLiteral("?"),
                      [] { return field(5).value_or(QStringLiteral("?")); });
}

QString GetOverridePotaTag() {
  return Common::Trap("Config.GetOverridePotaTag", QString(), [] { return field(17).value_or(QString()); });
}

QString GetOverrideSotaTag() {
  return Common::Trap("Config.GetOverrideSotaTag", QString(), [] { return field(18).value_or(QString()); });
}

QString GetOverrideField(int number) {
  return Common::Trap("Config.GetOverrideField", QString(), [number] { return field(number).value_or(QString()); });
}

ResolvedEntity ResolveEntity(const QString& callsign, const QString& spotTime) {
  ResolvedEntity r;
  if (SeekOverride(callsign, spotTime)) {
    r.overridden = true;
    // These reads must come before another seek moves the current row. Location is not filled on
    // this path.
    r.DXCCPrefix = GetOverridePrefix();
    r.CountryCode = GetOverrideCountryCode();
    r.Continent = GetOverrideContinent();
    r.CQZone = field(3).value_or(QString());
    r.ITUZone = field(4).value_or(QString());
    return r;
  }
  const EntityLookupResult lookup = DXCCDatabaseModule::Lookup(callsign);
  r.DXCCPrefix = lookup.DXCCPrefix;
  r.CountryCode = lookup.CountryCode;
  r.Location = lookup.Location;
  // Stays a question mark, with the zones unset, when the key has no Location row.
  r.Continent = QStringLiteral("?");
  if (lookup.Location == QLatin1String("*")) {
    // An asterisk is no key of the Location table, so the state data supplies the values. That
    // data belongs to the last such lookup and must be read before another one replaces it.
    const StateLocationInfo info = DXCCDatabaseModule::LastStateInfo();
    r.Continent = info.CONT;
    r.CQZone = info.CQ;
    r.ITUZone = info.ITU;
  } else if (const auto l = DXCCDatabaseModule::FindLocation(lookup.Location)) {
    r.Continent = l->Continent.toUpper();
    r.CQZone = l->CQZone;
    r.ITUZone = l->ITUZone;
  }
  return r;
}

}  // namespace EntityOverrides
