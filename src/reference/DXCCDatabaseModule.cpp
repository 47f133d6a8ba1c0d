/*
 * Turns a callsign into its entity, country code, location and call area, and these into a grid
 * square or an origin region. OpenDXCCDatabase copies the tables into hash maps in one shared
 * EntityState, which the lookups then read. Lookup splits the callsign at "/" and decides which
 * part counts; resolve matches that part and may consult the call-grid database. Both leave rows
 * and records in the shared state, so GetLookedUpGrid and the Last getters must follow directly on
 * the lookup they belong to. Initialize has to run before origin texts are asked for.
 */
#include "reference/DXCCDatabaseModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/ValueTests.h"
#include "platform/Database.h"
#include "platform/FileKind.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "reference/DXGridModule.h"
#include "reference/OriginRegions.h"
#include "reference/POTADatabaseModule.h"
#include "reference/RDADatabaseModule.h"
#include "reference/ReferenceNeighbours.h"
#include "reference/SOTADatabaseModule.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Hashing and comparing through QStringView lets the maps be searched with a slice of a callsign,
// without building a QString for each length tried. Stored keys go through the same function, so
// both sides hash alike.
struct ViewHash {
  using is_transparent = void;
  std::size_t operator()(QStringView v) const noexcept { return qHash(v); }
};
struct ViewEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
// Keys are kept upper case: the tables' text keys match without regard to case.
template <class T>
using KeyMap = std::unordered_map<QString, T, ViewHash, ViewEqual>;

struct PrefixRow {
  QString dxccPrefix;
  QString location;
};

// The code is absent where the table's value is null, not numeric or too large for 16 bits;
// lookups then report 0. primeLocation is a key of the location map.
struct EntityRow {
  std::optional<std::int16_t> code;
  QString name;
  QString primeLocation;
};

constexpr int kCodeCount = 1000;

// How long the listed prefixes are, by their first two characters: a search
// for a callsign's longest prefix then tries only lengths some prefix has.
struct PrefixLengths {
  qsizetype longest = 0;
  std::array<bool, 128> single{};
  // The longest listed length for each pair of first characters, 0 for none. If KG4 is the longest
  // prefix beginning with KG, the entry for KG is 3.
  std::array<std::uint8_t, 128 * 128> byStart{};
  bool unusual = false;  // a prefix outside the tables: every length is tried
  // "K4" gives 75 * 128 + 52 = 9652. Text that is shorter or starts outside ASCII gives -1, which
  // must be tested before it is used as an index.
  static int start(QStringView key) {
    if (key.size() < 2 || key[0].unicode() >= 128 || key[1].unicode() >= 128) return -1;
    return key[0].unicode() * 128 + key[1].unicode();
  }
  // A prefix with a non-ASCII character among its first two, or one of more than 255 characters,
  // does not fit the tables. It sets unusual, and the search then tries every length instead of
  // missing that prefix.
  void add(QStringView key) {
    longest = std::max(longest, key.size());
    if (key.isEmpty()) return;
    const int at = start(key);
    if (key.size() == 1 && key[0].unicode() < 128)
      single[key[0].unicode()] = true;
    else if (at >= 0 && key.size() <= 255)
      byStart[std::size_t(at)] = std::max(byStart[std::size_t(at)], std::uint8_t(key.size()));
    else
      unusual = true;
  }
};

// What the module remembers between calls. The two row pointers refer to elements inside the
// prefix, exact-call and location maps, so whoever clears those maps must reset the pointers as
// well.
struct EntityState {
  Jet::Database db;
  Jet::Recordset dxcc, dxccDynaset, prefix, location;
  bool open = false;
  KeyMap<PrefixRow> prefixes, exactCalls;
  KeyMap<EntityRow> entities;
  KeyMap<EntityLocation> locations;
  PrefixLengths prefixLengths;
  std::array<QString, kCodeCount> codeToPrefix;
  // The rows the last seeks of the Prefix and Location tables found.
  const PrefixRow* currentPrefix = nullptr;
  const EntityLocation* currentLocation = nullptr;
  // Filled from the latest call-grid record found and left standing by lookups that find none, so
  // they belong to a result only when its Location is "*".
  QString lastCallGridGrid, lastCallGridState;
  StateLocationInfo lastStateInfo;
  std::array<QString, SpotDatabaseModule::kOriginCount> originCodes;
  QString lastOriginPrefix;
  QString originNotesList;
  // LookupGrid's answers by callsign: spotters repeat from spot to spot, and
  // the answer changes only with the tables read here and the
  // callsign-to-grid database, whose opens are counted.
  QHash<QString, QString> lookedUpGrids;
  quint64 lookedUpGridsOpens = 0;
};

EntityState& state() {
  static EntityState s;
  return s;
}

// Drops what was read of the tables.
void forgetTables(EntityState& s) {
  // The origin codes and the last call-grid texts are not touched, so reopening the database does
  // not call for Initialize again.
  s.entities.clear();
  s.prefixes.clear();
  s.exactCalls.clear();
  s.locations.clear();
  s.currentPrefix = nullptr;
  s.currentLocation = nullptr;
  s.prefixLengths = {};
  s.codeToPrefix.fill(QString());
  s.lookedUpGrids.clear();
}

template <class T>
const T* find(const KeyMap<T>& map, QStringView upperKey) {
  // The key must already be upper case, otherwise a listed row is not found. The pointer returned
  // holds until the map is cleared.
  const auto it = map.find(upperKey);
  return it == map.end() ? nullptr : &it->second;
}

