#include "common/MessageBox.h"
#include "common/Settings.h"
#include "reference/DXCCDatabaseModule.h"
#include "ReferenceFixtures.h"
#include "reference/ReferenceNeighbours.h"
#include "support/GivenMainWindow.h"
#include "support/SQLiteFiles.h"

#include <gtest/gtest.h>
#include "support/standins/UnlinkedMainWindow.h"

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

std::string text(const EntityLookupResult& r) {
  return (r.DXCCPrefix + QLatin1Char('|') + r.CountryCode + QLatin1Char('|') + r.CallArea + QLatin1Char('|') +
          r.Location)
      .toStdString();
}

class EntityLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { openEntityDatabase(home); }
  void TearDown() override {
    closeEntityDatabase();
    ReferenceData::SetOperatorStation(nullptr);
  }
  TempHome home;
};

TEST_F(EntityLookupTest, PlainExactPortableMaritimeAndPrefixedCalls) {
  struct Case {
    const char* call;
    const char* result;  // DXCC prefix | code | call area | location
  } cases[] = {
      // plain calls take the longest prefix, without regard to case
      {"W1ABC", "K|291|1|K"},
      {"K6ABC", "K|291|6|K(3)[6]"},
      {"dl1abc", "DL|230|1|DL"},
      {"Q1ABC", "|0|1|"},
      {"", "|0|?|"},
      // whole callsigns the database lists win over their prefix
      {"DL0XX", "F|227|0|F"},
      {"3D2AG/P", "3D2-R|460|3|3D2-R"},
      {"W1AW/KG4", "KG4|105|1|KG4"},
      {"KC4AAA", "CE9|13||CE9"},
      // Guantanamo and the US forces in Japan
      {"KG4AB", "KG4|105|4|KG4"},
      {"KG4ABC", "K|291|4|K"},
      {"KA2AB", "JA|339|2|JA"},
      {"KA2ABC", "K|291|2|K"},
      // portable designators are dropped
      {"W1ABC/P", "K|291|1|K"},
      {"W1ABC/m", "K|291|1|K"},
      {"K6ABC/A", "K|291|6|K(3)[6]"},
      {"W1ABC/QRP", "K|291|1|K"},
      {"W1ABC/bcn", "K|291|1|K"},
      // maritime and aeronautical mobile have no entity
      {"W1ABC/MM", "|||"},
      {"W1ABC/mm5", "|||"},
      {"W1ABC/AM", "|||"},
      {"DL/W1ABC/MM", "|||"},
      // a call-area digit replaces the callsign's own
      {"W1ABC/6", "K|291|6|K(3)[6]"},
      // prefixed calls: the shorter part gives the entity
      {"F/W1ABC", "F|227|?|F"},
      {"KH6/W1ABC", "KH6|110|6|KH6"},
      {"W1ABC/KH6", "KH6|110|6|KH6"},
      {"DL/W1ABC/P", "DL|230|?|DL"},
      {"7/W1ABC", "K|291|7|K"},
      {"KG4/W1ABC", "KG4|105|4|KG4"},
      // one letter after the call names a part of the entity when the database has it
      {"3D2AB/C", "3D2-C|489|3|3D2-C"},
      {"3D2AB/X", "3D2|176|3|3D2"},
      // a third part that is no designator joins the base with "-"
      {"W1ABC/P/XX", "K|291||K"},
      {"W1-ABC/P", "|||"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QLatin1String(c.call))), std::string(c.result)) << c.call;
}

// A listed whole callsign names one station: a call the lookup rewrites, or a
// part that says where a station operates, is matched by prefix only, while
// the station's own call left by a designator keeps its entry.
TEST_F(EntityLookupTest, ListedCallsignsMatchOnlyTheStationsOwnCall) {
  struct Case {
    const char* call;
    const char* result;  // DXCC prefix | code | call area | location
  } cases[] = {
      {"W6AB", "KH6|110|6|KH6"},
      // a call-area digit swapped in makes another station's call
      {"W1AB/6", "K|291|6|K(3)[6]"},
      {"DL1XX/0", "DL|230|0|DL"},
      // the part giving the place is a prefix
      {"VE3XYZ/W6AB", "K|291|6|K(3)[6]"},
      {"DL0XX/W1ABC", "DL|230|0|DL"},
      // designators after the station's own call leave it the station's
      {"W6AB/P", "KH6|110|6|KH6"},
      {"W6AB/75", "KH6|110|75|KH6"},
      {"W6AB/X", "KH6|110|6|KH6"},
      {"DL0XX/QRP", "F|227|0|F"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QLatin1String(c.call))), std::string(c.result)) << c.call;
}

