/*
 * Checks the spot table against a field list written out here as text: the module's field
 * functions, a newly created file, and files brought up to date on opening. The expected list is
 * parsed from that text, not taken from the module, so a changed name, type, size or position
 * shows up as a difference. Old files are built with a given number of fields or a narrower Mode
 * column and then handed to OpenSpotDatabase, which does the upgrading. The outcome is read back
 * from the closed file through Jet, together with the error log.
 */
#include "SpotDbTesting.h"

#include "common/Settings.h"
#include "spotdb/SpotFields.h"

#include <QFile>

using namespace spotdb_testing;
using namespace SpotDatabaseModule;

namespace {

// The table as the file format fixes it: name, engine type code, size.
const char* const kFormat =
    "Callsign:10:13 DXCCPrefix:10:6 Frequency:7:10 FirstTime:8:0 LastTime:8:0 SpotTime:8:0 Source:10:13 "
    "Notes:10:30 Network:10:13 Band:10:6 Mode:10:32 Origin:10:4 BandWorked:10:1 ModeWorked:10:1 "
    "BandProgress:10:1 ModeProgress:10:1 BandSought:10:1 ModeSought:10:1 Index:4:1 UN:10:1 NAE:10:1 "
    "NAM:10:1 NAW:10:1 SA:10:1 EU:10:1 AF:10:1 AS:10:1 OC:10:1 CountryProgress:10:1 CountryWorked:10:1 "
    "QSX:10:10 Cont:10:2 DXCCCountry:10:32 PrefixOveride:10:1 Announced:10:1 DXGrid:10:8 OriginGrid:10:8 "
    "Hidden:10:1 LotW:10:1 Tag:10:32 NoteSource:10:13 Submode:10:32 Cumulative:12:1024 BFA:10:1 ODX:6:8 "
    "OMDX:6:8 Azimuth:3:8 CQ:10:2 ITU:10:2 IOTA:10:6 Primary:10:32 Region:10:64 eQSL:10:1 CQZProg:10:1 "
    "CQZWB4:10:1 CQZBandEn:10:1 CQZBandProg:10:1 CQZBandWB4:10:1 CQZModeEn:10:1 CQZModeProg:10:1 "
    "CQZModeWB4:10:1 Needed:10:32 CQZBandModeProg:10:1 RegCode:10:32 Tags:12:1024 SpotRateArrayIndex:3:1 "
    "MarBandEn:10:1 MarModeEn:10:1 MarCntryProg:10:1 MarCntryBandProg:10:1 MarCntryModeProg:10:1 "
    "MarZoneProg:10:1 MarZoneBandProg:10:1 MarZoneModeProg:10:1 DXCCID:10:4 Distance:6:8 "
    "FirstOpLocationTime:8:0 LastOpLocationTime:8:0 Local:10:1 MarMixedEn:10:1 Emailed:10:1 WPX:10:8 "
    "IotaProg:10:1 IotaWB4:10:1 GridBandProg:10:1 GridBandWB4:10:1 GridBandEn:10:1 StateProg:10:1 "
    "StateWB4:10:1 StateEn:10:1 StateBandProg:10:1 StateBandWB4:10:1 StateBandEn:10:1 StateModeProg:10:1 "
    "StateModeWB4:10:1 StateModeEn:10:1 WPXProg:10:1 WPXWB4:10:1 WPXEn:10:1 WPXBandProg:10:1 "
    "WPXBandWB4:10:1 WPXBandEn:10:1 WPXModeProg:10:1 WPXModeWB4:10:1 WPXModeEn:10:1 DXGridSource:10:1 "
    "Lead:10:1 BandModeWorked:10:1 CQZBandModeEn:10:1 SPSNR:3:1 LPSNR:3:1 SNRPred:12:240 SNRDate:8:0 "
    "ReqSNR:3:1 SPProb:3:1 LPProb:3:1 NPOTA:10:4 NeedCategory:3:1 CQZBandModeWB4:10:1 ActualSNR:3:1 "
    "ActualSNRMax:3:1 ActualSNRMin:3:1 CQZEn:10:1 SOTA:10:12 POTA:10:10 WWFF:10:12 BandModeProgress:10:1 "
    "SpotCount:3:4 Secondary:12:1024 IotaCatProg:10:1 IotaCatEn:10:1 IotaCatWB4:10:1 IotaMixedEn:10:1";

// One parsed item of the list: "Callsign:10:13" becomes name Callsign, type 10, size 13.
struct FormatField {
  QString name;
  int type = 0, size = 0;
};

// The position in the returned vector is the field index. The literals of kFormat are joined by
// the compiler without a separator, so the blank at the end of a line matters: without it
// "Source:10:13" and "Notes:10:30" would become one item of five parts, its size would read
// "13Notes" and convert to 0, and later fields would move down by one.
std::vector<FormatField> Format() {
  std::vector<FormatField> out;
  for (const QString& item : QString::fromLatin1(kFormat).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList p = item.split(QLatin1Char(':'));
    out.push_back({p[0], p[1].toInt(), p[2].toInt()});
  }
  return out;
}

// A file written by an older version: the first `count` fields of the table.
void CreateOldFile(const QString& path, int count, int modeLength = 32) {
  Jet::Database db = Jet::Database::Create(path);
  Jet::TableDef t;
  t.name = QStringLiteral("Spots");
  for (int i = 0; i < count; ++i) {
    // Columns come from the module's own definitions, so apart from the width of Mode an old file
    // differs from a new one only in how many fields it has. The table gets no index here.
    Jet::FieldDef f = SpotFieldDefinition(i);
    if (i == kModeField) f.size = modeLength;
    t.fields.append(f);
  }
  db.CreateTable(t);
  db.Close();
}

// The definition is returned by value and the file closed first, so a caller can open, alter or
// delete the file while still holding the result.
Jet::TableDef Stored(const QString& path) {
  Jet::Database db = Jet::Database::Open(path, {false, true});
  Jet::TableDef t = db.TableDefinition(QStringLiteral("Spots"));
  db.Close();
  return t;
}

class SpotSchema : public SpotDbTest {};

TEST_F(SpotSchema, FieldTablesFollowTheFileFormat) {
  InitializeSpotDatabaseArrays();
  const auto format = Format();
  // An assertion that stops the test, because the loop indexes format up to kSpotFieldCount and a
  // shorter list would be read past its end.
  ASSERT_EQ(format.size(), static_cast<size_t>(kSpotFieldCount));
  for (int i = 0; i < kSpotFieldCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SpotFieldName(i), format[i].name);
    EXPECT_EQ(SpotFieldType(i), format[i].type);
    EXPECT_EQ(SpotFieldSize(i), format[i].size);
  }
  // Valid indexes run from 0 to 132. The first one above and the one below must give an empty name
  // and a size of 0 instead of reaching outside the tables.
  EXPECT_EQ(SpotFieldName(133), QString());
  EXPECT_EQ(SpotFieldSize(-1), 0);
}