const EntityRow* entity(const QString& dxccPrefix) { return find(state().entities, dxccPrefix.toUpper()); }

const PrefixRow* seekPrefix(const QString& key) {
  EntityState& s = state();
  s.currentPrefix = find(s.prefixes, key.toUpper());
  return s.currentPrefix;
}

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

std::optional<double> number(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool oneOf(const QString& lower, std::initializer_list<const char*> list) {
  for (const char* s : list)
    if (lower == QLatin1String(s)) return true;
  return false;
}

bool droppedLetter(const QString& lower) { return oneOf(lower, {"a", "m", "p", "b"}); }
bool droppedWord(const QString& lower) { return oneOf(lower, {"qrp", "bcn", "bust", "busted", "bad"}); }
bool maritime(const QString& lower) {
  if (lower == QLatin1String("mm") || lower == QLatin1String("am")) return true;
  return lower.size() == 3 && (lower.startsWith(QLatin1String("mm")) || lower.startsWith(QLatin1String("am"))) &&
         isDigit(lower[2]);
}

EntityLookupResult withCallArea(EntityLookupResult r, const QString& callArea) {
  r.CallArea = callArea;
  return r;
}

// -75.25 becomes 75 degrees, 15 minutes and sign -1. The sign is held apart because an angle
// between -1 and 0 has 0 degrees and would lose it.
LatLonDMS gridAngle(float value) {
  const float magnitude = std::fabs(value);
  const float degrees = std::trunc(magnitude);
  LatLonDMS a;
  a.Degrees = std::int16_t(degrees);
  a.Minutes = std::int16_t(std::nearbyint((magnitude - degrees) * 60.0f));
  a.Seconds = 0;
  a.Sign = std::int16_t(value < 0 ? -1 : 1);
  return a;
}

// The 4-character grid of a location row; empty when it has no coordinates.
QString gridOf(const EntityLocation* l) {
  if (!l || !l->Latitude || !l->Longitude) return {};
  LatLonLocation loc;
  loc.Latitude = gridAngle(-float(*l->Latitude));  // the grid counts latitude positive to the south
  loc.Longitude = gridAngle(float(*l->Longitude));
  return DXGridModule::GetGridSquare(loc).left(4);
}

// The row of the longest listed prefix an upper-case text starts with;
// `length` ends at that prefix's length, 0 when none is listed.
const PrefixRow* longestPrefix(QStringView upper, qsizetype& length) {
  const EntityState& s = state();
  const PrefixLengths& lengths = s.prefixLengths;
  const int start = PrefixLengths::start(upper);
  // Without a usable index each length is tried, from the longest listed downwards; when the loop
  // runs out, length has reached 0.
  if (lengths.unusual || start < 0) {
    for (length = std::min(upper.size(), lengths.longest); length >= 1; --length)
      if (const PrefixRow* row = find(s.prefixes, upper.left(length))) return row;
    return nullptr;
  }
  // Goes from the longest length known for these two characters down to 2. With only K and KG4
  // listed, "KG4ABC" starts at 3 and hits at once, while "K1ABC" has 0 here and falls through to
  // the single-character test.
  for (length = std::min<qsizetype>(upper.size(), lengths.byStart[std::size_t(start)]); length >= 2; --length)
    if (const PrefixRow* row = find(s.prefixes, upper.left(length))) return row;
  length = 1;
  if (lengths.single[upper[0].unicode()])
    if (const PrefixRow* row = find(s.prefixes, upper.left(1))) return row;
  length = 0;
  return nullptr;
}

// Whether the first of two parts around "/" gives the entity: the shorter
// does; of two of equal length the one a longer listed prefix starts
// ("AA7V/VP2V": VP2V), and the first on a tie.
bool firstGivesEntity(const QString& first, const QString& second) {
  if (first.size() != second.size()) return first.size() < second.size();
  qsizetype a = 0, b = 0;
  longestPrefix(first.toUpper(), a);
  longestPrefix(second.toUpper(), b);
  return a >= b;
}

const EntityLocation* seekLocation(const QString& key) {
  // Leaves the row found, or null, as the current location. Each call therefore changes what
  // GetLocationGrid returns next.
  EntityState& s = state();
  s.currentLocation = find(s.locations, key.toUpper());
  return s.currentLocation;
}

// The US call-area table of the origin rules.
std::int16_t usCallAreaRegion(const QString& callArea) {
  // Regions 1, 2 and 3 are positions in the origin texts: NA-E, NA-M and NA-W. A "?" and the two
  // characters of "-1", which stands for a territory without a call area, both come out as 0.
  if (callArea.size() != 1) return 0;
  switch (callArea[0].unicode()) {
    case u'1': case u'2': case u'3': case u'4': return 1;
    case u'0': case u'5': case u'8': case u'9': return 2;
    case u'6': case u'7': return 3;
    default: return 0;
  }
}

// "VE3ABC" with area 3 gives 1, while area 1 gives 3 for VY and 1 for the others. The two letters
// are compared as written, so a lower-case call matches neither VY, VO nor VE.
std::int16_t canadaRegion(const QString& callArea, const QString& firstTwo) {
  const bool vy = firstTwo == QLatin1String("VY"), vo = firstTwo == QLatin1String("VO");
  if (callArea.size() != 1) return 0;
  switch (callArea[0].unicode()) {
    case u'0': return vy ? 1 : vo ? 0 : firstTwo == QLatin1String("VE") ? 0 : 2;
    case u'1': return vy ? 3 : 1;
    case u'2': return 1;
    case u'3': return vy || vo ? 0 : 1;
    case u'4': case u'5': return vy || vo ? 0 : 2;
    case u'6': case u'7': case u'8': return vy || vo ? 0 : 3;
    case u'9': return vy || vo ? 0 : 1;
    default: return 0;
  }
}

std::int16_t continentRegion(const QString& continent, int cqZone) {
  if (continent == QLatin1String("NA")) {
    switch (cqZone) {
      case 1: case 3: return 3;
      case 2: case 5: case 8: return 1;
      case 4: case 6: case 7: return 2;
      default: return 0;
    }
  }
  static const char* const kOthers[] = {"SA", "EU", "AF", "AS", "OC"};
  // SA to OC map to 4 to 8, so this list must keep the order of the texts set in Initialize.
  for (int i = 0; i < 5; ++i)
    if (continent == QLatin1String(kOthers[i])) return std::int16_t(4 + i);
  return 0;
}

// What the origin rules know of a looked-up callsign.
struct OriginFacts {
  EntityLookupResult lookup;
  bool located = false;  // a "*" location, or a Location row
  QString continent;
  int cqZone = 0;
  QString callArea;
};

// Gathers what the classification needs. lookupCallArea chooses between the call area the lookup
// settled on and the first digit of the callsign; callAreaSource is scanned when the lookup gave
// "?", and for Canadian calls with a call-grid record.
OriginFacts originFacts(const QString& callsign, const QString& callAreaSource, bool lookupCallArea) {
  OriginFacts f;
  f.lookup = DXCCDatabaseModule::Lookup(callsign);
  const QString& prefix = f.lookup.DXCCPrefix;
  // Lookup has just filled lastStateInfo, which must be read before another lookup replaces it.
  // Here the US call area comes from the licensee's state and not from the digit in the call: a W1
  // call with a state of area 6 counts as 6.
  if (f.lookup.Location == QLatin1String("*")) {
    const StateLocationInfo& info = state().lastStateInfo;
    f.located = true;
    f.continent = info.CONT;
    const auto zone = Common::LocaleTextToInteger(info.CQ);
    if (!zone) Common::Raise(Common::kTypeMismatch);
    f.cqZone = *zone;
    if (prefix == QLatin1String("K"))
      f.callArea = QString::number(CallGridDatabaseModule::USCallArea(info.STATE));
    else if (prefix == QLatin1String("VE"))
      f.callArea = DXCCDatabaseModule::GetCallArea(callAreaSource);
    return f;
  }
  const EntityLocation* l = seekLocation(f.lookup.Location);
  if (!l) return f;
  f.located = true;
  f.continent = l->Continent.toUpper();
  f.cqZone = Common::LocaleTextToInteger(l->CQZone).value_or(0);
  f.callArea = lookupCallArea ? f.lookup.CallArea : DXCCDatabaseModule::GetCallArea(callsign);
  if (lookupCallArea && f.callArea == QLatin1String("?")) f.callArea = DXCCDatabaseModule::GetCallArea(callAreaSource);
  return f;
}

// The rules after the United States, shared by both classifications.
std::int16_t classifyOutsideUS(const OriginFacts& f, const QString& canadianCall) {
  const QString& prefix = f.lookup.DXCCPrefix;
  if (prefix == QLatin1String("VE"))
    return canadaRegion(DXCCDatabaseModule::GetCallArea(canadianCall), canadianCall.left(2));
  if (prefix == QLatin1String("KL7")) return 3;
  return continentRegion(f.continent, f.cqZone);
}

}  // namespace

