/*
 * Keeps a table of special callsigns with tags and expiry dates, and answers whether a call is in
 * it and still valid. One shared state holds the file's path, the database, a table recordset for
 * index seeks, a sorted display recordset for the list model, and a four-entry lookup cache.
 * UpdateSpecialCallDatabaseInfo has to choose the path before OpenSpecialCallDatabase creates,
 * upgrades or opens the file; GetTags gives an empty result until that has succeeded. Bulk
 * deletions close and reopen the database to rebuild both recordsets, and
 * RenameSpecialCallDatabase closes it, waits for its locks to go, and switches files.
 */
#include "spotdb/SpecialCallDatabase.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/SuiteLinkView.h"
#include "common/UTC.h"
#include "common/ValueTests.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "spotdb/RecordsetSteps.h"
#include "spotdb/SpecialCallListModel.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThread>

#include <array>
#include <cmath>
#include <optional>

namespace SpotDatabaseModule {

namespace {

const QString kCallsigns = QStringLiteral("Callsigns");
const QString kIndexName = QStringLiteral("SpecialCallIndex");
const QString kGeneral = QStringLiteral("General");
const QString kPathKey = QStringLiteral("SpecialCallsignDatabasePathname");

// A cached answer of GetTags, with the expiry rather than the verdict, so that an entry can run
// out while it is cached. call is the whole call in capitals, even when just a part of it was
// found in the table.
struct Slot {
  QString call;
  QString tags;
  double expiry = 0;
  bool filled = false;
};

struct Special {
  QString pathname, defaultPathname, uniquePathname;
  bool open = false;
  Jet::Database database;
  Jet::Recordset table, display;
  // Stands in for an empty or unreadable expiry: such an entry stays valid until 1 January 4000
  // unless SetDefaultSpecialCallExpiry changes it.
  double defaultExpiry = DateValue::FromParts({4000, 1, 1});
  std::array<Slot, 4> cache;
  bool cacheInUse = false;
  // The slot filled last; starting at 3 sends the first fill to slot (3 + 1) % 4 = 0.
  int lastSlot = 3;
  // Created on demand by SpecialCallList as a child of the application object, which deletes it.
  SpecialCallListModel* model = nullptr;
};

Special& special() {
  static Special s;
  return s;
}

QString app() { return Common::Program().productName; }
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The call becomes part of a file name, so it goes through Safefilename; the capitals let
// UpdateSpecialCallsignButtons compare it with a capitalised name.
QString operatorCall() {
  return Common::Safefilename(Options::Read(OptionKeys::MyCallsign)).trimmed().toUpper();
}

// A failure to close is dropped, so callers can close several recordsets in a row without checking
// which of them are open.
void closeQuietly(Jet::Recordset& r) {
  try {
    r.Close();
  } catch (...) {
  }
}

// Null, a missing column and a failed read come back alike as an empty string, so callers see them
// as no tags or no expiry.
QString fieldText(const Jet::Recordset& r, int ordinal) {
  try {
    const QVariant v = r.Value(SpecialCallFieldName(ordinal));
    return v.isNull() ? QString() : v.toString();
  } catch (...) {
    return {};
  }
}

double expiryOf(const Jet::Recordset& r) {
  return SpecialCallExpiry(fieldText(r, 3)).value_or(special().defaultExpiry);
}

bool lockedTable(int number) {
  // These errors make appendWithRetry ask the operator; another number is rethrown to its caller.
  return number == Common::kFileAlreadyInUse || number == Common::kDatabaseLocked || number == 3211 || number == 3262;
}

// Appends a field, asking the operator to end Orlisk while the table is
// locked; false when the operator gives up.
bool appendWithRetry(const Jet::FieldDef& field, const QString& message) {
  // Each OK tries the same append again, with no limit on the tries; Cancel returns false and
  // leaves the table without the field.
  for (;;) {
    try {
      special().database.AppendField(kCallsigns, field);
      return true;
    } catch (const Common::RuntimeError& e) {
      if (!lockedTable(e.number())) throw;
      if (Common::ShowMessage(message, Common::MessageButtons::OKCancel,
                              app() + QStringLiteral(" Special Callsign Database Update")) != Common::MessageAnswer::OK)
        return false;
    }
  }
}

Jet::FieldDef memoField(const QString& name) { return Jet::FieldDef::Of(name, Jet::FieldType::Memo); }

void bindModel() {
  Special& s = special();
  // The model gets a pointer to the shared display recordset, so it has to be unbound before that
  // recordset is closed or replaced.
  if (s.model) s.model->bind(s.display.isOpen() ? &s.display : nullptr);
}

int fillSlot(const QString& key, const QString& tags, double expiry) {
  Special& s = special();
  // Slots are reused in turn, whatever was looked up since: a fifth call stored after an
  // invalidation overwrites slot 0.
  s.lastSlot = (s.lastSlot + 1) % 4;
  s.cache[s.lastSlot] = {key, tags, expiry, true};
  s.cacheInUse = true;
  return s.lastSlot;
}

}  // namespace

// The order is that of the table's columns. 1 is the older single tag and 2 the tag list, which
// the lookups and deletions read; an ordinal outside 0 to 3 gives an empty name.
QString SpecialCallFieldName(int ordinal) {
  static const char* const names[4] = {"Callsign", "Tag", "Tags", "Expires"};
  return ordinal >= 0 && ordinal < 4 ? QString::fromLatin1(names[ordinal]) : QString();
}

bool SpecialCallDatabaseOpen() { return special().open; }
QString SpecialCallDatabasePathname() { return special().pathname; }
QString DefaultSpecialCallDatabasePathname() { return special().defaultPathname; }
QString UniqueSpecialCallDatabasePathname() { return special().uniquePathname; }
Jet::Database& SpecialCallDatabase() { return special().database; }
// GetTags and SpecialCallPresent seek on this same object, so a caller that holds the reference
// cannot count on its current row staying put across a lookup.
Jet::Recordset& SpecialCallRecordset() { return special().table; }
Jet::Recordset& SpecialCallDisplayRecordset() { return special().display; }

SpecialCallListModel& SpecialCallList() {
  Special& s = special();
  if (!s.model) s.model = new SpecialCallListModel(QCoreApplication::instance());
  return *s.model;
}

qint64 SpecialCallListEntryCount() {
  try {
    return special().display.isOpen() ? special().display.RecordCount() : 0;
  } catch (...) {
    return 0;
  }
}

std::optional<double> SpecialCallExpiry(const QString& expires) {
  const QString text = expires.trimmed();
  if (text.isEmpty()) return std::nullopt;
  const std::optional<double> date = Common::DateFromText(text);
  if (!date) return std::nullopt;
  // The time of day is dropped, so an entry ends as its expiry day begins: with 10 March stored,
  // GetTags finds it valid up to the last moment of 9 March.
  return std::floor(*date);
}

// Entries already in the cache keep the expiry they were stored with until
// InvalidateSpecialCallsCache is called or their slot is reused.
void SetDefaultSpecialCallExpiry(double dateValue) { special().defaultExpiry = dateValue; }

// The last three characters are replaced, so the pathname has to end in a three-letter extension:
// SpecialCallsigns.mdb gives SpecialCallsigns.ldb.
QString SpecialCallLockFileName(const QString& pathname) { return pathname.left(pathname.size() - 3) + QStringLiteral("ldb"); }

// ---------------------------------------------------------------------------
// Choosing, opening and closing the file

void UpdateSpecialCallDatabaseInfo() {
  Common::Trap("SpotDatabaseModule.UpdateSpecialCallDatabaseInfo", [] {
    Special& s = special();
    Common::ConfigWindow().setControlProperty(QStringLiteral("label(44)"), Common::kVisible, false);
    const QString folder = Common::Program().programFolder + QStringLiteral("/Databases/");
    s.defaultPathname = folder + QStringLiteral("SpecialCallsigns.mdb");
    const QString call = operatorCall();
    // Without an operator call there is no unique path, and the comparison below then settles on
    // the default file.
    s.uniquePathname = call.isEmpty() ? QString() : folder + call + QStringLiteral("_SpecialCallsigns.mdb");
    QString inUse = Common::GetStringSetting(app(), kGeneral, kPathKey, QString());
    if (inUse.trimmed().isEmpty()) {
      inUse = s.defaultPathname;
      Common::SaveSetting(app(), kGeneral, kPathKey, inUse);
    }
    // Just two files can be in use. A stored path for Q1ABC no longer matches once the operator
    // call is Q2XYZ, so the default file is taken; letter case does not matter. The saved setting
    // is left as it was.
    if (inUse.toUpper() != s.uniquePathname.toUpper()) inUse = s.defaultPathname;
    s.pathname = inUse;
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallsignDatabaseName"), Common::kCaption,
                                              Common::SimpleName(s.pathname));
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallCmd(8)"), Common::kVisible, false);
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallCmd(9)"), Common::kVisible, false);
    UpdateSpecialCallsignButtons();
  });
}

