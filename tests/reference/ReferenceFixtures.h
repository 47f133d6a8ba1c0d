/*
 * Builds the small entity and callsign-to-grid databases that the reference tests look things up
 * in. The writers create the files and fill them through addRows, openEntityDatabase then opens
 * them through the real modules, and closeEntityDatabase must follow before the home goes away.
 * The rows refer to each other by text: a prefix or exact callsign names an entity and a location,
 * and a callsign's state names an Info row. Some of those references lead nowhere on purpose, so
 * changing a row can change what a test expects.
 */
#pragma once

#include "common/Settings.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "reference/CallGridDatabaseModule.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ReferenceDatabases.h"
#include "support/TempHome.h"

#include <QDir>
#include <QVariantList>

#include <initializer_list>

namespace reference_fixtures {

using ReferenceDatabases::Kind;

// Values go in by position, so a row must follow the field order of its table, and a row that is
// too short leaves the last fields unset. AddNew starts a record and Update stores it; a row
// without Update would not be written.
inline void addRows(Jet::Database& db, const QString& table, std::initializer_list<QVariantList> rows) {
  Jet::Recordset rs = db.OpenRecordset(table, Jet::RecordsetType::Table);
  for (const QVariantList& row : rows) {
    rs.AddNew();
    for (int i = 0; i < row.size(); ++i) rs.SetValue(i, row[i]);
    rs.Update();
  }
}

// mkpath also creates missing parent folders and succeeds when the folder is already there, so
// this may be called repeatedly for the same home.
inline QString databases(const testing_support::TempHome& home) {
  const QString dir = home.programFolder() + QStringLiteral("/Databases");
  QDir().mkpath(dir);
  return dir;
}

// A small entity database: a handful of entities with the rows each rule of
// the lookup and of the origin classification reaches.
inline void writeEntityDatabase(const QString& path) {
  // The database object ends with this function, so the writer is gone by the time the program's
  // own module opens the file.
  Jet::Database db = ReferenceDatabases::Create(Kind::Entity, path);
  // The last column is the entity's location key. It matches a Location row except for ZZ, whose
  // NOWHERE has none; that gives a known entity without a location.
  addRows(db, QStringLiteral("DXCC"),
          {
              {"K", 291, "United States of America", "K"},  {"VE", 1, "Canada", "VE"},
              {"KL7", 6, "Alaska", "KL7"},                  {"KH6", 110, "Hawaii", "KH6"},
              {"KG4", 105, "Guantanamo Bay", "KG4"},        {"JA", 339, "Japan", "JA"},
              {"F", 227, "France", "F"},                    {"DL", 230, "Fed. Rep. of Germany", "DL"},
              {"3D2", 176, "Fiji", "3D2"},                  {"3D2-C", 489, "Conway Reef", "3D2-C"},
              {"3D2-R", 460, "Rotuma Island", "3D2-R"},     {"LU", 100, "Argentina", "LU"},
              {"ZS", 462, "South Africa", "ZS"},            {"VK", 150, "Australia", "VK"},
              {"CE9", 13, "Antarctica", "CE9"},             {"XE", 50, "Mexico", "XE"},
              {"VP9", 64, "Bermuda", "VP9"},                {"OX", 237, "Greenland", "OX"},
              {"UA9", 15, "Asiatic Russia", "UA9"},         {"ZZ", 998, "Nowhere", "NOWHERE"},
              {"TI", 308, "Costa Rica", "TI"},
          });
  // Columns are the prefix, its entity and its location. K6 and W6 belong to K but have a location
  // of their own, "K(3)[6]", with zones 3 and 6 in place of 5 and 8. No row begins with Q, so
  // Q1ABC finds no entity at all.
  addRows(db, QStringLiteral("Prefix"),
          {
              {"K", "K", "K"},         {"W", "K", "K"},          {"N", "K", "K"},           {"AA", "K", "K"},
              {"K6", "K", "K(3)[6]"},  {"W6", "K", "K(3)[6]"},   {"K4", "K", "K"},          {"VE", "VE", "VE"},
              {"VA", "VE", "VE"},      {"VO", "VE", "VE"},       {"VY", "VE", "VE"},        {"CY", "VE", "VE"},
              {"KL", "KL7", "KL7"},    {"AL", "KL7", "KL7"},     {"KH6", "KH6", "KH6"},     {"KG4", "KG4", "KG4"},
              {"JA", "JA", "JA"},      {"7J", "JA", "JA"},       {"F", "F", "F"},           {"DL", "DL", "DL"},
              {"3D2", "3D2", "3D2"},   {"3D2-C", "3D2-C", "3D2-C"}, {"3D2-R", "3D2-R", "3D2-R"},
              {"LU", "LU", "LU"},      {"ZS", "ZS", "ZS"},       {"VK", "VK", "VK"},        {"CE9", "CE9", "CE9"},
              {"XE", "XE", "XE"},      {"VP9", "VP9", "VP9"},    {"OX", "OX", "OX"},        {"UA9", "UA9", "UA9"},
              {"ZZ", "ZZ", "NOWHERE"}, {"TI", "TI", "TI"},
          });
  // Whole callsigns whose entity differs from what the prefix would give: DL0XX is France despite
  // DL, and W6AB is Hawaii despite W6. KC4AAA leads to Antarctica, a continent without an origin
  // code.
  addRows(db, QStringLiteral("ExactCallsign"),
          {{"KC4AAA", "CE9", "CE9"}, {"3D2AG/P", "3D2-R", "3D2-R"}, {"W1AW/KG4", "KG4", "KG4"}, {"DL0XX", "F", "F"},
           {"W6AB", "KH6", "KH6"}});
  // Latitude, longitude, CQ zone, ITU zone and continent; west and south are negative. Zones are
  // text, which allows the unreadable "x" for TI. The lower-case "af" for ZS checks that the case
  // of a continent does not matter.
  addRows(db, QStringLiteral("Location"),
          {
              {"K", 37.6, -91.87, "5", "8", "NA"},      {"K(3)[6]", 37.6, -91.87, "3", "6", "NA"},
              {"VE", 44.35, -78.75, "5", "9", "NA"},    {"KL7", 61.4, -148.87, "1", "1", "NA"},
              {"KH6", 21.12, -157.48, "31", "61", "OC"}, {"KG4", 20.0, -75.0, "8", "11", "NA"},
              {"JA", 36.4, 138.38, "25", "45", "AS"},   {"F", 46.0, 2.0, "14", "27", "EU"},
              {"DL", 51.0, 10.0, "14", "28", "EU"},     {"3D2", -17.78, 177.92, "32", "56", "OC"},
              {"3D2-C", -22.0, 175.0, "32", "56", "OC"}, {"3D2-R", -12.48, 177.08, "32", "56", "OC"},
              {"LU", -34.8, -65.92, "13", "14", "SA"},  {"ZS", -29.07, 22.63, "38", "57", "af"},
              {"VK", -23.7, 132.33, "30", "55", "OC"},  {"CE9", -90.0, 0.0, "13", "74", "AN"},
              {"XE", 21.32, -100.23, "6", "10", "NA"},  {"VP9", 32.32, -64.73, "5", "11", "NA"},
              {"OX", 74.0, -42.78, "40", "5", "NA"},    {"UA9", 55.88, 84.08, "17", "30", "AS"},
              {"TI", 10.0, -84.0, "x", "11", "NA"},
          });
}

// The US callsign-to-grid database beside it.
inline void writeCallGridDatabase(const QString& folder) {
  // The file name is fixed because the module is given a folder and looks for the name itself.
  Jet::Database db = ReferenceDatabases::Create(Kind::CallGrid, folder + QStringLiteral("/USAP.mdb"));
  // K6XX has a state outside its call area, which shows which of the two wins. The states of N3DC
  // and K9AP have no Info row below, and W2NUL has a null grid.
  addRows(db, QStringLiteral("CallGrid"),
          {{"W1AW", "FN31pr", "CT"},
           {"K6XX", "DM13", "TX"},
           {"N3DC", "FM18lv", "DC"},
           {"K9AP", "JN58", "AP"},
           {"KH6AA", "BL11", "HI"},
           {"W2NUL", QVariant(), "NY"}});
  // NY carries "x" as its CQ zone for the test of unreadable zones. The zones are text, but the
  // time offset is a number, negative west of Greenwich.
  addRows(db, QStringLiteral("Info"),
          {{"CT", "291", "Connecticut", "NA", "5", "8", "", -5.0, "", ""},
           {"TX", "291", "Texas", "NA", "4", "7", "", -6.0, "", ""},
           {"MD", "291", "Maryland", "NA", "5", "8", "", -5.0, "", ""},
           {"HI", "110", "Hawaii", "OC", "31", "61", "", -10.0, "", ""},
           {"NY", "291", "New York", "NA", "x", "8", "", -5.0, "", ""}});
}

// Both, opened as the program opens them at start-up.
inline void openEntityDatabase(const testing_support::TempHome& home) {
  const QString dir = databases(home);
  // Both files are written before anything is opened. The two module calls below are enough to
  // make the callsign-to-grid rows available too, as the K6XX case in the origin tests shows.
  writeEntityDatabase(dir + QStringLiteral("/DXCC.mdb"));
  writeCallGridDatabase(dir);
  DXCCDatabaseModule::OpenDXCCDatabase();
  DXCCDatabaseModule::Initialize();
}

inline void closeEntityDatabase() {
  // Opening went through one module, but the two databases are closed separately; leaving out the
  // second call would keep USAP.mdb open into the next test.
  DXCCDatabaseModule::CloseDXCCDatabase();
  CallGridDatabaseModule::CloseCallGridDatabase();
}

}  // namespace reference_fixtures