namespace DXCCDatabaseModule {

// Takes the stored path if its file exists, otherwise the default below the program folder; the
// setting itself is not changed. With neither file there, the user is told and the program is
// ended.
QString GetDXCCDatabasePathname() {
  QString path;
  Common::Trap("DXCCDatabaseModule.GetDXCCDatabasePathname", [&] {
    const QString fallback = Common::Program().programFolder + QStringLiteral("/Databases/DXCC.mdb");
    path = Common::GetStringSetting(QStringLiteral("Orlisk"), QStringLiteral("DXCCDatabase"),
                                    QStringLiteral("DXCCDatabasePathname"), fallback);
    if (path != fallback) {
      if (QFileInfo(path).isFile()) return;
      path = fallback;
    }
    if (QFileInfo(path).isFile()) return;
    Common::ShowMessage(QStringLiteral("Terminating: ") + path +
                        QStringLiteral(" is missing! (restore by running harnwick-refdata)"));
    Common::MainWindow().endAtOnce();
  });
  return path;
}

void OpenDXCCDatabase() {
  EntityState& s = state();
  QString path;
  const bool opened = Common::Trap("DXCCDatabaseModule.OpenDXCCDatabase", false, [&] {
    path = GetDXCCDatabasePathname();
    // Reference data, only read: opened read-only, so nothing in the file
    // changes; a damaged or foreign file is refused.
    s.db = Jet::OpenOfKind(path, {{QStringLiteral("DXCC"), QStringLiteral("Prefix"), QStringLiteral("Location")}, true},
                           {.readOnly = true});
    const QString primaryKey = QStringLiteral("PrimaryKey");
    s.dxcc = s.db.OpenRecordset(QStringLiteral("DXCC"), Jet::RecordsetType::Table);
    s.dxcc.SetIndex(primaryKey);
    s.dxccDynaset = s.db.OpenRecordset(QStringLiteral("DXCC"), Jet::RecordsetType::Dynaset);
    s.prefix = s.db.OpenRecordset(QStringLiteral("Prefix"), Jet::RecordsetType::Table);
    s.prefix.SetIndex(primaryKey);
    s.location = s.db.OpenRecordset(QStringLiteral("Location"), Jet::RecordsetType::Table);
    s.location.SetIndex(primaryKey);

    // Needed on a reopen: emplace keeps an existing entry, so rows left from an earlier read would
    // win over the new ones.
    forgetTables(s);

    // The tables are read under one read lock of the file; the keyed ones
    // each with one statement, their rows in any order, as every key is
    // unique without regard to case.
    Jet::Transaction reading(s.db, Jet::Transaction::Mode::Read);
    auto readPrefixes = [](Jet::Recordset& rs, const char* keyField, KeyMap<PrefixRow>& into, PrefixLengths& lengths) {
      const int key = rs.FieldOrdinal(QString::fromLatin1(keyField));
      const int dxccPrefix = rs.FieldOrdinal(QStringLiteral("DXCCPrefix"));
      const int location = rs.FieldOrdinal(QStringLiteral("Location"));
      if (key < 0 || dxccPrefix < 0 || location < 0) Common::Raise(Common::kFieldNotFound);
      rs.ReadRows({key, dxccPrefix, location}, [&](const QVariantList& row) {
        const QString k = text(row[0]).toUpper();
        lengths.add(k);
        into.emplace(k, PrefixRow{text(row[1]), text(row[2])});
      });
    };
    readPrefixes(s.prefix, "Prefix", s.prefixes, s.prefixLengths);
    if (s.db.HasTable(QStringLiteral("ExactCallsign"))) {
      Jet::Recordset exact = s.db.OpenRecordset(QStringLiteral("ExactCallsign"), Jet::RecordsetType::Table);
      // Whole callsigns are found by their full key, so their lengths are thrown away; in
      // s.prefixLengths they would only lengthen the prefix search.
      PrefixLengths unused;
      readPrefixes(exact, "Callsign", s.exactCalls, unused);
    }
    {
      Jet::Recordset& rs = s.location;
      const int key = rs.FieldOrdinal(QStringLiteral("Location"));
      const int lat = rs.FieldOrdinal(QStringLiteral("Latitude"));
      const int lon = rs.FieldOrdinal(QStringLiteral("Longitude"));
      if (key < 0 || lat < 0 || lon < 0) Common::Raise(Common::kFieldNotFound);
      // The zones and the continent are read where the table has them.
      QList<int> fields{key, lat, lon};
      const char* const zoneFields[] = {"CQZone", "ITUZone", "Continent"};
      int zone[3];  // positions in the rows read, -1 for a field the table lacks
      for (int k = 0; k < 3; ++k) {
        const int ordinal = rs.FieldOrdinal(QLatin1String(zoneFields[k]));
        // If the table lacks only ITUZone, the fields read are key, latitude, longitude, CQZone
        // and Continent, and zone becomes 3, -1, 4.
        zone[k] = ordinal < 0 ? -1 : int(fields.size());
        if (ordinal >= 0) fields << ordinal;
      }
      rs.ReadRows(fields, [&](const QVariantList& row) {
        EntityLocation l;
        l.Latitude = number(row[1]);
        l.Longitude = number(row[2]);
        if (zone[0] >= 0) l.CQZone = text(row[zone[0]]);
        if (zone[1] >= 0) l.ITUZone = text(row[zone[1]]);
        if (zone[2] >= 0) l.Continent = text(row[zone[2]]);
        s.locations.emplace(text(row[0]).toUpper(), l);
      });
    }
    Jet::Recordset& rs = s.dxcc;
    const int prefix = rs.FieldOrdinal(QStringLiteral("DXCCPrefix"));
    const int code = rs.FieldOrdinal(QStringLiteral("CountryCode"));
    const int name = rs.FieldOrdinal(QStringLiteral("DXCCName"));
    const int prime = rs.FieldOrdinal(QStringLiteral("PrimeLocation"));
    if (prefix < 0 || code < 0 || name < 0 || prime < 0) Common::Raise(Common::kFieldNotFound);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      EntityRow e;
      if (const auto c = number(rs.Value(code)); c && std::fabs(*c) < 32768) e.code = std::int16_t(std::nearbyint(*c));
      e.name = text(rs.Value(name));
      e.primeLocation = text(rs.Value(prime));
      s.entities.emplace(text(rs.Value(prefix)).toUpper(), e);
    }
    s.open = true;

    s.codeToPrefix[0] = QString();
    // A second pass builds the way back from code to prefix; where rows share a code, the last one
    // read stands. It is stricter than the pass above: a row without a code, or with one outside 0
    // to 999, raises an error.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      const auto c = number(rs.Value(code));
      if (!c) Common::Raise(Common::kTypeMismatch);
      const double rounded = std::nearbyint(*c);
      if (rounded < 0 || rounded >= kCodeCount) Common::Raise(Common::kSubscriptOutOfRange);
      s.codeToPrefix[std::size_t(rounded)] = text(rs.Value(prefix));
    }
    reading.Commit();
    CallGridDatabaseModule::OpenCallGridDatabase(QFileInfo(path).absolutePath());
    RDADatabaseModule::Initialize();
    POTADatabaseModule::Initialize();
    SOTADatabaseModule::Initialize();
    return true;
  });
  // A file that is there but cannot be read leaves every lookup empty; a
  // missing one has had its own message.
  if (!opened && QFileInfo(path).isFile())
    Common::ShowNotice(QStringLiteral("The entity database ") + path +
                        QStringLiteral(" is unusable, so no callsign's entity, zones or location can be found; "
                                       "run harnwick-refdata to rebuild it"));
}

