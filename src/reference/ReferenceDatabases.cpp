/*
 * Defines the layout of each reference database and creates empty ones from it. Tables is the
 * single description of tables, fields and indexes: Create builds a file from it, and the CSV
 * import checks and converts its fields against it. The small helpers at the top shorten those
 * definitions and put an index on the first field of each table. SetLastUpdate then records the
 * version of the data in the Settings table, which a database must have before it is called.
 */
#include "reference/ReferenceDatabases.h"

#include "platform/Recordset.h"

namespace {

using Jet::FieldDef;
using Jet::FieldType;
using Jet::IndexDef;
using Jet::TableDef;

FieldDef text(const char* name, int length) { return FieldDef::Text(QString::fromLatin1(name), length); }
FieldDef of(const char* name, FieldType type) { return FieldDef::Of(QString::fromLatin1(name), type); }

// The key is the first field of the list, so moving another field to the front changes what the
// table is indexed on. The value of primary is passed for both flags of the index; the overrides
// are the one table that turns them off.
TableDef keyed(const char* name, QList<FieldDef> fields, const char* index = "PrimaryKey", bool primary = true) {
  TableDef t{QString::fromLatin1(name), std::move(fields), {}};
  // The name is read from t.fields because the parameter has just been moved from.
  t.indexes << IndexDef::On(QString::fromLatin1(index), t.fields.first().name, primary, primary);
  return t;
}

// Holds name and value pairs; LastUpdate is the entry written by SetLastUpdate.
TableDef settings() { return keyed("Settings", {text("Name", 64), text("Value", 255)}); }

TableDef members(const char* table, bool withLastUpload) {
  QList<FieldDef> fields{text("Callsign", 20)};
  // LastUpload has to stay the last field, since Create drops it by position.
  if (withLastUpload) fields << text("LastUpload", 10);
  return keyed(table, fields);
}

}  // namespace

