/*
 * Checks the builders that turn text files into the member, override and callsign-to-grid
 * databases. A test writes its input into a temporary home, builds an .mdb from it, compares the
 * row count and the list of rejected lines, then opens the result through the lookup module to see
 * that the stored values can be found again. A bad line is reported as file:line: reason and left
 * out, while the rest of the file is still imported. The last test covers the fixed state tables,
 * which need no database.
 */
#include "common/Settings.h"
#include "reference/CallGridDatabaseModule.h"
#include "reference/EntityOverrides.h"
#include "reference/MemberDatabases.h"
#include "reference/OverrideModule.h"
#include "reference/RefDataBuilder.h"
#include "ReferenceFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

// EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value. An existing
// file is emptied on opening, so writing the same name again replaces its contents.
QString writeFile(const TempHome& home, const char* name, const QByteArray& bytes) {
  const QString path = home.path() + QLatin1Char('/') + QLatin1String(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

TEST(RefDataImport, MemberListKeepsCallsignsAndNamesWhatItLeavesOut) {
  TempHome home;
  const QString list = writeFile(home, "eqsl.txt",
                                 "List of AG members as of 20-Oct-2019 17:00 UTC\r\n"
                                 "W1AW\r\n"
                                 "w1aw\r\n"
                                 "F-10255\r\n"
                                 "\r\n"
                                 "DL1ABC/P\r\n"
                                 "W\xd8KH\r\n");
  // OpeneQSLDatabase below takes no path, so the database has to be built under the folder and
  // name it looks for.
  const auto out = RefDataBuilder::BuildMemberDatabase(Kind::eQSL, list, databases(home) + QStringLiteral("/eQSLAG.mdb"));
  // Stops here with the builder's own error text; the later checks would say little if nothing had
  // been built.
  ASSERT_TRUE(out.ok) << out.error.toStdString();
  EXPECT_EQ(out.rows, 3);
  EXPECT_EQ(out.version, QStringLiteral("2019-10-20"));
  ASSERT_EQ(out.problems.size(), 1);
  EXPECT_EQ(out.problems[0], QStringLiteral("eqsl.txt:4: not a callsign: F-10255"));
  SpotDatabaseModule::OpeneQSLDatabase();
  EXPECT_TRUE(SpotDatabaseModule::eQSLOpen());
  EXPECT_FALSE(SpotDatabaseModule::eQSLLastUpload());
  for (const char* call : {"W1AW", "DL1ABC/P", "W0KH"})
    EXPECT_TRUE(SpotDatabaseModule::IseQSLMember(QLatin1String(call), QStringLiteral("6"))) << call;
  EXPECT_FALSE(SpotDatabaseModule::IseQSLMember(QStringLiteral("F-10255"), QString()));
  SpotDatabaseModule::CloseeQSLDatabase();
}

TEST(RefDataImport, OverridesFromCsv) {
  TempHome home;
  const QString csv = writeFile(home, "overrides.csv",
                                "Callsign,EntityCode,Location,CQ,ITU,Continent\r\n"
                                "TX5A,175,\"Austral Islands, Raivavae\",32,63,OC,,,,,,,,,2024-01-01,2024-02-01,Y,,\r\n"
                                "K1ABC,110,,,,OC,,,,,,,,,,,,K-0001,\r\n"
                                "LONGCALLSIGN12345,1,,,,NA\r\n"
                                "BAD,\"unclosed\r\n"
                                ",1\r\n"
                                "TOO,1,,,,NA,,,,,,,,,,,,,,extra\r\n");
  const QString target = databases(home) + QStringLiteral("/Overrides.mdb");
  const auto out = RefDataBuilder::ImportCsv(Kind::Override, csv, target);
  ASSERT_TRUE(out.ok) << out.error.toStdString();
  EXPECT_EQ(out.rows, 2);
  ASSERT_EQ(out.problems.size(), 4);
  EXPECT_EQ(out.problems[0], QStringLiteral("overrides.csv:4: Callsign longer than 16 characters"));
  EXPECT_EQ(out.problems[1], QStringLiteral("overrides.csv:5: unclosed quote"));
  EXPECT_EQ(out.problems[2], QStringLiteral("overrides.csv:6: no Callsign"));
  EXPECT_EQ(out.problems[3], QStringLiteral("overrides.csv:7: more than 19 fields"));

  // InitializeEntityOverides takes no path; it finds the new database through this setting, which
  // therefore has to be saved first.
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                      QStringLiteral("OverrideDatabasePathname"), target);
  EntityOverrides::InitializeEntityOverides();
  // TX5A is valid from 2024-01-01 to 2024-02-01, so 15 January finds it and 2 February does not.
  // K1ABC has no dates and is found without one.
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("TX5A"), QStringLiteral("2024-01-15")));
  EXPECT_EQ(EntityOverrides::GetOverrideCountryCode(), QStringLiteral("175"));
  EXPECT_FALSE(EntityOverrides::SeekOverride(QStringLiteral("TX5A"), QStringLiteral("2024-02-02")));
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("K1ABC"), QString()));
  EXPECT_EQ(EntityOverrides::GetOverridePotaTag(), QStringLiteral("K-0001"));
  // Closed before the next import writes to the same target file.
  OverrideModule::CloseOverrideDatabase();

  // A second import replaces the rows of the first.
  writeFile(home, "overrides.csv", "K2XYZ,291\r\n");
  EXPECT_EQ(RefDataBuilder::ImportCsv(Kind::Override, csv, target).rows, 1);
  EntityOverrides::InitializeEntityOverides();
  EXPECT_FALSE(EntityOverrides::SeekOverride(QStringLiteral("TX5A"), QStringLiteral("2024-01-15")));
  EXPECT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("K2XYZ"), QString()));
  OverrideModule::CloseOverrideDatabase();
}