// Of two parts of equal length around "/", the one a longer listed prefix
// starts gives the entity; on a tie the first does, as does the shorter part.
TEST_F(EntityLookupTest, EqualPartsTakeTheLongerListedPrefix) {
  struct Case {
    const char* call;
    const char* result;  // DXCC prefix | code | call area | location
  } cases[] = {
      {"W1AB/KH6A", "KH6|110|6|KH6"},  // KH6 over W
      {"KH6A/W1AB", "KH6|110|6|KH6"},
      {"DL1A/3D2A", "3D2|176|3|3D2"},  // 3D2 over DL
      {"DL1A/JA1A", "DL|230|1|DL"},    // DL and JA: a tie
      {"JA1A/DL1A", "JA|339|1|JA"},
      {"Q1AB/Q2AB", "|0|1|"},          // neither listed
      {"Q1AB/W1AB", "K|291|1|K"},
      {"W1ABC/KH6", "KH6|110|6|KH6"},  // the shorter part still gives it
      {"KH6/W1ABC", "KH6|110|6|KH6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QLatin1String(c.call))), std::string(c.result)) << c.call;
}

TEST_F(EntityLookupTest, USCallsignsResolveThroughTheCallGridDatabase) {
  struct Case {
    const char* call;
    const char* result;
    const char* grid;
    const char* state;
  } cases[] = {
      {"W1AW", "K|291|1|*", "FN31pr", "CT"},
      {"N3DC", "K|291|3|*", "FM18lv", "MD"},   // Washington DC counts as Maryland
      {"KH6AA", "KH6|110|6|*", "BL11", "HI"},  // the state gives the entity
      {"W2NUL", "K|291|2|*", "", "NY"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QLatin1String(c.call))), std::string(c.result)) << c.call;
    EXPECT_EQ(DXCCDatabaseModule::LastCallGridGrid(), QLatin1String(c.grid)) << c.call;
    EXPECT_EQ(DXCCDatabaseModule::LastCallGridState(), QLatin1String(c.state)) << c.call;
    EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QLatin1String(c.call)), QLatin1String(c.grid)) << c.call;
  }
  // Military mail states are not found. A portable station is the station;
  // a call-area digit or a prefix makes it another, which the database does not know.
  EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QStringLiteral("K9AP"))), "K|291|9|K");
  EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QStringLiteral("W1AW/P"))), "K|291|1|*");
  EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QStringLiteral("W1AW/1"))), "K|291|1|K");
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("W1AW/1")), QStringLiteral("EM47"));
  EXPECT_EQ(text(DXCCDatabaseModule::Lookup(QStringLiteral("KH6/W1AW"))), "KH6|110|6|KH6");

  // The operator's own callsign takes the operator's grid.
  struct Station : OperatorStation {
    QString myCallsign() const override { return QStringLiteral("W1AW"); }
    QString localQTHGrid() const override { return QStringLiteral("FN31ab"); }
  };
  static Station station;
  ReferenceData::SetOperatorStation(&station);
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("W1AW")), QStringLiteral("FN31ab"));
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("w1aw")), QStringLiteral("FN31pr"));
}

// A spotter's grid is kept from spot to spot: it must follow the databases it came from.
TEST_F(EntityLookupTest, ALookedUpGridFollowsTheDatabasesItCameFrom) {
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), QStringLiteral("DM13"));
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), QStringLiteral("DM13"));
  // A callsign-to-grid database changed and opened again with the entity database.
  closeEntityDatabase();
  {
    Jet::Database usap = Jet::Database::Open(databases(home) + QStringLiteral("/USAP.mdb"));
    usap.Execute(QStringLiteral("UPDATE CallGrid SET Grid = 'DM12' WHERE Callsign = 'K6XX'"));
  }
  DXCCDatabaseModule::OpenDXCCDatabase();
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), QStringLiteral("DM12"));
  // Without it the entity's location gives the grid.
  CallGridDatabaseModule::CloseCallGridDatabase();
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), DXCCDatabaseModule::LookupGrid(QStringLiteral("K6ZZ")));
  EXPECT_NE(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), QStringLiteral("DM12"));
  // The operator's own station, also portable, takes the operator's grid as it is now.
  struct Station : OperatorStation {
    QString grid = QStringLiteral("CM87");
    QString myCallsign() const override { return QStringLiteral("K6XX"); }
    QString localQTHGrid() const override { return grid; }
  };
  static Station station;
  ReferenceData::SetOperatorStation(&station);
  DXCCDatabaseModule::OpenDXCCDatabase();
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), QStringLiteral("CM87"));
  station.grid = QStringLiteral("CM88");
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")), QStringLiteral("CM88"));
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX/P")), DXCCDatabaseModule::LookupGrid(QStringLiteral("K6XX")));
}