namespace ReferenceDatabases {

QString FileName(Kind kind) {
  switch (kind) {
    case Kind::Entity: return QStringLiteral("DXCC.mdb");
    case Kind::LotW: return QStringLiteral("LotW.mdb");
    case Kind::eQSL: return QStringLiteral("eQSLAG.mdb");
    case Kind::CallGrid: return QStringLiteral("USAP.mdb");
    case Kind::Override: return QStringLiteral("Overrides.mdb");
    case Kind::RDA: return QStringLiteral("RDA.mdb");
    case Kind::POTA: return QStringLiteral("POTA.mdb");
    case Kind::SOTA: return QStringLiteral("SOTA.mdb");
  }
  // Reached only for a value outside the enumeration, as each listed kind returns above.
  return {};
}

// The order of the fields is part of the contract: rows are added by position and CSV columns are
// matched the same way. Inserting or moving a field changes the CSV layout and the row lists that
// writers pass.
QList<TableDef> Tables(Kind kind) {
  switch (kind) {
    case Kind::Entity:
      return {
          keyed("DXCC", {text("DXCCPrefix", 16), of("CountryCode", FieldType::Integer), text("DXCCName", 100),
                         text("PrimeLocation", 64)}),
          keyed("Prefix", {text("Prefix", 16), text("DXCCPrefix", 16), text("Location", 64)}),
          keyed("ExactCallsign", {text("Callsign", 20), text("DXCCPrefix", 16), text("Location", 64)}),
          keyed("Location", {text("Location", 64), of("Latitude", FieldType::Double), of("Longitude", FieldType::Double),
                             text("CQZone", 2), text("ITUZone", 2), text("Continent", 2)}),
          settings(),
      };
    case Kind::LotW: return {members("Callsigns", true), settings()};
    case Kind::eQSL: return {members("AGCallsigns", true), settings()};
    // The index names here differ from the usual "PrimaryKey", although both indexes are still
    // primary. Code that selects an index by name must use these.
    case Kind::CallGrid:
      return {
          keyed("CallGrid", {text("Callsign", 20), text("Grid", 8), text("State", 2)}, "CallIndex"),
          keyed("Info", {text("STATE", 2), text("DXCC", 4), text("LOCATION", 64), text("CONT", 2), text("CQ", 2),
                         text("ITU", 2), text("IOTA", 8), of("TIME", FieldType::Double), text("SEARCH", 64),
                         text("MAP", 64)},
                "InfoIndex"),
          settings(),
      };
    // The index is not primary, so a callsign may have several rows, for instance with different
    // StartDate and EndDate. This is also the one kind without a Settings table, which is why
    // callers test for it before setting a date.
    case Kind::Override:
      return {keyed("Overrides",
                    {text("Callsign", 16), text("EntityCode", 4), of("Location", FieldType::Memo), text("CQ", 2),
                     text("ITU", 2), text("Continent", 2), text("Grid1", 8), text("Grid2", 8), text("Grid3", 8),
                     text("Grid4", 8), text("IOTA", 7), text("TimeZone", 8), of("Notes", FieldType::Memo),
                     text("Source", 16), text("StartDate", 10), text("EndDate", 10), text("Valid", 1),
                     text("POTA", 16), text("SOTA", 16)},
                    "OverrideIndex", false)};
    case Kind::RDA:
      return {
          keyed("RDACallsigns", {text("Callsign", 20), of("RDA", FieldType::Memo)}),
          keyed("RDAOblasts", {text("Code", 2), text("Name", 64), text("DXCCID", 4), text("DXCCPrefix", 16),
                               text("Cont", 2), text("CQ", 2), text("ITU", 2), text("Time", 8), text("Map", 64),
                               text("Search", 64)}),
          settings(),
      };
    case Kind::POTA:
      return {
          keyed("Parks", {text("Reference", 16), text("Name", 255), of("Active", FieldType::Boolean),
                          of("DXCCID", FieldType::Integer), text("Location", 64), of("Latitude", FieldType::Double),
                          of("Longitude", FieldType::Double), text("Grid", 8), text("LocationValid", 1)}),
          settings(),
      };
    // AltitudeFeet is a 16-bit Integer with a limit of 32767, enough for the highest summit on
    // Earth at about 29,000 feet.
    case Kind::SOTA:
      return {
          keyed("Summits",
                {text("Code", 16), text("DXCCID", 4), text("PrimarySubdivision", 64), text("Association", 100),
                 text("Region", 100), text("Name", 255), of("AltitudeFeet", FieldType::Integer),
                 of("Latitude", FieldType::Double), of("Longitude", FieldType::Double), of("Points", FieldType::Integer),
                 of("BonusPoints", FieldType::Integer), of("ValidFrom", FieldType::DateTime),
                 of("ValidTo", FieldType::DateTime), of("ActivationCount", FieldType::Integer),
                 of("ActivationDate", FieldType::DateTime), text("ActivationCall", 20)}),
          settings(),
      };
  }
  return {};
}

Jet::Database Create(Kind kind, const QString& path, bool withLastUpload) {
  Jet::Database db = Jet::Database::Create(path);
  QList<TableDef> tables = Tables(kind);
  // Only the member lists have the optional column, so the flag has no effect on other kinds.
  // Their member table must stay first in the list for this to reach it.
  if (!withLastUpload && (kind == Kind::LotW || kind == Kind::eQSL)) tables.first().fields.removeLast();
  for (const TableDef& t : tables) db.CreateTable(t);
  return db;
}

// Changes the existing entry or adds it if there is none, so repeated calls leave a single
// LastUpdate row.
void SetLastUpdate(const Jet::Database& db, const QString& value) {
  Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Settings"), Jet::RecordsetType::Table);
  // Seek works on the current index, so the index must be chosen first.
  rs.SetIndex(QStringLiteral("PrimaryKey"));
  if (rs.Seek(QStringLiteral("="), {QStringLiteral("LastUpdate")}))
    rs.Edit();
  else
    rs.AddNew();
  // The name is set in both cases: a new row needs it, and an edited one merely gets the same text
  // again.
  rs.SetValue(QStringLiteral("Name"), QStringLiteral("LastUpdate"));
  rs.SetValue(QStringLiteral("Value"), value);
  rs.Update();
}

}  // namespace ReferenceDatabases