void OpenSpecialCallDatabase() {
  Special& s = special();
  // Marks how far the work got, for the report in the handler at the end.
  int step = 1;
  // Declared outside the try block so that the handler can end it before it calls
  // CheckTermination.
  std::optional<SpotDatabaseMaintenance::DeferScope> defer;
  auto giveUp = [&](const QString& which) {
    s.open = false;
    DisableSpecialCallsignDatabaseOps();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase terminating without opening the Special "
                                    "Callsign Database (can't add ") +
                     which + QStringLiteral(" field)"));
  };
  try {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase"));
    // Stays false through the upgrade, so a lookup made while the row loops process events returns
    // at once with an empty result.
    s.open = false;
    if (!SpotDatabaseFiles::FileExists(s.pathname)) {
      step = 112;
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase, creating database in ") + s.pathname);
      step = 113;
      // A failed creation is told to the operator here and ends the opening with the database
      // marked closed; it does not reach the outer handler.
      try {
        s.database = Jet::Database::Create(s.pathname);
      } catch (...) {
        Common::ShowNotice(QStringLiteral("Unable to create a special callsign database in ") + s.pathname +
                           QStringLiteral(" because ") + Common::ErrorText(Common::CurrentErrorNumber()));
        return;
      }
      step = 114;
      Jet::TableDef table;
      table.name = kCallsigns;
      step = 115;
      table.fields = {Jet::FieldDef::Text(SpecialCallFieldName(0), 16), Jet::FieldDef::Text(SpecialCallFieldName(1), 32),
                      memoField(SpecialCallFieldName(2)), Jet::FieldDef::Text(SpecialCallFieldName(3), 16)};
      step = 116;
      s.database.CreateTable(table);
      // The index has to exist under this name, as SetIndex below selects it for the seeks.
      s.database.CreateIndex(kCallsigns, Jet::IndexDef::On(kIndexName, SpecialCallFieldName(0), false, true));
      step = 117;
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase, database created"));
    } else {
      step = 2;
      // This call and openOrliskSpecial at the end bracket the opening and any upgrade of the
      // table.
      Common::SuiteLink().closeOrliskSpecial();
      s.database = Jet::Database::Open(s.pathname);
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase, database already exists in ") +
                       s.pathname);
      step = 3;
      // The number of columns tells the table's age: 2 is Callsign and Tag, 3 has Tags as well,
      // and 4 needs no upgrade. The counting recordset is closed before a field is appended, so
      // that it does not itself keep the table in use.
      int fields = 0;
      {
        Jet::Recordset count = s.database.OpenRecordset(kCallsigns, Jet::RecordsetType::Table);
        fields = count.FieldCount();
        count.Close();
      }
      const QString productName = app();
      if (fields == 2) {
        step = 4;
        if (!appendWithRetry(memoField(SpecialCallFieldName(2)),
                             productName + QStringLiteral(" cannot add a Tags field to the Special Callsign Database because "
                                                          "Orlisk is running; terminate Orlisk and then click the OK button"))) {
          giveUp(QStringLiteral("SpecialTags"));
          return;
        }
        s.database.AppendField(kCallsigns, Jet::FieldDef::Text(SpecialCallFieldName(3), 255));
        step = 5;
        Jet::Recordset r = s.database.OpenRecordset(kCallsigns, Jet::RecordsetType::Table);
        // An empty table has no row to move to, so the moves and the loop are skipped.
        if (r.RecordCount() > 0) {
          r.MoveLast();
          r.MoveFirst();
          step = 6;
          // processEvents in the loop lets other code run between rows; the scope covers just the
          // loop and is ended right after it.
          defer.emplace(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase A"));
          while (!r.Eof()) {
            step = 7;
            r.Edit();
            // The single tag becomes the first content of the tag list, so entries from the older
            // table keep their tag in the column the lookups read.
            r.SetValue(SpecialCallFieldName(2), fieldText(r, 1));
            r.SetValue(SpecialCallFieldName(3), QString());
            r.Update();
            step = 8;
            QCoreApplication::processEvents();
            r.MoveNext();
          }
          step = 9;
          defer.reset();
        }
        step = 10;
        r.Close();
        step = 21;
      } else if (fields == 3) {
        step = 15;
        // Tags is already there, so just the expiry is added. It is left empty in the existing
        // rows, which expiryOf reads as the default expiry.
        if (!appendWithRetry(Jet::FieldDef::Text(SpecialCallFieldName(3), 255),
                             productName + QStringLiteral(" cannot add a Date field to the Special Callsign Database because "
                                                          "Orlisk is running; terminate Orlisk and then click the OK button"))) {
          giveUp(QStringLiteral("SpecialDate"));
          return;
        }
        Jet::Recordset r = s.database.OpenRecordset(kCallsigns, Jet::RecordsetType::Table);
        if (r.RecordCount() > 0) {
          r.MoveLast();
          r.MoveFirst();
          step = 16;
          defer.emplace(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase B"));
          while (!r.Eof()) {
            step = 17;
            r.Edit();
            r.SetValue(SpecialCallFieldName(3), QString());
            r.Update();
            step = 18;
            QCoreApplication::processEvents();
            r.MoveNext();
          }
          step = 19;
          defer.reset();
        }
        step = 20;
        r.Close();
        step = 21;
      }
    }
    step = 118;
    // Two recordsets serve one table: this one stays on the index for Seek, while display carries
    // the sorted rows for the list.
    s.table = s.database.OpenRecordset(kCallsigns, Jet::RecordsetType::Table);
    s.table.SetIndex(kIndexName);
    step = 119;
    // Set before display is opened, since it is the recordset opened from the table that comes out
    // sorted.
    s.table.SetSort(SpecialCallFieldName(0));
    s.display = s.table.OpenRecordset();
    step = 120;
    bindModel();
    // Needs display open, as it reads the size of the call field from it.
    FormatSpecialCallDatabase();
    // Set after both recordsets are ready, because GetTags takes it as leave to seek.
    s.open = true;
    Common::SuiteLink().openOrliskSpecial();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase complete"));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.OpenSpecialCallDatabase, State = ") + QString::number(step));
    s.open = false;
    defer.reset();
    Common::Trap("SpotDatabaseModule.CheckTermination", [] { SpotDatabaseModule::CheckTermination(); });
  }
}

