/*
 * Looks up a callsign's grid and state, and the location facts of a state, in a read-only USAP
 * database, and answers simpler questions about US states from a built-in table. One shared state
 * holds the database, its two table recordsets and the open flag. Opening raises the flag only
 * once both tables are ready, and both queries test it first, so before an open or after a close
 * they find nothing. A query moves the shared recordset to its match and copies the fields out
 * before it returns. The functions on the built-in table work without the database.
 */
#include "reference/CallGridDatabaseModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QFileInfo>

#include <array>

namespace {

// A call area of 0 is a real one, as for Colorado; -1 marks the rows outside the ten numbered
// areas, such as Alaska and Guam.
struct StateFacts {
  const char* code;
  const char* name;
  std::int16_t callArea;
  std::int16_t entity;
};

// The size must equal the number of rows, 56 places and a closing blank one. A surplus slot would
// hold a null code, which facts() dereferences. The grouping by call area is for the reader only,
// since the search goes through the rows one by one.
constexpr std::array<StateFacts, 57> kStates{{
    {"CT", "Connecticut", 1, 291},     {"MA", "Massachusetts", 1, 291},  {"ME", "Maine", 1, 291},
    {"NH", "New Hampshire", 1, 291},   {"RI", "Rhode Island", 1, 291},   {"VT", "Vermont", 1, 291},
    {"NJ", "New Jersey", 2, 291},      {"NY", "New York", 2, 291},       {"DC", "Washington DC", 3, 291},
    {"DE", "Delaware", 3, 291},        {"MD", "Maryland", 3, 291},       {"PA", "Pennsylvania", 3, 291},
    {"AL", "Alabama", 4, 291},         {"FL", "Florida", 4, 291},        {"GA", "Georgia", 4, 291},
    {"KY", "Kentucky", 4, 291},        {"NC", "North Carolina", 4, 291}, {"SC", "South Carolina", 4, 291},
    {"TN", "Tennessee", 4, 291},       {"VA", "Virginia", 4, 291},       {"AR", "Arkansas", 5, 291},
    {"LA", "Louisiana", 5, 291},       {"MS", "Mississippi", 5, 291},    {"NM", "New Mexico", 5, 291},
    {"OK", "Oklahoma", 5, 291},        {"TX", "Texas", 5, 291},          {"CA", "California", 6, 291},
    {"AZ", "Arizona", 7, 291},         {"ID", "Idaho", 7, 291},          {"NV", "Nevada", 7, 291},
    {"OR", "Oregon", 7, 291},          {"UT", "Utah", 7, 291},           {"WA", "Washington", 7, 291},
    {"WY", "Wyoming", 7, 291},         {"MI", "Michigan", 8, 291},       {"OH", "Ohio", 8, 291},
    {"WV", "West Virginia", 8, 291},   {"IL", "Illinois", 9, 291},       {"IN", "Indiana", 9, 291},
    {"WI", "Wisconsin", 9, 291},       {"CO", "Colorado", 0, 291},       {"IA", "Iowa", 0, 291},
    {"KS", "Kansas", 0, 291},          {"MN", "Minnesota", 0, 291},      {"MO", "Missouri", 0, 291},
    {"MT", "Montana", 0, 291},         {"ND", "North Dakota", 0, 291},   {"NE", "Nebraska", 0, 291},
    {"SD", "South Dakota", 0, 291},    {"AK", "Alaska", -1, 6},          {"AS", "American Samoa", -1, 9},
    {"GU", "Guam", -1, 103},           {"HI", "Hawaii", -1, 110},        {"MP", "Marianas Islands", -1, 166},
    {"PR", "Puerto Rico", -1, 202},    {"VI", "US Virgin Islands", -1, 285},
    {"", "", 0, 0},
}};

// The match is exact, so codes must be in upper case. Testing the first character keeps an empty
// code from matching the blank row. The pointer leads into the constant table: it stays valid for
// the whole run and is not the caller's to free.
const StateFacts* facts(const QString& code) {
  for (const StateFacts& s : kStates)
    if (*s.code && code == QLatin1String(s.code)) return &s;
  return nullptr;
}

// These codes stand for military mail, not for a place, so they have no row among the states.
// QueryCallGridDB stops short of a find on them and StateToEntity answers -1.
bool militaryMail(const QString& code) {
  return code == QLatin1String("AA") || code == QLatin1String("AE") || code == QLatin1String("AP");
}

struct CallGridState {
  Jet::Database db;
  Jet::Recordset callGrid, info;
  bool open = false;
  // A caller that keeps an earlier answer can compare this count, through OpenCount, to learn
  // whether the database was opened or closed since.
  quint64 opens = 0;  // the opens and closes so far
};

CallGridState& state() {
  static CallGridState s;
  return s;
}

// Turns a Null field into an empty string, so a call stored without grid or state can still be
// found.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Opens one table with its index; on failure tells the operator and returns false.
bool openTable(Jet::Recordset& rs, const char* table, const char* index) {
  try {
    // Seek works only on a table recordset with a current index, so both steps must succeed before
    // a query may use it.
    rs = state().db.OpenRecordset(QString::fromLatin1(table), Jet::RecordsetType::Table);
    rs.SetIndex(QString::fromLatin1(index));
    return true;
  } catch (const Common::RuntimeError& e) {
    const QString description = Common::ErrorText(e.number());
    Common::ShowNotice(QStringLiteral("unable to open the USAP Database table ") + QLatin1String(table) +
                        QStringLiteral(": ") + description);
    Common::DebugLog(QStringLiteral("   error when opening the USAP Database table ") + QLatin1String(table) +
                     QStringLiteral(": ") + description);
    return false;
  }
}

}  // namespace