bool GetDXCCDatabaseOpen() { return state().open; }

// The recordsets are closed before the database they came from. The copies go last, after which
// lookups find no entity until the next open.
void CloseDXCCDatabase() {
  EntityState& s = state();
  s.open = false;
  s.dxcc.Close();
  s.dxccDynaset.Close();
  s.prefix.Close();
  s.location.Close();
  s.db.Close();
  forgetTables(s);
}

void Terminate() {}

QString GetPrefixFromCode(std::int16_t code) {
  return Common::Trap("DXCCDatabaseModule.GetPrefixFromCode", QString(), [&] {
    if (code < 0 || code >= kCodeCount) Common::Raise(Common::kSubscriptOutOfRange);
    return state().codeToPrefix[std::size_t(code)];
  });
}

std::vector<EntityTableRow> EntityTableRows() {
  return Common::Trap("DXCCDatabaseModule.EntityTableRows", std::vector<EntityTableRow>{}, [] {
    std::vector<EntityTableRow> rows;
    EntityState& s = state();
    if (!s.open) return rows;
    Jet::Recordset rs = s.dxccDynaset.Clone();
    const int prefix = rs.FieldOrdinal(QStringLiteral("DXCCPrefix"));
    const int code = rs.FieldOrdinal(QStringLiteral("CountryCode"));
    const int end = rs.FieldOrdinal(QStringLiteral("EndDate"));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      EntityTableRow row;
      row.hasCountryCode = !rs.Value(code).isNull();
      row.dxccPrefix = text(rs.Value(prefix));
      if (end >= 0) row.endDate = text(rs.Value(end));
      rows.push_back(std::move(row));
    }
    return rows;
  });
}