void CloseSpecialCallDatabase() {
  Special& s = special();
  if (!s.open) return;
  // Cleared first, so a second close does nothing and GetTags stops using the table. The model is
  // unbound before its recordset goes, and the database is closed after the recordsets opened on
  // it.
  s.open = false;
  if (s.model) s.model->bind(nullptr);
  closeQuietly(s.table);
  closeQuietly(s.display);
  try {
    s.database.Close();
  } catch (...) {
  }
}

void UpdateSpecialCallDatabaseRecordsets() {
  Common::Trap("SpotDatabaseModule.UpdateSpecialCallDatabaseRecordsets", [] {
    Special& s = special();
    if (s.model) s.model->bind(nullptr);
    // CloseSpecialCallDatabase returns at once when the database is not marked open, so display is
    // closed here in either case.
    closeQuietly(s.display);
    CloseSpecialCallDatabase();
    OpenSpecialCallDatabase();
    s.display.MoveLast();
    // Rows count from 0: with 12 entries the last one is row 11.
    if (s.model) s.model->setCurrentRow(static_cast<int>(s.display.RecordCount()) - 1);
    FormatSpecialCallDatabase();
  });
}

void SortSpecialCallDatabase() {
  Common::Trap("SpotDatabaseModule.SortSpecialCallDatabase", [] {
    Special& s = special();
    // The display recordset keeps the order it was opened with, so a new sort means opening it
    // again, with the model unbound meanwhile.
    if (s.model) s.model->bind(nullptr);
    closeQuietly(s.display);
    s.table.SetSort(SpecialCallFieldName(0));
    s.display = s.table.OpenRecordset();
    bindModel();
  });
}