TEST_F(EntityLookupTest, EntityNamesCodesAndGrids) {
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixFromCode(291), QStringLiteral("K"));
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixFromCode(489), QStringLiteral("3D2-C"));
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixFromCode(0), QString());
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixFromCode(500), QString());
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCCountry(QStringLiteral("KH6")), QStringLiteral("Hawaii"));
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCCountry(QStringLiteral("3d2-r")), QStringLiteral("Rotuma Island"));
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCCountry(QStringLiteral("XX")), QStringLiteral("?"));
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixGrid(QStringLiteral("K")), QStringLiteral("EM47"));
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixGrid(QStringLiteral("JA")), QStringLiteral("PM96"));
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixGrid(QStringLiteral("XX")), QString());
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixGrid(QStringLiteral("ZZ")), QString());  // its prime location is missing
  EXPECT_EQ(DXCCDatabaseModule::GetLookedUpGrid(QStringLiteral("VK")), QStringLiteral("PG66"));
  EXPECT_EQ(DXCCDatabaseModule::GetLookedUpGrid(QStringLiteral("NOWHERE")), QString());
  EXPECT_EQ(DXCCDatabaseModule::LookupGrid(QStringLiteral("F5ABC")), QStringLiteral("JN16"));
  EXPECT_TRUE(home.readLog().isEmpty());
  EXPECT_EQ(DXCCDatabaseModule::GetPrefixFromCode(1000), QString());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("in module DXCCDatabaseModule.GetPrefixFromCode: ")));
}

TEST(EntityDatabaseFile, AnUnusableFileIsToldToTheOperatorWithItsRemedy) {
  TempHome home;
  QStringList messages;
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString&) {
    messages << text;
    return Common::MessageAnswer::OK;
  });
  const QString path = databases(home) + QStringLiteral("/DXCC.mdb");
  const auto write = [&](const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  writeEntityDatabase(path);
  QFile whole(path);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray good = whole.readAll();
  whole.close();
  QByteArray noise(good.size(), '\0');
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  // Files as another program leaves them, in SQLite's rollback journal: one
  // of its own, and the entity database with a page in its middle wiped.
  const QString other = databases(home) + QStringLiteral("/Other.db");
  ASSERT_TRUE(testing_support::WriteForeignDatabase(other));
  const QByteArray foreign = testing_support::FileBytes(other);
  write(good);
  ASSERT_TRUE(testing_support::ExecuteOnFile(path, "PRAGMA journal_mode = DELETE"));
  QByteArray damaged = testing_support::FileBytes(path);
  const qsizetype page = 4096, middle = damaged.size() / page / 2;
  ASSERT_GT(middle, 1);
  damaged.replace(middle * page, page, QByteArray(page, '\xff'));
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {{"cut short", good.left(good.size() / 2)}, {"random bytes", noise}, {"empty", QByteArray()},
               {"another program's", foreign}, {"damaged inside", damaged}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    write(c.bytes);
    DXCCDatabaseModule::OpenDXCCDatabase();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The entity database ") + path + QStringLiteral(" is unusable")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("run harnwick-refdata to rebuild it")));
    DXCCDatabaseModule::CloseDXCCDatabase();
    // A refused file is left as it was: no journal switched, no byte changed.
    EXPECT_TRUE(testing_support::FileBytes(path) == c.bytes);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
  }
  messages.clear();
  write(good);
  DXCCDatabaseModule::OpenDXCCDatabase();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(DXCCDatabaseModule::GetDXCCDatabaseOpen());
  DXCCDatabaseModule::CloseDXCCDatabase();
  CallGridDatabaseModule::CloseCallGridDatabase();
  Common::SetMessageHandler({});
}

TEST(EntityDatabaseFile, MissingFileEndsTheProgramWithItsMessage) {
  TempHome home;
  QStringList messages;
  struct Window : UnlinkedMainWindow {
    int terminations = 0;
    void endAtOnce() override { ++terminations; }
  } window;
  testing_support::GivenMainWindow given(window);
  const int& terminations = window.terminations;
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString&) {
    messages << text;
    return Common::MessageAnswer::OK;
  });
  const QString fallback = home.programFolder() + QStringLiteral("/Databases/DXCC.mdb");
  // A setting naming a missing file falls back to the default path.
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("DXCCDatabase"), QStringLiteral("DXCCDatabasePathname"),
                      home.path() + QStringLiteral("/elsewhere/DXCC.mdb"));
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCDatabasePathname(), fallback);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QStringLiteral("Terminating: ") + fallback +
                             QStringLiteral(" is missing! (restore by running harnwick-refdata)"));
  EXPECT_EQ(terminations, 1);

  // A setting naming an existing file is used as it is.
  const QString other = home.path() + QStringLiteral("/Other.mdb");
  writeEntityDatabase(other);
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("DXCCDatabase"), QStringLiteral("DXCCDatabasePathname"),
                      other);
  EXPECT_EQ(DXCCDatabaseModule::GetDXCCDatabasePathname(), other);
  EXPECT_EQ(terminations, 1);
  Common::SetMessageHandler({});
}

}  // namespace