TEST_F(SpotSchema, NewFileHoldsEveryFieldInIndexOrderWithBothIndexes) {
  ASSERT_TRUE(CreateSpotDatabase(spotPath()));
  // Creating a file also records its pathname in the settings. The fallback passed here is empty,
  // so a setting that was not written cannot pass for the right one.
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QStringLiteral("SpotDatabasePathname"), {}),
            spotPath());
  const Jet::TableDef t = Stored(spotPath());
  const auto format = Format();
  ASSERT_EQ(t.fields.size(), kSpotFieldCount);
  for (int i = 0; i < kSpotFieldCount; ++i) {
    SCOPED_TRACE(format[i].name.toStdString());
    EXPECT_EQ(t.fields[i].name, format[i].name);
    EXPECT_EQ(static_cast<int>(t.fields[i].type), format[i].type);
    // Only items of type 10 have their stored size compared. The list gives sizes for other types
    // too, such as Frequency:7:10 or Cumulative:12:1024, but what the stored definition holds for
    // those is not checked.
    if (format[i].type == 10) {
      EXPECT_EQ(t.fields[i].size, format[i].size);
    }
    EXPECT_EQ(t.fields[i].attributes, 32);
    // Inserts may therefore name just a few columns, as those further down do, and leave the rest
    // Null.
    EXPECT_FALSE(t.fields[i].required);
  }
  for (const char* name : {"LastTime", "Callsign"}) {
    const Jet::IndexDef* index = t.index(QString::fromLatin1(name));
    // A null pointer means there is no index of that name; stopping here keeps the lines below
    // from dereferencing it.
    ASSERT_NE(index, nullptr) << name;
    ASSERT_EQ(index->fields.size(), 1);
    EXPECT_EQ(index->fields[0].name, QString::fromLatin1(name));
    // Many entries may share a callsign or a time, so neither index may enforce uniqueness.
    EXPECT_FALSE(index->unique);
    EXPECT_FALSE(index->primary);
  }
  // Empty texts are values of their own, apart from Null.
  Insert(spotPath(), {{QStringLiteral("K1ABC"), Date(2024, 1, 1), QStringLiteral(""), 1}});
  Jet::Database db = Jet::Database::Open(spotPath());
  Jet::Recordset r = db.OpenRecordset(QStringLiteral("Spots"));
  // Compared as a variant, not with toString(), which gives an empty string for Null as well and
  // would hide the difference.
  EXPECT_EQ(r.Value(QStringLiteral("Needed")), QVariant(QString()));
  EXPECT_TRUE(r.Value(QStringLiteral("Notes")).isNull());
}