namespace CallGridDatabaseModule {

QString GetUSAPFilename() { return QStringLiteral("USAP.mdb"); }

void OpenCallGridDatabase(const QString& folder) {
  CallGridState& s = state();
  // Counted before the attempt, so an open that fails counts as well.
  ++s.opens;
  Common::Trap("CallGridDatabaseModule.OpenCallGridDatabase", [&] {
    Common::DebugLog(QStringLiteral("CallGridDatabaseModule.OpenCallGridDatabase"));
    // Cleared first, so that each early way out below leaves the queries answering that nothing
    // was found.
    s.open = false;
    const QString path = folder + QLatin1Char('/') + GetUSAPFilename();
    Common::DebugLog(QStringLiteral("   pathname = ") + path);
    // A missing file is only logged, without a notice to the operator; a file that is there but
    // fails to open brings up a notice.
    if (!QFileInfo(path).isFile()) {
      Common::DebugLog(QStringLiteral("   file does not exist"));
    } else {
      Common::DebugLog(QStringLiteral("   opening database"));
      try {
        s.db = Jet::Database::Open(path, {.readOnly = true});  // the entity-lookup application's file
      } catch (const Common::RuntimeError& e) {
        const QString description = Common::ErrorText(e.number());
        Common::ShowNotice(QStringLiteral("unable to open the USAP Database: ") + description);
        Common::DebugLog(QStringLiteral("   error when opening: ") + description);
        return;
      }
      // The second table is not tried once the first has failed, so the operator sees one notice,
      // not two.
      if (!openTable(s.callGrid, "CallGrid", "CallIndex") || !openTable(s.info, "Info", "InfoIndex")) return;
      Common::DebugLog(QStringLiteral("   recordsets open"));
      // Set last, because the queries take this flag as proof that both recordsets are open and
      // indexed.
      s.open = true;
    }
    Common::DebugLog(QStringLiteral("CallGridDatabaseModule.OpenCallGridDatabase: complete"));
  });
}

bool GetCallGridDatabaseOpen() { return state().open; }

quint64 OpenCount() { return state().opens; }

void CloseCallGridDatabase() {
  CallGridState& s = state();
  ++s.opens;
  // The flag drops before anything is closed, and the recordsets close before the database they
  // were opened from.
  s.open = false;
  s.callGrid.Close();
  s.info.Close();
  s.db.Close();
}

CallGridRecord QueryCallGridDB(const QString& callsign) {
  // Kept outside the trapped block, so whatever was read before a failure is still returned; the
  // caller must go by Found, not by filled fields.
  CallGridRecord r;
  // Shared by reference with the message function, so the text it composes names the stage the
  // lookup had reached.
  int step = 0;
  Common::Trap(
      [&]() -> QString {
        return QStringLiteral("CallGridDatabasemodule.QueryCallGridDB, theCall = ") + callsign +
               QStringLiteral(", State = ") + QString::number(step);
      },
      [&] {
        CallGridState& s = state();
        step = 1;
        if (!s.open) return;
        step = 2;
        if (!s.callGrid.Seek(QStringLiteral("="), {callsign})) return;
        step = 3;
        r.Grid = text(s.callGrid.Value(1));
        r.State = text(s.callGrid.Value(2));
        step = 4;
        // Grid and State are already filled at this point, but Found is not set, so a military
        // mail address does not count as a located station.
        if (militaryMail(r.State)) return;
        // The District of Columbia is counted as Maryland, so a record with DC comes back as found
        // with MD.
        if (r.State == QLatin1String("DC")) r.State = QStringLiteral("MD");
        r.Found = true;
      });
  return r;
}

StateLocationInfo QueryCallGridInfo(const QString& stateCode) {
  StateLocationInfo info;
  // Becomes true only after the last field; the line after the trapped block uses it to take back
  // Found when the reading broke off.
  bool read = false;
  Common::Trap("CallGridDatabaseModule.QueryCallGridInfo", [&] {
    CallGridState& s = state();
    if (!s.open || !s.info.Seek(QStringLiteral("="), {stateCode})) return;
    info.Found = true;
    auto field = [&](int ordinal) {
      const QVariant v = s.info.Value(ordinal);
      // One Null among the ten fields rejects the whole record. With a Null at ordinal 4, STATE to
      // CONT are already filled, yet Found ends as false.
      if (v.isNull()) Common::Raise(Common::kInvalidUseOfNull);
      return v;
    };
    info.STATE = field(0).toString();
    info.DXCC = field(1).toString();
    info.LOCATION = field(2).toString();
    info.CONT = field(3).toString();
    info.CQ = field(4).toString();
    info.ITU = field(5).toString();
    info.IOTA = field(6).toString();
    info.TIME = field(7).toDouble();
    info.SEARCH = field(8).toString();
    info.MAP = field(9).toString();
    read = true;
  });
  if (!read) info.Found = false;  // not found, or a field could not be read
  return info;
}

bool AppropriateEntity(std::int16_t code) {
  return Common::Trap("CallGridDatabaseModule.AppropriateEntity", false, [&] {
    // The list is wider than the built-in state table: 20, 123, 134, 138, 174, 197 and 297 are
    // accepted here although no state row carries them.
    for (int c : {6, 9, 20, 103, 110, 123, 134, 138, 166, 174, 197, 202, 285, 291, 297})
      if (code == c) return true;
    return false;
  });
}

std::int16_t StateToEntity(const QString& stateCode) {
  return Common::Trap("CallGridDatabaseModule.StateToEntity", std::int16_t(0), [&]() -> std::int16_t {
    // Case is folded here, unlike in LocationName and USCallArea: "ak" gives 6. "AE" gives -1 and
    // an unknown "XX" gives 0, so only a positive result is an entity.
    const QString upper = stateCode.toUpper();
    if (militaryMail(upper)) return -1;
    const StateFacts* f = facts(upper);
    return f ? f->entity : 0;
  });
}

QString LocationName(const QString& stateCode) {
  return Common::Trap("CallGridDatabaseModule.LocationName", QString(), [&] {
    // The code goes in as it is, so "TX" gives "Texas" and "tx" an empty name.
    const StateFacts* f = facts(stateCode);
    return f ? QString::fromLatin1(f->name) : QString();
  });
}

std::int16_t USCallArea(const QString& stateCode) {
  return Common::Trap("CallGridDatabaseModule.USCallArea", std::int16_t(0), [&] {
    const StateFacts* f = facts(stateCode);
    // An unknown code gives 0, the same as Colorado's real area, so 0 does not show that the code
    // exists.
    return f ? f->callArea : std::int16_t(0);
  });
}

}  // namespace CallGridDatabaseModule