// ---------------------------------------------------------------------------
// Lookup

void InvalidateSpecialCallsCache() {
  Common::Trap("SpotDatabaseModule.InvalidateSpecialCallsCache", [] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.InvalidateSpecialCallsCache"));
    Special& s = special();
    // A hit in the cache does not consult the table, so a change to a cached entry stays unseen by
    // GetTags until this runs or the slot is reused.
    for (Slot& slot : s.cache) slot = {};
    s.cacheInUse = false;
    s.lastSlot = 3;
  });
}

SpecialCallTags GetTags(const QString& theCall, bool bypassCache) {
  SpecialCallTags result;
  int state = 1;
  try {
    if (Common::GetDebug()) Common::DebugLog(QStringLiteral("SpotDatabaseModule.GetTags, theCall = ") + theCall);
    const double now = UTC::CurrentTime();
    Special& s = special();
    state = 2;
    // A closed database, an empty table or an empty call gives an empty result and stores nothing
    // in the cache.
    if (!s.open) {
      Common::DebugLog(QStringLiteral("   SpecialCall Database not open"));
      return result;
    }
    if (s.table.RecordCount() == 0) {
      Common::DebugLog(QStringLiteral("   SpecialCallRecordset contains no entries"));
      return result;
    }
    if (theCall.isEmpty()) return result;
    const QString key = theCall.toUpper();
    state = 3;
    // bypassCache skips reading the cache, not writing it: the answer found in the table is still
    // stored.
    if (!bypassCache && s.cacheInUse) {
      for (int i = 0; i < 4; ++i) {
        const Slot& slot = s.cache[i];
        if (!slot.filled || slot.call != key) continue;
        result.Tags = slot.tags;
        // Worked out against the present time at each hit, so a cached entry turns invalid when
        // its expiry passes.
        result.Valid = now < slot.expiry;
        if (Common::GetDebug())
          Common::DebugLog(QStringLiteral("   Cache hit: I = ") + QString::number(i) + QStringLiteral(" call = ") + theCall +
                           QStringLiteral(", valid = ") + boolText(result.Valid) + QStringLiteral(", tags = ") + slot.tags +
                           QStringLiteral(", expiration = ") + DateValue::ToText(slot.expiry));
        return result;
      }
    }
    state = 4;
    state = 5;
    // An entry for the whole call decides, even when expired: its tags come back with Valid false,
    // and the parts of the call are not looked at.
    if (s.table.Seek(QStringLiteral("="), {theCall})) {
      state = 6;
      const QString tags = fieldText(s.table, 2);
      const double expiry = expiryOf(s.table);
      const int slot = fillSlot(key, tags, expiry);
      result.Tags = tags;
      result.Valid = now < expiry;
      if (Common::GetDebug())
        Common::DebugLog(QStringLiteral("   exact match, MRU = ") + QString::number(slot) + QStringLiteral(", valid = ") +
                         boolText(result.Valid) + QStringLiteral(", tags = ") + tags + QStringLiteral(", expiration = ") +
                         DateValue::ToText(expiry));
      return result;
    }
    state = 10;
    const int slash = theCall.indexOf(QLatin1Char('/'));
    // A call found nowhere is not cached, so it is sought in the table again next time.
    if (slash < 0) {
      if (Common::GetDebug())
        Common::DebugLog(QStringLiteral("   not a special callsign, Cache = ") + QString::number(s.lastSlot));
      return result;
    }
    state = 11;
    // At most three parts come out: F/Q1ABC/P gives F, Q1ABC and P, while A/B/C/D gives A, B and
    // C/D.
    QStringList parts{theCall.left(slash)};
    const QString rest = theCall.mid(slash + 1);
    state = 12;
    const int second = rest.indexOf(QLatin1Char('/'));
    if (second >= 0) {
      state = 13;
      parts << rest.left(second) << rest.mid(second + 1);
    } else {
      state = 14;
      parts << rest;
    }
    // A part whose entry is missing or expired keeps applies false, and both passes go past it.
    struct Part {
      bool applies = false;
      QString tags;
      double expiry = 0;
    };
    QList<Part> found;
    state = 15;
    for (int p = 0; p < parts.size(); ++p) {
      Part part;
      if (s.table.Seek(QStringLiteral("="), {parts[p]})) {
        state = 16;
        part.tags = fieldText(s.table, 2);
        part.expiry = expiryOf(s.table);
        part.applies = now < part.expiry;
        state = 17;
      }
      found.append(part);
      if (!part.applies) continue;
      const QString number = QString::number(p + 1);
      // An unexpired part without tags ends the search at once, even when an earlier part had tags
      // of its own.
      if (part.tags.isEmpty()) {
        state = 30;
        // Stored under the whole call, so the next lookup hits the cache without splitting it
        // again.
        fillSlot(key, QString(), part.expiry);
        result.Valid = true;
        Common::DebugLog(QStringLiteral("   Part ") + number + QStringLiteral(" of ") + theCall +
                         QStringLiteral(" is an unexpired special callsign with no tags"));
        return result;
      }
      // This tag has to be the entire list, in capitals or not; beside other tags it goes on to
      // the second pass as ordinary text. It too wins over an earlier part's tags.
      if (part.tags.compare(QLatin1String("BADSOURCE"), Qt::CaseInsensitive) == 0) {
        state = 31;
        fillSlot(key, part.tags, part.expiry);
        result.Valid = true;
        result.Tags = QStringLiteral("BADSOURCE");
        Common::DebugLog(QStringLiteral("   Part ") + number + QStringLiteral(" of ") + theCall +
                         QStringLiteral(" is an unexpired special callsign with a badsource tag"));
        return result;
      }
    }
    state = 35;
    // Reached when no part decided the matter above: the first applicable part in order gives its
    // tags. For Q1ABC/P with ordinary tags on both parts, those of Q1ABC are returned.
    for (int p = 0; p < found.size(); ++p) {
      if (!found[p].applies) continue;
      state = 36;
      fillSlot(key, found[p].tags, found[p].expiry);
      result.Valid = true;
      result.Tags = found[p].tags;
      state = 37;
      Common::DebugLog(QStringLiteral("   Part ") + QString::number(p + 1) + QStringLiteral(" of ") + theCall +
                       QStringLiteral(" is a special callsign whose tags are ") + result.Tags);
      return result;
    }
    Common::DebugLog(QStringLiteral("   no part of ") + theCall + QStringLiteral(" specifies a special callsign"));
    return result;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.GetTags, State = ") + QString::number(state));
    // After a failure the cache is emptied, so later calls are answered from the table.
    InvalidateSpecialCallsCache();
    result.Valid = false;
    return result;
  }
}

