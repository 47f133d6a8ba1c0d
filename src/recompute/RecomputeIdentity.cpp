/*
 * Re-derives who and where the station of a stored entry is, writing the answers to the recordset
 * row and to the Work values handed on to the award steps. RefreshIdentity settles the tags first,
 * then takes one of two exclusive paths: an override supplies the location fields outright, else
 * the callsign lookup supplies the entity and starts from the stored zone, region, island and
 * grid. Both paths meet again for the prefix, country, membership and band writes. Reads through
 * Value raise on failure while Text yields an empty string, so the choice between them decides
 * whether an unreadable field interrupts the refresh.
 */
#include "common/ErrorLog.h"
#include "platform/Characters.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Seam.h"
#include "common/WPXPrefix.h"
#include "intake/SpotNotesHelpers.h"
#include "platform/DateValue.h"
#include "recompute/RecomputeEntry.h"
#include "recompute/RecomputeNeighbours.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/DXGridModule.h"
#include "reference/EntityOverrides.h"
#include "reference/MemberDatabases.h"
#include "reference/RDADatabaseModule.h"
#include "reference/SubBandTable.h"
#include "spotdb/SpecialCallDatabase.h"

#include <cmath>

// The identity refresh of a recomputed entry. It re-derives what the current
// reference data answer without the spot itself and keeps what recording
// stored otherwise, which is why it does not reuse recording's new-entry
// path: that one builds zones, grid and codes from the spot and the lookup.
namespace SpotDatabaseModule::Recomputation {
namespace {

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

bool IsGrid(const QString& grid) { return !grid.trimmed().isEmpty() && DXGridModule::IsGridSquare(grid); }

// Both numbers are stored whole. Under the default rounding mode a half goes to the even
// neighbour, so an azimuth of 42.5 is stored as 42 and 43.5 as 44.
void WriteVector(EntryFields& e, const QString& grid) {
  const DXVector v = ComputeDXVector(grid);
  e.Put(Field<"Azimuth">(), int(std::nearbyint(v.azimuth)));
  e.Put(Field<"Distance">(), double(std::nearbyint(v.distance)));
}

// Shortens text to the declared size of the field it is meant for; working values that pass
// through here therefore match what the row holds.
QString Cut(const QString& text, int field) { return Characters::Left(text, SpotFieldSize(field)); }

// Must run before BandAndDistance, which may overwrite the Band field that the leaderboard test
// reads. A call without valid tags has its old tags erased and Lead set to N, so nothing lingers
// from an earlier run.
void Tags(EntryFields& e, Work& w) {
  const SpecialCallTags tags = GetTags(w.callsign, false);
  if (!tags.Valid) {
    e.Put(Field<"Tags">(), QString());
    e.Put(Field<"Lead">(), kN);
    w.leaderboard = false;
    return;
  }
  // The stored band decides, also when the run derives a new one.
  w.leaderboard = tags.Tags.toUpper().contains(QLatin1String("LEADERBOARD")) &&
                  e.Value(Field<"Band">()).toString() != QLatin1String("60M");
  e.Put(Field<"Tags">(), EncloseTags(tags.Tags.trimmed()));
  e.Put(Field<"Lead">(), w.leaderboard ? kY : kN);
}

// DC counts as Maryland: prefix K with primary "dc" gives "MD", while "VA" comes back unchanged. A
// prefix other than K gives an empty state.
QString USState(const QString& prefix, const QString& primary) {
  if (prefix == QLatin1String("K")) return primary.toUpper() == QLatin1String("DC") ? QStringLiteral("MD") : primary;
  return QString();
}

// Takes nothing from the stored location. Without an override database the local texts stay empty,
// so ITU, the subdivisions and the continent are written empty, while POTA and SOTA keep their
// stored values.
void OverridePath(EntryFields& e, Work& w, const QString& overridePrefix, QString& continent) {
  w.state = 8;
  w.dxccPrefix = overridePrefix;
  e.Put(Field<"PrefixOveride">(), kY);
  w.dxccId = EntityOverrides::GetOverrideCountryCode();
  QString itu, location, grid;
  if (EntityOverrides::GetOverrideDatabasePresent()) {
    w.cqZone = GetOverrideField(3, Field<"CQ">());
    itu = GetOverrideField(4, Field<"ITU">());
    w.iota = GetOverrideField(10, Field<"IOTA">());
    location = GetOverrideField(2, -1);
    continent = GetOverrideField(5, Field<"Cont">());
    grid = GetOverrideField(6, Field<"DXGrid">());
    const QString pota = GetOverrideField(17, -1), sota = GetOverrideField(18, -1);
    e.Put(Field<"POTA">(), pota);
    e.Put(Field<"SOTA">(), sota);
    // The override's own grid wins, then the summit's, then the park's; each step runs only while
    // the grid is still empty.
    if (grid.isEmpty() && !sota.isEmpty()) grid = GetSotaGrid(sota);
    if (grid.isEmpty() && !pota.isEmpty()) grid = GetPotaGrid(pota);
  }
  e.Put(Field<"CQ">(), w.cqZone);
  e.Put(Field<"ITU">(), itu);
  e.Put(Field<"IOTA">(), w.iota);
  const QString primary = GetPrimaryCode(location);
  e.Put(Field<"Primary">(), Cut(primary, Field<"Primary">()));
  e.Put(Field<"Secondary">(), GetSecondaryCode(location));
  w.regionCode = Cut(GetRegionCode(location), Field<"RegCode">());
  e.Put(Field<"RegCode">(), w.regionCode);
  e.Put(Field<"Region">(), Cut(RemoveCodes(location), Field<"Region">()));
  if (IsGrid(grid)) {
    w.gridSource = QStringLiteral("O");
    WriteVector(e, grid);
  } else {
    // The prefix's grid serves only for azimuth and distance. DXGrid and its source stay empty, so
    // an approximate position is not recorded as the station's own square.
    grid.clear();
    w.gridSource.clear();
    WriteVector(e, DXCCDatabaseModule::GetPrefixGrid(w.dxccPrefix));
  }
  w.dxGrid = grid;
  e.Put(Field<"DXGrid">(), grid);
  e.Put(Field<"DXGridSource">(), w.gridSource);
  if (w.dxccPrefix == QLatin1String("K")) w.usState = USState(w.dxccPrefix, primary);
  else if (w.dxccPrefix == QLatin1String("KL7") || w.dxccPrefix == QLatin1String("KH6")) w.usState = primary;
}

// Each early return leaves the results of LookupPath as they were: the option must be on, the
// prefix one of the four, the district five characters long and its oblast known. Only then are
// entity, zones and island replaced together.
void RDAStep(EntryFields& e, Work& w) {
  static const QStringList russian{QStringLiteral("UA"), QStringLiteral("UA0"), QStringLiteral("UA2"),
                                   QStringLiteral("R1F")};
  if (!Options::Read(OptionKeys::LookupGrid) || !russian.contains(w.dxccPrefix)) return;
  const QString district = RDADatabaseModule::GetRDA(w.callsign, e.Value(Field<"SpotTime">()).toDouble());
  if (district.size() != 5) return;
  const OblastLocationInfo oblast = RDADatabaseModule::GetOblastLocationInfo(district);
  if (!oblast.Found) return;
  w.dxccPrefix = oblast.DXCCPrefix;
  w.dxccId = oblast.DXCCID;
  w.cqZone = Cut(oblast.CQ, Field<"CQ">());
  e.Put(Field<"CQ">(), w.cqZone);
  e.Put(Field<"ITU">(), Cut(oblast.ITU, Field<"ITU">()));
  w.iota = Cut(oblast.IOTA, Field<"IOTA">());
  e.Put(Field<"IOTA">(), w.iota);
  w.regionCode.clear();
  e.Put(Field<"RegCode">(), QString());
  // A district such as MO-12 is split into Primary "MO" and Secondary "MO-12".
  e.Put(Field<"Primary">(), district.left(2));
  e.Put(Field<"Secondary">(), district);
}

void LookupPath(EntryFields& e, Work& w, QString& continent) {
  w.state = 7;
  const EntityLookupResult found = DXCCDatabaseModule::Lookup(w.callsign);
  // An unknown entity is held as the pair "?" and "0", whether the lookup gave no prefix or a
  // literal "?".
  if (found.DXCCPrefix.isEmpty()) {
    w.dxccPrefix = QStringLiteral("?");
    w.dxccId = QStringLiteral("0");
  } else {
    w.dxccPrefix = found.DXCCPrefix.trimmed();
    w.dxccId = w.dxccPrefix == QLatin1String("?") ? QStringLiteral("0") : found.CountryCode;
  }
  continent = found.Location == QLatin1String("*") ? DXCCDatabaseModule::LastStateInfo().CONT
                                                   : DXCCDatabaseModule::GetLocationContinent(found.Location);
  w.cqZone = e.Text(Field<"CQ">());
  // Entity 318 carries no region code, so the stored one is erased along with the working value;
  // other entities keep theirs.
  if (w.dxccId == QLatin1String("318")) {
    e.Put(Field<"RegCode">(), QString());
    w.regionCode.clear();
  } else {
    w.regionCode = e.Text(Field<"RegCode">());
  }
  w.iota = e.Text(Field<"IOTA">());
  const QString storedGrid = e.Text(Field<"DXGrid">());
  QString grid = storedGrid;
  w.gridSource = e.Text(Field<"DXGridSource">());
  const QString pota = e.Text(Field<"POTA">()), sota = e.Text(Field<"SOTA">());
  // References are consulted only when no grid is stored. A summit without a known grid leaves it
  // empty, which lets the park be tried next, and the source letter changes only when a reference
  // really gave a grid.
  if (grid.isEmpty() && !sota.isEmpty()) {
    grid = GetSotaGrid(sota);
    if (!grid.isEmpty()) w.gridSource = QStringLiteral("T");
  }
  if (grid.isEmpty() && !pota.isEmpty()) {
    grid = GetPotaGrid(pota);
    if (!grid.isEmpty()) w.gridSource = QStringLiteral("P");
  }
  // An unchanged grid skips this block, leaving the stored azimuth and distance alone. Since only
  // an empty grid is ever filled above, entering here means the row had none.
  if (grid != storedGrid) {
    if (IsGrid(grid)) {
      WriteVector(e, grid);
    } else {
      grid.clear();
      w.gridSource.clear();
      WriteVector(e, DXCCDatabaseModule::GetPrefixGrid(e.Value(Field<"DXCCPrefix">()).toString()));
    }
    e.Put(Field<"DXGrid">(), grid);
    e.Put(Field<"DXGridSource">(), w.gridSource);
  }
  w.dxGrid = grid;
  // A call with a slash gets no state and keeps the empty value RefreshIdentity set.
  if (!w.callsign.contains(QLatin1Char('/'))) {
    if (w.dxccPrefix == QLatin1String("K")) w.usState = USState(w.dxccPrefix, e.Text(Field<"Primary">()));
    else if (w.dxccPrefix == QLatin1String("KL7")) w.usState = QStringLiteral("AK");
    else if (w.dxccPrefix == QLatin1String("KH6")) w.usState = QStringLiteral("HI");
  }
  // Has to follow the reads above: it replaces the zone, island and region code that they took
  // from the row, and earlier its values would be overwritten.
  RDAStep(e, w);
  e.Put(Field<"PrefixOveride">(), QString());
}

// The two flags use different letters for a member, Y for LotW and A for eQSL. PushColours
// compares against exactly these, so a change here must be made there too.
void Memberships(EntryFields& e, const Work& w) {
  e.Put(Field<"LotW">(), IsLotWMember(w.callsign, Options::Read(OptionKeys::LotWUploadConstraint))
                             ? kY
                             : kN);
  e.Put(Field<"eQSL">(),
        IseQSLMember(w.callsign, Options::Read(OptionKeys::eQSLUploadConstraint))
            ? QStringLiteral("A")
            : kN);
}

// A Null or non-numeric frequency becomes 0, and without a positive frequency the stored band is
// kept even when bands are to be recomputed. OMDX then follows from whichever band was settled on.
void BandAndDistance(EntryFields& e, Work& w, bool recomputeBands) {
  w.state = 141;
  const QVariant f = e.Value(Field<"Frequency">());
  bool ok = false;
  const double kHz = f.isNull() ? 0 : f.toDouble(&ok);
  w.frequency = ok ? kHz : 0;
  if (recomputeBands && w.frequency > 0) {
    w.spotBand = ClusterModule::GetBandNameForFreq(w.frequency);
    e.Put(Field<"Band">(), w.spotBand);
  } else {
    w.spotBand = e.Text(Field<"Band">());
  }
  e.Put(Field<"OMDX">(), double(GetMaxSpotterDistance(BandFilterIndex(w.spotBand))));
}

}  // namespace

void RefreshIdentity(EntryFields& e, Work& w, bool recomputeBands) {
  // The state is set before each stage (6, then 7 or 8, 9, 10 and 141), so if a read raises, the
  // caller's Work still tells which stage had begun.
  w.state = 6;
  Tags(e, w);
  const QVariant lastTime = e.Value(Field<"LastTime">());
  // A Null LastTime asks for the override with an empty time text.
  const QString at = lastTime.isNull() ? QString() : DateValue::ToText(lastTime.toDouble());
  // An override that names no entity has no prefix and counts as none.
  const QString overridePrefix =
      EntityOverrides::SeekOverride(w.callsign, at) ? EntityOverrides::GetOverridePrefix() : QString();
  w.usState.clear();
  QString continent;
  if (!overridePrefix.isEmpty()) OverridePath(e, w, overridePrefix, continent);
  else LookupPath(e, w, continent);

  w.state = 9;
  // A stored WPX prefix is kept; it is derived from the callsign only when empty or unreadable.
  w.wpx = e.Text(Field<"WPX">());
  if (w.wpx.isEmpty()) {
    w.wpx = Cut(Common::GetWPXPrefix(w.callsign), Field<"WPX">());
    e.Put(Field<"WPX">(), w.wpx);
  }
  // Written only after both paths are done, because the district step may still replace the prefix
  // and ID that the lookup found.
  e.Put(Field<"DXCCPrefix">(), w.dxccPrefix);
  e.Put(Field<"DXCCID">(), w.dxccId);
  e.Put(Field<"DXCCCountry">(), Cut(DXCCDatabaseModule::GetDXCCCountry(w.dxccPrefix), Field<"DXCCCountry">()));
  e.Put(Field<"Cont">(), Cut(continent, Field<"Cont">()));
  w.state = 10;
  Memberships(e, w);
  BandAndDistance(e, w, recomputeBands);
}

// ---------------------------------------------------------------------------

FieldOrdinals OrdinalsOf(const Jet::Recordset& r) {
  // Resolves the names once, so later accesses go straight by ordinal. EntryFields keeps a
  // reference to this array, which must outlive it.
  FieldOrdinals ord{};
  for (int i = 0; i < kSpotFieldCount; ++i) ord[std::size_t(i)] = r.FieldOrdinal(SpotFieldName(i));
  return ord;
}

QString EntryFields::Text(int field) const { return TextOr(field, QString()); }

// Null and a raised error both give the fallback; a stored empty string is returned as it is.
QString EntryFields::TextOr(int field, const QString& fallback) const {
  try {
    const QVariant v = Value(field);
    return v.isNull() ? fallback : v.toString();
  } catch (...) {
    return fallback;
  }
}

// Reads the row and not the Work values, so it shows whatever has been put into the fields by the
// time it is called.
void PushColours(const EntryFields& e, std::int16_t category) {
  const Jet::Recordset& r = e.recordset();
  Recompute::Neighbours().setWSJTXSpotColor(
      e.Value(Field<"Callsign">()).toString(), e.Value(Field<"Band">()).toString(), category,
      GetSpotFieldText(r, Field<"LotW">()) == QLatin1String("Y"), GetSpotFieldText(r, Field<"eQSL">()) == QLatin1String("A"),
      e.Value(Field<"Mode">()).toString());
}

}  // namespace SpotDatabaseModule::Recomputation

namespace Recompute {
namespace {
Seam<RecomputeNeighbours> seam("Recompute::SetNeighbours");
}  // namespace

RecomputeNeighbours& Neighbours() { return seam(); }
void SetNeighbours(RecomputeNeighbours* given) { seam.set(given); }

}  // namespace Recompute