TEST_F(SpotSchema, CreationRefusesAnEmptyPathnameAndAnExistingFile) {
  EXPECT_FALSE(CreateSpotDatabase(QString()));
  QFile existing(spotPath());
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  // The content is no database at all. Reading back the same bytes after the refused call shows
  // that the file was neither replaced nor truncated.
  existing.write("not to be touched");
  existing.close();
  EXPECT_FALSE(CreateSpotDatabase(spotPath()));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("not to be touched"));
  EXPECT_FALSE(CreateSpotDatabase(databases() + QStringLiteral("/missing/Spots.mdb")));
}

TEST_F(SpotSchema, FileOfFortyFieldsKeepsItsRowsAndGainsTheRest) {
  // The first forty fields end with Tag. The insert below can thus fill only columns that exist,
  // while BFA and Needed are among those the upgrade has to add.
  CreateOldFile(spotPath(), 40);
  {
    Jet::Database db = Jet::Database::Open(spotPath());
    // Adds K1AB, K2AB and K3AB with numbers 1 to 3. Index is a reserved word in Jet SQL, hence the
    // brackets.
    for (int i = 1; i <= 3; ++i)
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], Mode, Tag) VALUES (?, ?, 'FT8', 'x')"),
                 {QStringLiteral("K%1AB").arg(i), i});
    db.Close();
  }
  OpenSpotDatabase(spotPath());
  ASSERT_TRUE(SpotDatabaseOpen());
  // The highest number is taken from the rows already in the file, so recording would go on with
  // 4.
  EXPECT_EQ(GetLastSpotIndex(), 3);
  CloseSpotDatabase();

  const Jet::TableDef t = Stored(spotPath());
  ASSERT_EQ(t.fields.size(), kSpotFieldCount);
  // Added columns follow the stored ones in table order, so position and field index still agree
  // after the upgrade.
  for (int i = 0; i < kSpotFieldCount; ++i) EXPECT_EQ(t.fields[i].name, SpotFieldName(i));
  Jet::Database db = Jet::Database::Open(spotPath(), {false, true});
  Jet::Recordset r = db.OpenRecordset(QStringLiteral("SELECT * FROM Spots ORDER BY [Index]"), Jet::RecordsetType::Snapshot);
  ASSERT_EQ(r.RecordCount(), 3);
  for (int i = 1; !r.Eof(); r.MoveNext(), ++i) {
    EXPECT_EQ(r.Value(QStringLiteral("Callsign")).toString(), QStringLiteral("K%1AB").arg(i));
    EXPECT_EQ(r.Value(QStringLiteral("Tag")).toString(), QStringLiteral("x"));
    // The band filter flag is filled in for the entries it did not exist for.
    EXPECT_EQ(r.Value(QStringLiteral("BFA")).toString(), QStringLiteral("Y"));
    // Unlike BFA, this added column is not filled in for old rows and stays Null.
    EXPECT_TRUE(r.Value(QStringLiteral("Needed")).isNull());
  }
}