// The state table is read along with the callsigns, and its problems come first in the list. The
// repeated Connecticut line is accepted silently. The row count covers callsigns only: W1AW and
// KH6AA, as CTX is too long for a state.
TEST(RefDataImport, CallGridWithTheStateTable) {
  TempHome home;
  const QString states = writeFile(home, "us_states.tab",
                                   "W1|USA, Connecticut|CT|NA|+5|8|5|41.5834N|72.7622W|291\n"
                                   "W1|USA, Connecticut|CT|NA|+5|8|5|41.5834N|72.7622W|291\n"
                                   "broken line\n"
                                   "KH6|Hawaii|HI|OC|+10|61|31|21.1N|157.5W|110\n");
  const QString csv = writeFile(home, "callgrid.csv", "W1AW,FN31pr,CT\r\nKH6AA,BL11,HI\r\nNOSTATE,FN20,CTX\r\n");
  const QString dir = databases(home);
  const auto out = RefDataBuilder::ImportCsv(Kind::CallGrid, csv, dir + QStringLiteral("/USAP.mdb"), states);
  ASSERT_TRUE(out.ok) << out.error.toStdString();
  EXPECT_EQ(out.rows, 2);
  EXPECT_EQ(out.problems, (QStringList{QStringLiteral("us_states.tab:3: not a state line"),
                                       QStringLiteral("callgrid.csv:3: State longer than 2 characters")}));
  // Takes the folder, not the file, so the name USAP.mdb used above is part of what has to match.
  CallGridDatabaseModule::OpenCallGridDatabase(dir);
  const CallGridRecord w1aw = CallGridDatabaseModule::QueryCallGridDB(QStringLiteral("W1AW"));
  EXPECT_TRUE(w1aw.Found);
  EXPECT_EQ(w1aw.Grid, QStringLiteral("FN31pr"));
  const StateLocationInfo ct = CallGridDatabaseModule::QueryCallGridInfo(QStringLiteral("CT"));
  EXPECT_TRUE(ct.Found);
  // The country before the comma is dropped from "USA, Connecticut". In the state line the ITU
  // zone 8 stands before the CQ zone 5, so swapped columns would show here.
  EXPECT_EQ(ct.LOCATION, QStringLiteral("Connecticut"));
  EXPECT_EQ(ct.CQ, QStringLiteral("5"));
  EXPECT_EQ(ct.ITU, QStringLiteral("8"));
  // The sign is turned round: the state table's +5 is stored as -5.
  EXPECT_EQ(ct.TIME, -5.0);
  EXPECT_EQ(CallGridDatabaseModule::QueryCallGridInfo(QStringLiteral("HI")).DXCC, QStringLiteral("110"));
  CallGridDatabaseModule::CloseCallGridDatabase();
}

// Zero and -1 are different answers, and neither is a reliable test for an unknown state. MT and
// CO are known states with call area 0, HI has -1, and AE has entity -1 where the unknown XX has
// 0. Case matters as well: "ma" still finds entity 291 but no call area and no name.
TEST(CallGridTables, StatesEntitiesAndCallAreas) {
  struct Case {
    const char* code;
    int entity, callArea;
    const char* name;
  } cases[] = {{"MD", 291, 3, "Maryland"}, {"ma", 291, 0, ""},        {"MT", 291, 0, "Montana"},
               {"ID", 291, 7, "Idaho"},    {"CO", 291, 0, "Colorado"}, {"HI", 110, -1, "Hawaii"},
               {"AE", -1, 0, ""},          {"XX", 0, 0, ""},          {"DC", 291, 3, "Washington DC"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CallGridDatabaseModule::StateToEntity(QLatin1String(c.code)), c.entity) << c.code;
    EXPECT_EQ(CallGridDatabaseModule::USCallArea(QLatin1String(c.code)), c.callArea) << c.code;
    EXPECT_EQ(CallGridDatabaseModule::LocationName(QLatin1String(c.code)), QLatin1String(c.name)) << c.code;
  }
  EXPECT_TRUE(CallGridDatabaseModule::AppropriateEntity(291));
  EXPECT_TRUE(CallGridDatabaseModule::AppropriateEntity(297));
  EXPECT_FALSE(CallGridDatabaseModule::AppropriateEntity(1));
  TempHome home;
  // Nothing was written to this folder, so the database stays closed, and a query then answers
  // with Found false.
  CallGridDatabaseModule::OpenCallGridDatabase(home.path());
  EXPECT_FALSE(CallGridDatabaseModule::GetCallGridDatabaseOpen());
  EXPECT_FALSE(CallGridDatabaseModule::QueryCallGridDB(QStringLiteral("W1AW")).Found);
}

}  // namespace