// Looks for an exact entry alone: an expired one counts, the parts of a compound call do not, and
// the cache is not used.
bool SpecialCallPresent(const QString& theCall) {
  return Common::Trap("SpotDatabaseModule.SpecialCallPresent", false,
                      [&] { return special().table.Seek(QStringLiteral("="), {theCall}); });
}

// ---------------------------------------------------------------------------
// Bulk deletions

namespace {
// A substring test in capitals, so the word counts wherever it stands in the tag list.
bool leaderboard(const QString& tags) { return tags.toUpper().contains(QLatin1String("LEADERBOARD")); }
}  // namespace

bool DeleteExpiredSpecialCallDatabase() {
  try {
    Special& s = special();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DeleteExpiredSpecialCallDatabase: start"));
    // Raised so that a call without an open table is reported by the handler below; an empty table
    // or a missing file returns false quietly.
    if (!s.table.isOpen()) Common::Raise(Common::kObjectVariableNotSet);
    if (s.table.RecordCount() == 0 || !SpotDatabaseFiles::FileExists(s.pathname)) return false;
    // The deletions run on a recordset of their own; the shared ones are rebuilt afterwards.
    Jet::Recordset r = s.table.OpenRecordset();
    Common::SuiteLink().closeOrliskSpecial();
    const double now = UTC::CurrentTime();
    // Becomes the method's answer: whether a deleted entry had a leaderboard tag. The tags are
    // read before Delete, while the row still has its fields.
    bool leader = false;
    if (r.RecordCount() > 0) {
      r.MoveFirst();
      r.MoveLast();
      r.MoveFirst();
    }
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DeleteExpiredSpecialCallDatabase: commencing"));
    while (r.RecordCount() > 0 && !r.Eof()) {
      if (Common::GetDebug())
        Common::WriteErrorLog(QStringLiteral("   Call = ") + fieldText(r, 0) + QStringLiteral(", Tags = ") + fieldText(r, 2) +
                              QStringLiteral(", Date = ") + fieldText(r, 3));
      QString expires = fieldText(r, 3);
      std::optional<double> date;
      if (!expires.isEmpty()) {
        date = SpecialCallExpiry(expires);
        if (!date) {
          Common::DebugLog(QStringLiteral("   invalid date"));
          // Clearing the text keeps an entry with an unreadable date, and means that date holds a
          // value whenever the test below reads it.
          expires.clear();
        }
      }
      // With 1 May stored, the entry is deleted from just after midnight at the start of 1 May. An
      // entry without an expiry is kept.
      if (!expires.isEmpty() && now > *date) {
        if (leaderboard(fieldText(r, 2))) leader = true;
        Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallsignListLabel"), Common::kCaption,
                                                  QStringLiteral("Special Callsign List: deleting ") + fieldText(r, 0));
        r.Delete();
      }
      MoveNextOrEnd(r);
      QCoreApplication::processEvents();
    }
    r.Close();
    // Reopening gives new table and display recordsets without the deleted rows.
    CloseSpecialCallDatabase();
    OpenSpecialCallDatabase();
    Common::SuiteLink().openOrliskSpecial();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DeleteExpiredSpecialCallDatabase: complete"));
    return leader;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.DeleteExpiredSpecialCallDatabase"));
    return false;
  }
}