QString GetDXCCCountry(const QString& dxccPrefix) {
  return Common::Trap("DXCCDatabaseModule.GetDXCCCountry", QStringLiteral("?"), [&] {
    const EntityRow* e = entity(dxccPrefix);
    return e ? e->name : QStringLiteral("?");
  });
}

namespace {

// Whether the whole callsigns the database lists may match a fragment: the
// callsign as written, or the station's own call left when a designator after
// it is set aside, may be one. A call the lookup rewrote (a call-area digit
// swapped in, a part joined with "-", a stand-in such as "KG4XX") names another
// station, and a part that says where the station operates is a prefix, so
// only prefixes match them.
enum class Match { WholeCall, PrefixOnly };

// Works in three steps: a listed call or the longest prefix gives a row, the row leads to an
// entity and its code, and for certain codes a call-grid record replaces both with those of the
// licensee's state. It also sets currentPrefix, which Lookup reads afterwards.
EntityLookupResult resolve(const QString& fragment, bool useCallGridDatabase, Match match) {
  EntityLookupResult result{QString(), QStringLiteral("0"), QString(), QString()};
  qsizetype last = 0;
  Common::Trap(
      [&]() -> QString {
        return QStringLiteral("DXCCDatabaseModule.GetPrefix, Fragment = ") + fragment + QStringLiteral(", Last = ") +
               QString::number(last);
      },
      [&] {
        EntityState& s = state();
        const QString upper = fragment.toUpper();
        // A whole callsign the database lists settles the entity without the
        // prefix rules; otherwise the longest prefix of the fragment.
        const PrefixRow* row = match == Match::WholeCall ? find(s.exactCalls, upper) : nullptr;
        // Kept because the KG4 length rule below is for prefixes only; a listed callsign keeps its
        // own entity at any length.
        const bool exact = row != nullptr;
        if (!row) row = longestPrefix(upper, last);
        s.currentPrefix = row;
        if (!row) return;
        QString p = row->dxccPrefix;
        // KG4 stands for Guantanamo Bay only in calls of five characters: "KG4AB" stays KG4, while
        // "KG4ABC" becomes K and takes its location from the K4 row, which seekPrefix makes
        // current.
        if (!exact && p == QLatin1String("KG4") && fragment.size() != 5) {
          seekPrefix(QStringLiteral("K4"));
          p = QStringLiteral("K");
        }
        std::int16_t code = 0;
        const EntityRow* e = entity(p);
        if (e) code = e->code.value_or(0);
        if (e && useCallGridDatabase && CallGridDatabaseModule::AppropriateEntity(code)) {
          CallGridRecord rec = CallGridDatabaseModule::QueryCallGridDB(fragment);
          if (rec.Found) {
            // The operator's own grid, when set, takes the place of the database's. The comparison
            // regards case, unlike the table lookups.
            if (fragment == ReferenceData::MyCallsign()) {
              const QString own = ReferenceData::LocalQTHGrid();
              if (!own.isEmpty()) rec.Grid = own;
            }
            s.lastCallGridGrid = rec.Grid;
            s.lastCallGridState = rec.State;
            s.lastStateInfo = CallGridDatabaseModule::QueryCallGridInfo(rec.State);
            if (s.lastStateInfo.Found) {
              const std::int16_t stateCode = CallGridDatabaseModule::StateToEntity(rec.State);
              // Tested before result is touched, so a state with a negative code, such as a
              // military mail code, raises an error and leaves the empty answer.
              if (stateCode < 0 || stateCode >= kCodeCount) Common::Raise(Common::kSubscriptOutOfRange);
              result.DXCCPrefix = s.codeToPrefix[std::size_t(stateCode)];
              result.CountryCode = QString::number(stateCode);
              // "*" tells callers that the location is no row of the Location table but stands in
              // lastStateInfo and lastCallGridGrid.
              result.Location = QStringLiteral("*");
              return;
            }
          }
        }
        // Read through currentPrefix and not row, because the KG4 rule may have moved it to the K4
        // row, or to null if K4 is not listed.
        result.Location = s.currentPrefix ? s.currentPrefix->location : QString();
        result.DXCCPrefix = p;
        result.CountryCode = QString::number(code);
      });
  return result;
}

// A fragment the lookup made of the callsign; never the call-grid database.
EntityLookupResult prefixOf(const QString& fragment) { return resolve(fragment, false, Match::PrefixOnly); }

}  // namespace