TEST_F(SpotSchema, UpgradeAppendsOnlyFromTheStoredFieldCount) {
  // Columns in the file before opening, columns afterwards, and whether the failed upgrade is
  // reported in the log.
  struct Case {
    int fields;
    int after;
    bool reported;
  };
  // With 100 columns the missing 33 are appended, with 133 there is nothing to do. Ten columns end
  // at Band, before Mode: that file keeps its ten and the log names State = 7.
  for (const Case c : {Case{100, 133, false}, Case{133, 133, false}, Case{10, 10, true}}) {
    SCOPED_TRACE(c.fields);
    CloseSpotDatabase();
    Jet::Database::DeleteDatabaseFile(spotPath());
    CreateOldFile(spotPath(), c.fields);
    // The log keeps growing over the rounds, so only the text added after this position is
    // searched; a report from an earlier round must not count for a later one.
    const qsizetype logBefore = log().size();
    OpenSpotDatabase(spotPath());
    CloseSpotDatabase();
    EXPECT_EQ(Stored(spotPath()).fields.size(), c.after);
    EXPECT_EQ(log().mid(logBefore).contains(QStringLiteral("SpotDatabaseModule.AddMissingFieldDefinitions, State = 7")),
              c.reported);
  }
}

TEST_F(SpotSchema, NarrowModeIsWidenedKeepingEveryModeAndCompactedOnce) {
  // Complete in its fields, but Mode is 10 wide where the list asks for 32.
  CreateOldFile(spotPath(), kSpotFieldCount, 10);
  {
    Jet::Database db = Jet::Database::Open(spotPath());
    db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], Mode) VALUES ('K1ABC', 1, 'RTTY')"));
    db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], Mode) VALUES ('K2ABC', 2, 'JT65')"));
    db.Close();
  }
  OpenSpotDatabase(spotPath());
  ASSERT_TRUE(SpotDatabaseOpen());
  // The file as it was before compacting is kept under this name, which shows that the widening
  // was followed by a compaction.
  EXPECT_TRUE(QFile::exists(UncompactedSpotDatabasePathname()));
  CloseSpotDatabase();
  const Jet::TableDef t = Stored(spotPath());
  ASSERT_EQ(t.fields.size(), kSpotFieldCount);
  // The widened Mode stands at the end of the table, no longer at its place in the field list.
  // Positions and field indexes therefore differ in such a file, and columns have to be looked up
  // by name.
  EXPECT_EQ(t.fields.last().name, QStringLiteral("Mode"));
  EXPECT_EQ(t.fields.last().size, 32);
  EXPECT_EQ(t.field(QStringLiteral("TempField1")), nullptr);
  Jet::Database db = Jet::Database::Open(spotPath());
  Jet::Recordset r = db.OpenRecordset(QStringLiteral("SELECT Mode FROM Spots ORDER BY [Index]"), Jet::RecordsetType::Snapshot);
  EXPECT_EQ(r.Value(0).toString(), QStringLiteral("RTTY"));
  r.MoveNext();
  EXPECT_EQ(r.Value(0).toString(), QStringLiteral("JT65"));
  // Jet cannot alter a table that an open recordset still holds, so this one is closed before the
  // ALTER below.
  r.Close();
  // A longer text than the new width can hold: the widening is rolled back
  // whole, the old column keeps it and the database still opens.
  db.Execute(QStringLiteral("ALTER TABLE Spots ALTER COLUMN Mode TEXT(50)"));
  // Forty characters fit the column of 50 made above but not the 32 of the field list, so copying
  // the text into the new width has to fail.
  db.Execute(QStringLiteral("UPDATE Spots SET Mode = ? WHERE [Index] = 2"), {QString(40, QLatin1Char('M'))});
  db.Close();
  OpenSpotDatabase(spotPath());
  EXPECT_TRUE(SpotDatabaseOpen());
  EXPECT_TRUE(log().contains(QStringLiteral("in module SpotDatabaseModule.UpdateFields")));
  CloseSpotDatabase();
  const Jet::TableDef kept = Stored(spotPath());
  EXPECT_EQ(kept.field(QStringLiteral("Mode"))->size, 50);
  EXPECT_EQ(kept.field(QStringLiteral("TempField1")), nullptr);
}

}  // namespace