bool ClearSpecialCallDatabase() {
  try {
    Special& s = special();
    if (!SpotDatabaseFiles::FileExists(s.pathname)) return false;
    if (!s.table.isOpen()) Common::Raise(Common::kObjectVariableNotSet);
    Jet::Recordset r = s.table.OpenRecordset();
    Common::SuiteLink().closeOrliskSpecial();
    bool leader = false;
    if (s.table.RecordCount() > 0) {
      // Counted again after each pass, so rows still there when the inner loop reaches its end get
      // another pass.
      while (r.RecordCount() != 0) {
        r.MoveFirst();
        r.MoveLast();
        r.MoveFirst();
        // n serves the caption, which counts down: 3, 2, 1 for three entries.
        qint64 n = r.RecordCount();
        if (n == 0) break;
        while (!r.Eof()) {
          Common::ConfigWindow().setControlProperty(
              QStringLiteral("SpecialCallsignListLabel"), Common::kCaption,
              QStringLiteral("Special Callsign List: Clearing ") + QString::number(n));
          if (leaderboard(fieldText(r, 2))) leader = true;
          r.Delete();
          MoveNextOrEnd(r);
          --n;
          QCoreApplication::processEvents();
        }
      }
    }
    r.Close();
    CloseSpecialCallDatabase();
    OpenSpecialCallDatabase();
    Common::SuiteLink().openOrliskSpecial();
    return leader;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.ClearSpecialCallDatabase"));
    return false;
  }
}

// ---------------------------------------------------------------------------
// Grid layout and the file switch

namespace {

// Width of a text in the configuration window's font, in twips (15 to a pixel).
int textWidthTwips(const QString& text) {
  // Without a GUI application there is no font to measure, so a character is taken as 8 pixels:
  // the 7 letters of Expires give 7 * 8 * 15 = 840 twips.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return static_cast<int>(text.size()) * 8 * 15;
  return QFontMetrics(QGuiApplication::font()).horizontalAdvance(text) * 15;
}

int widthSetting(const QString& key, int def) {
  return Common::GetLongSetting(app(), QStringLiteral("Spot"), key, QString::number(def));
}

}  // namespace