EntityLookupResult GetPrefix(const QString& fragment, bool useCallGridDatabase) {
  return resolve(fragment, useCallGridDatabase, Match::WholeCall);
}

QString GetCallArea(const QString& callsign) {
  return Common::Trap("DXCCDatabaseModule.GetCallArea", QStringLiteral("?"), [&] {
    for (QChar c : callsign)
      if (isDigit(c)) return QString(c);
    return QStringLiteral("?");
  });
}

// Handles callsigns with no slash, one slash and two slashes in turn. Designators that say nothing
// about the place, such as P or QRP, are dropped and the function calls itself with the shorter
// text, so the recursion ends. GetPrefix serves the call as written or its main part, prefixOf the
// fragments that only prefixes may match.
EntityLookupResult Lookup(const QString& callsign) {
  return Common::Trap("DXCCDatabaseModule.Lookup", EntityLookupResult{}, [&]() -> EntityLookupResult {
    const QString& c = callsign;
    // A call with both signs gets no entity, which is why the origin functions take suffixes such
    // as "-#" off first.
    if (c.contains(QLatin1Char('/')) && c.contains(QLatin1Char('-'))) return {};
    const qsizetype slash = c.indexOf(QLatin1Char('/'));
    // A whole callsign the entity database lists is that entity's, whatever
    // its form suggests; maritime mobile stations stay without one.
    const QString lastPart = c.mid(c.lastIndexOf(QLatin1Char('/')) + 1).toLower();
    const bool listed = !maritime(lastPart) && find(state().exactCalls, c.toUpper());
    if (slash < 0) {
      const QString upper = c.left(3).toUpper();
      if (upper == QLatin1String("KG4")) {
        if (c.size() == 5 && !listed)
          return withCallArea(prefixOf(QStringLiteral("KG4XX")), QStringLiteral("4"));
        return withCallArea(GetPrefix(c, true), GetCallArea(c));
      }
      if (upper == QLatin1String("KC4")) return GetPrefix(c, true);
      if (upper.startsWith(QLatin1String("KA")) && upper.size() == 3 && upper[2] >= QLatin1Char('2') &&
          upper[2] <= QLatin1Char('9')) {
        // Five characters: a station of the US forces in Japan.
        if (c.size() == 5 && !listed) return withCallArea(prefixOf(QStringLiteral("7J")), QString(c[2]));
        return withCallArea(GetPrefix(c, true), GetCallArea(c));
      }
      return withCallArea(GetPrefix(c, true), GetCallArea(c));
    }
    if (listed) return withCallArea(GetPrefix(c, false), GetCallArea(c));

    const QString base = c.left(slash);
    QString rest = c.mid(slash + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('/'));
    if (second >= 0) {
      const QString third = rest.mid(second + 1);
      rest = rest.left(second);
      const QString t = third.toLower();
      // "DL/W1AW/P" is looked up again as "DL/W1AW".
      if (droppedLetter(t) || droppedWord(t)) return Lookup(base + QLatin1Char('/') + rest);
      if (maritime(t)) return {};
      // "FR/F5ABC/G" becomes "FR-G", the dashed form some entity prefixes have; the middle part
      // has no say in the result.
      return resolve(base + QLatin1Char('-') + third, true, Match::PrefixOnly);
    }

    const QString r = rest.toLower();
    if (rest.size() == 1) {
      if (droppedLetter(r)) return Lookup(base);
      if (isDigit(rest[0]) && base.size() >= 3) {
        QString newBase = base;
        // The last digit is the one exchanged: "W1AW/4" becomes "W4AW" and "9A1AA/5" becomes
        // "9A5AA". The loop stops before index 0, so a digit that opens the call is never changed.
        for (qsizetype i = newBase.size() - 1; i >= 1; --i) {
          if (isDigit(newBase[i])) {
            newBase[i] = rest[0];
            break;
          }
        }
        return withCallArea(prefixOf(newBase), rest);
      }
      // Any other single character may name a part of the base's entity, so that entity is found
      // first. The call also sets currentPrefix, which is read just below.
      const EntityLookupResult first = GetPrefix(base, false);
      if (first.DXCCPrefix.isEmpty()) return first;
      const QString p = state().currentPrefix ? state().currentPrefix->dxccPrefix : first.DXCCPrefix;
      const QString up = rest.toUpper();
      QString p2 = p;
      const qsizetype dash = p.indexOf(QLatin1Char('-'));
      // For a base with the prefix FR, "/G" tries "FR-G"; for one whose prefix is already "FR-G",
      // "/J" exchanges the letter and tries "FR-J".
      if (dash < 0)
        p2 = p + QLatin1Char('-') + up;
      else if (dash < p.size() - 1)
        p2[dash + 1] = up[0];
      // Tried in this order: the dashed entity, the character as an entity of its own, such as F
      // in "W1AW/F", and last the base alone.
      if (entity(p2)) return withCallArea(prefixOf(p2), GetCallArea(p2));
      if (entity(rest)) return withCallArea(prefixOf(rest), GetCallArea(rest));
      return withCallArea(GetPrefix(base, false), GetCallArea(base));
    }

    if (droppedWord(r)) return Lookup(base);
    if (maritime(r)) return {};
    const bool baseShorter = firstGivesEntity(base, rest);
    const QString& s = baseShorter ? base : rest;
    const QString& l = baseShorter ? rest : base;
    const QString su = s.toUpper();
    if (su.startsWith(QLatin1String("KG"))) {
      if (su.size() >= 3 && su[2] == QLatin1Char('4'))
        return withCallArea(prefixOf(QStringLiteral("KG4XX")), QStringLiteral("4"));
      return withCallArea(prefixOf(s), GetCallArea(s));
    }
    if (su.startsWith(QLatin1String("KA"))) {
      if (su.size() >= 3 && su[2] >= QLatin1Char('2') && su[2] <= QLatin1Char('9'))
        return withCallArea(prefixOf(QStringLiteral("7J")), QString(su[2]));
      return withCallArea(prefixOf(s), GetCallArea(s));
    }
    if (Common::IsInteger(s)) return withCallArea(GetPrefix(l, false), s);
    // A part of three or more characters without a digit is not taken for a prefix, so "W1AW/QRO"
    // is looked up as W1AW. Shorter parts such as "DL" go on as prefixes, with or without a digit.
    if (s.size() > 2) {
      bool digit = false;
      for (QChar ch : s) digit = digit || Common::IsDigit(QStringView(&ch, 1));
      if (digit) return withCallArea(prefixOf(s), GetCallArea(s));
      return withCallArea(GetPrefix(l, false), GetCallArea(l));
    }
    return withCallArea(prefixOf(s), GetCallArea(s));
  });
}

