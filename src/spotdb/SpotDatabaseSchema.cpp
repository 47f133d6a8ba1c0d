// Creation of the spot database file and the upgrades that bring an older
// file up to the current table when it is opened.
#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

namespace SpotDatabaseModule {

namespace {

bool bfaFieldAdded = false;

const QString kSpots = QStringLiteral("Spots");

// The two indexes the table has always had, then those that keep the
// program's own lookups fast: by entry number (the default display order and
// the un-delete test) and by callsign and time (spot recording's search).
QList<Jet::IndexDef> spotIndexes() {
  Jet::IndexDef byCallTime{QStringLiteral("CallsignLastTime"),
                           {{QStringLiteral("Callsign"), false}, {QStringLiteral("LastTime"), false}}};
  return {Jet::IndexDef::On(QStringLiteral("LastTime"), QStringLiteral("LastTime")),
          Jet::IndexDef::On(QStringLiteral("Callsign"), QStringLiteral("Callsign")),
          Jet::IndexDef::On(QStringLiteral("Index"), QStringLiteral("Index")), byCallTime};
}

// Adds the lookup indexes an older file lacks; the stored rows are not touched.
void addMissingIndexes(Jet::Database& db) {
  const Jet::TableDef table = db.TableDefinition(kSpots);
  for (const Jet::IndexDef& index : spotIndexes()) {
    if (table.index(index.name)) continue;
    bool fieldsPresent = true;
    for (const Jet::IndexField& f : index.fields) fieldsPresent = fieldsPresent && table.field(f.name);
    if (fieldsPresent) db.CreateIndex(kSpots, index);
  }
}

}  // namespace

bool GetBFAFieldAdded() { return bfaFieldAdded; }
void SetBFAFieldAdded(bool added) { bfaFieldAdded = added; }

// Writes an empty spot database at the pathname; the caller decides what the
// file is for. Raises on any failure.
void CreateSpotDatabaseFile(const QString& pathname) {
  Jet::Database db = Jet::Database::Create(pathname);
  Common::DebugLog(QStringLiteral("   database created"));
  Jet::TableDef table;
  table.name = kSpots;
  Common::DebugLog(QStringLiteral("   spots table created"));
  for (int i = 0; i < kSpotFieldCount; ++i) table.fields.append(SpotFieldDefinition(i));
  Common::DebugLog(QStringLiteral("   spots table properties set"));
  db.CreateTable(table);
  Common::DebugLog(QStringLiteral("   spots table appended"));
  for (const Jet::IndexDef& index : spotIndexes()) db.CreateIndex(kSpots, index);
  Common::DebugLog(QStringLiteral("   indicies created"));
  db.Close();
  Common::DebugLog(QStringLiteral("   database closed"));
}

bool CreateSpotDatabase(const QString& pathname) {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.CreateSpotDatabase ") + pathname);
  if (pathname.isEmpty()) return false;
  try {
    if (!SpotDatabaseFiles::FileExists(pathname) && SpotDatabaseFiles::RecoverInterruptedSwap(pathname)) {
      // The entries an interrupted compaction or clear left beside the
      // pathname are the database; an empty new one must not take their place.
      Common::SaveSetting(Common::Program().productName, QStringLiteral("Spot"), QStringLiteral("SpotDatabasePathname"),
                          pathname);
      return true;
    }
    CreateSpotDatabaseFile(pathname);
    Common::SaveSetting(Common::Program().productName, QStringLiteral("Spot"), QStringLiteral("SpotDatabasePathname"),
                        pathname);
    return true;
  } catch (...) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.CreateSpotDatabase: unable to create spot database ") + pathname +
                     QStringLiteral(" - ") + Common::ErrorText(Common::CurrentErrorNumber()));
    return false;
  }
}

void AddMissingFieldDefinitions() {
  int state = 0;
  try {
    Jet::Database& db = SpotDatabase();
    state = 1;
    // The table's fields from its definition: a recordset would select every entry first.
    const int n = int(db.TableDefinition(kSpots).fields.size());
    state = 4;
    if (n < kSpotFieldCount) {
      state = 5;
      db.TableDefinition(kSpots);
      for (int i = n; i < kSpotFieldCount; ++i) {
        state = 6;
        const Jet::FieldDef field = SpotFieldDefinition(i);
        if (i == kBFAField) bfaFieldAdded = true;
        state = 7;
        // A table this short predates every layout the upgrade knows.
        if (n <= kIndexField) Common::Raise(Common::kInvalidProcedureCall);
        state = 8;
        db.AppendField(kSpots, field);
      }
    }
    if (n > kIndexField) addMissingIndexes(db);
  } catch (...) {
    const int number = Common::CurrentErrorNumber();
    if (number == 3112 && state == 1) {
      Common::WriteErrorLog(QStringLiteral(
          "program error 3112 in module SpotDatabaseModule.AddMissingFieldDefinitions, State = 1: Record(s) cannot be "
          "read; no read permission on 'Spots'; prompting for termination"));
      const QString product = Common::Program().productName;
      Common::ShowMessage(QStringLiteral("please do the following:\n   1. click the ok button to terminate ") + product +
                              QStringLiteral("\n   2. delete the file ") + ConfiguredSpotDatabasePathname() +
                              QStringLiteral("\n   3. restart ") + product,
                          Common::MessageButtons::OK, product + QStringLiteral(" cannot open your spot database"));
      Common::MainWindow().endAtOnce();
      return;
    }
    Common::ReportError(number, QStringLiteral("SpotDatabaseModule.AddMissingFieldDefinitions, State = ") +
                                    QString::number(state));
  }
}

void UpdateFields(const QString& pathname) {
  Jet::Database& db = SpotDatabase();
  Jet::Recordset& spots = SpotRecordset();
  try {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateFields: begin"));
    const QString mode = SpotFieldName(kModeField);
    if (spots.Field(mode).size == SpotFieldSize(kModeField)) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateFields: no update required"));
      return;
    }
    spots.Close();
    db.Close();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateFields: updating SpotModeField"));
    db = Jet::Database::Open(pathname);
    {
      // One transaction: a crash leaves either the old column or the new one.
      Jet::Transaction widening(db);
      db.Execute(QStringLiteral("ALTER TABLE Spots ADD COLUMN TempField1 TEXT(32)"));
      db.Execute(QStringLiteral("UPDATE Spots SET Spots.TempField1 = [Spots].[Mode]"));
      db.Execute(QStringLiteral("ALTER TABLE Spots DROP COLUMN Mode"));
      db.RenameField(kSpots, QStringLiteral("TempField1"), mode);
      widening.Commit();
    }
    db.Close();
    CompactDatabase(true);
    PumpWait();
    db = Jet::Database::Open(pathname);
    spots = db.OpenRecordset(kSpots, Jet::RecordsetType::Dynaset);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.UpdateFields"));
    // The open goes on with the file as the failure left it.
    try {
      if (!db.isOpen()) db = Jet::Database::Open(pathname);
      if (!spots.isOpen()) spots = db.OpenRecordset(kSpots, Jet::RecordsetType::Dynaset);
    } catch (...) {
    }
  }
}

}  // namespace SpotDatabaseModule