void FormatSpecialCallDatabase() {
  Common::Trap("SpotDatabaseModule.FormatSpecialCallDatabase", [] {
    Special& s = special();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpecialCallDatabase: Start, SpecialCallDatabaseOpenFlag = ") +
                     boolText(s.open));
    const int a = textWidthTwips(QStringLiteral("A"));
    const QString callCaption = QStringLiteral("Callsign");
    // Stands when display is not open or its field cannot be read.
    int callSize = 16;
    try {
      if (s.display.isOpen()) callSize = s.display.Field(SpecialCallFieldName(0)).size;
    } catch (...) {
    }
    // Wide enough for the heading or a full call, whichever is more. At 8 pixels a character the
    // heading with its three blanks gives 11 * 120 = 1320 and 16 characters give 1920, so 1920 is
    // the default; a saved width goes before it.
    const int callDefault = std::max(textWidthTwips(QStringLiteral("   ") + callCaption), callSize * a);
    QList<SpecialCallListModel::Column> columns = {
        {0, callCaption, 1, true, widthSetting(QStringLiteral("SpecialCallCallsignWidth"), callDefault)},
        {1, SpecialCallFieldName(1), 3, false, 0},
        {2, QStringLiteral("Tag List"), 2, true, widthSetting(QStringLiteral("SpecialCallTagsWidth"), 32 * a)},
        {3, QStringLiteral("Expires"), 4, true, widthSetting(QStringLiteral("SpecialCallDateWidth"), 12 * a)},
    };
    SpecialCallList().setColumns(columns);
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpecialCallDatabase: Complete"));
  });
}

void SaveSpecialCallGridLayout() {
  Common::Trap("SpotDatabaseModule.SaveSpecialCallGridLayout", [] {
    if (!special().open) return;
    // A copy is edited here and then given back to the list. The three widths saved are the ones
    // FormatSpecialCallDatabase reads.
    QList<SpecialCallListModel::Column> columns = SpecialCallList().columns();
    for (SpecialCallListModel::Column& c : columns) {
      const QString width = QString::number(c.widthTwips);
      if (c.field == 0) Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SpecialCallCallsignWidth"), width);
      if (c.field == 2) Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SpecialCallTagsWidth"), width);
      if (c.field == 3) Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SpecialCallDateWidth"), width);
      if (c.field == 1) {
        // The single tag column is kept hidden, whatever the list's layout said.
        c.visible = false;
        c.widthTwips = 0;
      }
    }
    SpecialCallList().setColumns(columns);
  });
}

void DisableSpecialCallsignDatabaseOps() {
  Common::Trap("SpotDatabaseModule.DisableSpecialCallsignDatabaseOps", [] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.DisableSpecialCallsignDatabaseOps"));
    // Buttons 8 and 9 are left out: UpdateSpecialCallsignButtons shows and hides them.
    for (int element : {0, 1, 2, 3, 5, 6})
      Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallCmd(%1)").arg(element), Common::kEnabled,
                                                false);
    Common::ConfigWindow().setControlProperty(QStringLiteral("SearchCallsign"), Common::kEnabled, false);
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), Common::kEnabled, false);
  });
}

void UpdateSpecialCallsignButtons() {
  Common::Trap("SpotDatabaseModule.UpdateSpecialCallsignButtons", [] {
    const QString call = operatorCall();
    const QString fileName = Common::SimpleName(special().pathname).toUpper();
    // The file counts as unique when its name starts with the call and an underscore, as
    // Q1ABC_SpecialCallsigns does for Q1ABC. Without a call it does not.
    const bool unique = !call.isEmpty() && fileName.startsWith(call + QLatin1Char('_'));
    const QString make = QStringLiteral("SpecialCallCmd(8)"), all = QStringLiteral("SpecialCallCmd(9)");
    if (unique) {
      Common::ConfigWindow().setControlProperty(make, Common::kVisible, false);
      Common::ConfigWindow().setControlProperty(all, Common::kCaption,
                                                QStringLiteral("Use with all Operator Callsigns "));
      Common::ConfigWindow().setControlProperty(
          all, Common::kToolTip,
          QStringLiteral("click to terminate Orlisk (if running) and use the Special Callsigns Database "
                         "with all Operator Callsigns"));
      Common::ConfigWindow().setControlProperty(all, Common::kVisible, true);
    } else {
      Common::ConfigWindow().setControlProperty(all, Common::kVisible, false);
      // The button shows the call as the operator typed it, while file names use the form from
      // operatorCall.
      const QString typed = Options::Read(OptionKeys::MyCallsign);
      if (!call.isEmpty()) {
        Common::ConfigWindow().setControlProperty(make, Common::kCaption, QStringLiteral("Make unique to ") + typed);
        Common::ConfigWindow().setControlProperty(
            make, Common::kToolTip,
            QStringLiteral("click to terminate Orlisk (if running) and make the Special Callsign Database "
                           "unique to ") +
                typed);
      } else {
        Common::ConfigWindow().setControlProperty(make, Common::kCaption, QStringLiteral("Make unique"));
        Common::ConfigWindow().setControlProperty(
            make, Common::kToolTip,
            QStringLiteral("To make the Special Callsign Database unique to a callsign, specify that "
                           "callsign in the Operator Callsign box on the Configuration window's General tab"));
      }
      Common::ConfigWindow().setControlProperty(make, Common::kVisible, true);
    }
    if (Common::ConfigWindow().visible())
      Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallGrid"), QStringLiteral("Focus"), true);
  });
}