QString GetLocationGrid() {
  return Common::Trap("DXCCDatabaseModule.GetLocationGrid", QString(), [] { return gridOf(state().currentLocation); });
}

QString GetPrefixGrid(const QString& dxccPrefix) {
  return Common::Trap("DXCCDatabaseModule.GetPrefixGrid", QString(), [&] {
    const EntityRow* e = entity(dxccPrefix);
    return e ? gridOf(seekLocation(e->primeLocation)) : QString();
  });
}

QString GetLookedUpGrid(const QString& location) {
  return Common::Trap("DXCCDatabaseModule.GetLookedUpGrid", QString(), [&] {
    // Right only directly after the lookup that gave "*", since the grid kept is that of the
    // latest call-grid record.
    if (location == QLatin1String("*")) return state().lastCallGridGrid;
    return seekLocation(location) ? GetLocationGrid() : QString();
  });
}

QString LookupGrid(const QString& callsign) {
  return Common::Trap("DXCCDatabaseModule.LookupGrid", QString(), [&] {
    // The operator's own station takes the operator's grid, which may change at any time.
    const QString own = ReferenceData::MyCallsign();
    // Containment also covers the own call with additions such as "/P". The test for empty text
    // must stay, because every string contains the empty one and nothing would be cached.
    if (!own.isEmpty() && callsign.contains(own)) return GetLookedUpGrid(Lookup(callsign).Location);
    EntityState& s = state();
    // A changed count means the call-grid database was opened or closed since the answers were
    // kept. Changes of the entity tables clear them through forgetTables.
    if (s.lookedUpGridsOpens != CallGridDatabaseModule::OpenCount()) {
      s.lookedUpGrids.clear();
      s.lookedUpGridsOpens = CallGridDatabaseModule::OpenCount();
    }
    const auto kept = s.lookedUpGrids.constFind(callsign);
    // An empty grid is a kept answer too, so calls without one are not looked up again. A kept
    // answer skips Lookup, and the Last getters then still speak of an earlier callsign.
    if (kept != s.lookedUpGrids.cend()) return *kept;
    const QString grid = GetLookedUpGrid(Lookup(callsign).Location);
    // Bounds the memory by starting over at 20000 answers; single old entries are not picked out.
    if (s.lookedUpGrids.size() >= 20000) s.lookedUpGrids.clear();
    s.lookedUpGrids.insert(callsign, grid);
    return grid;
  });
}

QString GetLastOriginPrefix() {
  return Common::Trap("DXCCDatabaseModule.GetLastOriginPrefix", QString(),
                      [] { return state().lastOriginPrefix.trimmed(); });
}

QString LastCallGridGrid() { return state().lastCallGridGrid; }
QString LastCallGridState() { return state().lastCallGridState; }
StateLocationInfo LastStateInfo() { return state().lastStateInfo; }

std::optional<EntityLocation> FindLocation(const QString& location) {
  const EntityLocation* l = seekLocation(location);
  return l ? std::optional<EntityLocation>(*l) : std::nullopt;
}

void Initialize() {
  Common::Trap("DXCCDatabaseModule.Initialize", [] {
    EntityState& s = state();
    // The order is the region numbering: 0 for unknown, 1 to 3 for the parts of North America, 4
    // to 8 as continentRegion counts them. With nine texts, kOriginCount may not exceed 9.
    static const char* const kTexts[] = {"?", "NA-E", "NA-M", "NA-W", "SA", "EU", "AF", "AS", "OC"};
    for (int i = 0; i < SpotDatabaseModule::kOriginCount; ++i) s.originCodes[i] = QString::fromLatin1(kTexts[i]);
    s.lastOriginPrefix.clear();
  });
}

QString OriginString(double code) {
  return Common::Trap("DXCCDatabaseModule.OriginString", QString(), [&] {
    const double index = std::nearbyint(code);
    // Written as a negated range test so that NaN, which fails every comparison, raises an error
    // too instead of becoming an index.
    if (!(index >= 0 && index < SpotDatabaseModule::kOriginCount)) Common::Raise(Common::kSubscriptOutOfRange);
    return state().originCodes[std::size_t(index)];
  });
}

std::int16_t GetOrigin(const QString& callsign, const QString& spotNotes, bool rememberPrefix) {
  EntityState& s = state();
  std::int16_t result = 0;
  QString modified = callsign;
  Common::Trap(
      [&]() -> QString {
        return QStringLiteral("DXCCDatabaseModule.GetOrigin, Callsign = ") + callsign +
               QStringLiteral(", ModifiedCallsign = ") + modified + QStringLiteral(", SpotNotes = ") + spotNotes;
      },
      [&] {
        if (callsign.trimmed().isEmpty()) {
          if (rememberPrefix) s.lastOriginPrefix.clear();
          return;
        }
        const qsizetype n = callsign.size();
        // "W1AW-#", "W1AW-@" and "W1AW-2" all become "W1AW". This has to come before the lookup,
        // which refuses a call holding both "/" and "-".
        if (n > 2 && callsign[n - 2] == QLatin1Char('-') &&
            (callsign[n - 1] == QLatin1Char('#') || callsign[n - 1] == QLatin1Char('@') || isDigit(callsign[n - 1])))
          modified = callsign.left(n - 2);
        const OriginFacts f = originFacts(modified, modified, false);
        if (!f.located) {
          if (rememberPrefix) s.lastOriginPrefix.clear();
          return;
        }
        if (f.lookup.DXCCPrefix == QLatin1String("K")) {
          const QString notes = spotNotes.toUpper();
          const qsizetype heard = notes.indexOf(QLatin1String("HEARD IN "));
          // "HEARD IN " has 9 characters, so the code is the two letters after it. A positive
          // region from the notes overrides the callsign's call area; otherwise the call area
          // decides.
          const std::int16_t region = heard >= 0 ? SpotDatabaseModule::USCallRegion(notes.mid(heard + 9, 2)) : -1;
          result = region > 0 ? region : usCallAreaRegion(f.callArea);
        } else {
          result = classifyOutsideUS(f, modified);
        }
        if (rememberPrefix) s.lastOriginPrefix = f.lookup.DXCCPrefix;
      });
  return result;
}

QString GetOriginStringList(const QString& callsign, const QString& spotNotes) {
  EntityState& s = state();
  return Common::Trap(
      [&]() -> QString {
        return QStringLiteral("DXCCDatabaseModule.GetOriginStringList, Callsign = ") + callsign +
               QStringLiteral(", SpotNotes = ") + spotNotes;
      },
      QString(), [&]() -> QString {
        QString working = callsign;
        if (working.size() > 2 && working.endsWith(QLatin1String("-#"))) {
          // "W1AW-3-#" loses "-#" here and then "-3" below.
          working.chop(2);
          if (working.size() > 2 && working[working.size() - 2] == QLatin1Char('-') &&
              Common::IsDigit(QStringView(working).right(1)))
            working.chop(2);
        }
        const OriginFacts f = originFacts(working, callsign, true);
        if (!f.located) return QStringLiteral("?");
        if (f.lookup.DXCCPrefix != QLatin1String("K")) return OriginString(classifyOutsideUS(f, callsign));

        QString origins;
        s.originNotesList.clear();
        const QString notes = spotNotes.toUpper();
        const qsizetype heard = notes.indexOf(QLatin1String("HEARD IN "));
        if (heard >= 0) {
          if (heard > 0) s.originNotesList = spotNotes.left(heard);
          std::int16_t previous = -1;
          // Each step is 7: two letters of code and the five characters of " AND ". In "HEARD IN
          // NY AND TX" NY stands at 9, " AND " at 11 and TX at 16. If their regions are 1 and 2,
          // the result is "NA-E,NA-M".
          for (qsizetype p = heard + 9;; p += 7) {
            const QString code = notes.mid(p, 2);
            const std::int16_t region = SpotDatabaseModule::USCallRegion(code);
            // An unknown code, or the same region twice running, ends the list.
            if (region <= 0 || region == previous) break;
            if (previous < 0) {
              origins = OriginString(region);
              s.originNotesList += QStringLiteral("Heard in ") + code + QStringLiteral(" *");
            } else {
              origins += QLatin1Char(',') + OriginString(region);
              s.originNotesList += QStringLiteral(", Heard in ") + code + QStringLiteral(" *");
            }
            previous = region;
            if (notes.mid(p + 2, 5) != QLatin1String(" AND ")) break;
          }
        }
        // Without a usable code in the notes the call area decides, and region 0 gives "?".
        return origins.isEmpty() ? OriginString(usCallAreaRegion(f.callArea)) : origins;
      });
}

QString GetOriginNotesList() {
  return Common::Trap("DXCCDatabaseModule.GetOriginNotesList", QString(), [] { return state().originNotesList; });
}

QString GetLocationContinent(const QString& location) {
  return Common::Trap("DXCCDatabaseModule.GetLocationContinent", QString(), [&] {
    // "*" has no special case here, so it gives "?" unless the table lists such a row.
    const EntityLocation* l = seekLocation(location);
    return l ? l->Continent.toUpper() : QStringLiteral("?");
  });
}

}  // namespace DXCCDatabaseModule