void RenameSpecialCallDatabase(bool unique) {
  Special& s = special();
  const QString waitLabel = QStringLiteral("label(44)");
  bool wasOpen = false;
  try {
    const QString target = unique ? s.uniquePathname : s.defaultPathname;
    if (unique && s.uniquePathname.isEmpty()) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase: no Operator Callsign specified"));
      Common::ShowMessage(QStringLiteral("Can't rename the Special Callsign Database because no Operator Callsign is specified"));
      return;
    }
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase: Unique = ") + boolText(unique) +
                     QStringLiteral(", NewSpecialDatabasePathname = ") + target);
    if (!SpotDatabaseFiles::FileExists(s.pathname)) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase: existing pathname ") + s.pathname +
                       QStringLiteral(" does not exist"));
      Common::ShowMessage(QStringLiteral("Can't rename the Special Callsign Database ") + s.pathname +
                          QStringLiteral(" because it doesn't exist"));
      return;
    }
    // Remembered so that the timeout, failure and success paths below reopen the database exactly
    // when it was open before.
    wasOpen = s.open;
    // This program's own hold on the file has to end first, or the wait below could find the
    // shared-memory file still there.
    if (wasOpen) CloseSpecialCallDatabase();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase"));
    Common::ConfigWindow().setControlProperty(waitLabel, Common::kVisible, false);
    return;
  }

  // From here on failures are collected and end the switch with a message.
  QString failure;
  const QString target = unique ? s.uniquePathname : s.defaultPathname;
  try {
    Common::SuiteLink().shutdownOrlisk();
    // Counts seconds, roughly: the label goes from 59 to 0, and at 0 the switch is given up, after
    // 59 waits of about a second.
    int counter = 60;
    const QString lockFile = SpecialCallLockFileName(s.pathname);
    Common::ConfigWindow().setControlProperty(waitLabel, Common::kVisible, true);
    // The engine this program uses keeps a shared-memory file beside the database instead.
    const QString sharedMemory = Jet::Database::SidePath(s.pathname, Jet::Database::SideFile::SharedMemory);
    auto held = [&] { return SpotDatabaseFiles::FileExists(lockFile) || SpotDatabaseFiles::FileExists(sharedMemory); };
    while (held()) {
      --counter;
      Common::ConfigWindow().setControlProperty(
          waitLabel, Common::kCaption, QStringLiteral("Waiting for Orlisk to terminate: ") + QString::number(counter));
      if (counter < 1) {
        Common::DebugLog(QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase renaming failed: could not gain "
                                        "permission to rename"));
        Common::ShowMessage(QStringLiteral("The Special Callsign database cannot be renamed because Orlisk did not terminate"));
        if (wasOpen) OpenSpecialCallDatabase();
        Common::ConfigWindow().setControlProperty(waitLabel, Common::kVisible, false);
        return;
      }
      // Up to 100 sleeps of 10 milliseconds, cut short as soon as both files are gone, with events
      // processed so that the window still responds.
      for (int i = 0; i < 1000 && held(); i += 10) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
      }
    }
    Common::ConfigWindow().setControlProperty(waitLabel, Common::kVisible, false);
    // An existing target is taken as it is, with nothing copied or moved over it.
    if (!SpotDatabaseFiles::FileExists(target)) {
      if (unique) {
        // Copied, so the file for all operator calls stays in place, while the way back moves the
        // unique file. QFile::copy reports failure by returning false, so an error is raised to
        // reach the handler.
        if (!QFile::copy(s.pathname, target)) Common::Raise(Common::kPermissionDenied);
      } else {
        Jet::Database::MoveDatabaseFile(s.pathname, target);
      }
    }
  } catch (...) {
    failure = Common::ErrorText(Common::CurrentErrorNumber());
    Common::ConfigWindow().setControlProperty(waitLabel, Common::kVisible, false);
  }
  if (!failure.isEmpty()) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase renaming failed: ") + failure);
    Common::ShowMessage(QStringLiteral("The Special Callsign database cannot be renamed because ") + failure);
    // s.pathname has not changed yet, so this opens the former file again.
    if (wasOpen) OpenSpecialCallDatabase();
    return;
  }
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.RenameSpecialCallDatabase renamed to ") + target);
  // The path comes first, since the buttons and OpenSpecialCallDatabase read it; the saved setting
  // lets UpdateSpecialCallDatabaseInfo choose the same file later.
  s.pathname = target;
  Common::SaveSetting(app(), kGeneral, kPathKey, target);
  Common::ConfigWindow().setControlProperty(QStringLiteral("SpecialCallsignDatabaseName"), Common::kCaption,
                                            Common::SimpleName(target));
  UpdateSpecialCallsignButtons();
  if (wasOpen) OpenSpecialCallDatabase();
}

}  // namespace SpotDatabaseModule
