/*
 * Checks how a callsign override replaces the entity that the prefix lookup would give, using real
 * database files in a temporary home. The fixture writes the override table, saves its path as a
 * setting, fixes the UTC clock and then initializes the overrides. From there a test calls
 * SeekOverride, which selects a current row, and the getters read that row. Other tests drive the
 * module below it through closing, reopening, retrying and rereading after a change notice. The
 * open database, the hooks and the presence flag are shared module state, so each test has to
 * leave them closed or cleared.
 */
#include "common/SpotDequeueControl.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "reference/EntityOverrides.h"
#include "reference/OverrideModule.h"
#include "ReferenceFixtures.h"
#include "reference/ReferenceNeighbours.h"
#include "support/GivenMainWindow.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedSpotDequeue.h"

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

// Callsign, entity, 3 blanks, continent, 8 blanks, start, end, valid, POTA, SOTA.
QVariantList overrideRow(const char* call, QVariant entity, QVariant continent, const char* start, const char* end,
                         const char* pota = "", const char* sota = "") {
  QVariantList row{QString::fromLatin1(call), entity, QVariant(), QVariant(), QVariant(), continent};
  // Indexes 6 to 13 are the eight blanks, so the start date lands at 14, the end date at 15 and
  // the two tags at 17 and 18. The row carries no field names, so a change to the table's field
  // order has to be followed here.
  for (int i = 6; i < 14; ++i) row << QVariant();
  row << QString::fromLatin1(start) << QString::fromLatin1(end) << QStringLiteral("Y") << QString::fromLatin1(pota)
      << QString::fromLatin1(sota);
  return row;
}

// Builds the override file at the given path and returns that path, so a call can be used directly
// as a value. The database is a local object and does not outlive the function, which leaves the
// file free for the module to open.
QString writeOverrides(const QString& path, bool withActivityReferences = true) {
  Jet::Database db = ReferenceDatabases::Create(Kind::Override, path);
  if (!withActivityReferences) {
    // The older layout is derived from the current one by cutting its last two fields. This holds
    // only while the POTA and SOTA fields stay last in the table definition.
    Jet::TableDef older = ReferenceDatabases::Tables(Kind::Override).first();
    older.name = QStringLiteral("Overrides");
    older.fields.removeLast();
    older.fields.removeLast();
    db.DropTable(QStringLiteral("Overrides"));
    db.CreateTable(older);
    // The row is cut in the same way, from 19 values to 17, so that it still fits the shortened
    // table.
    QVariantList row = overrideRow("DL1ABC", "227", "EU", "", "");
    row.removeLast();
    row.removeLast();
    addRows(db, QStringLiteral("Overrides"), {row});
    return path;
  }
  // Each row serves one case: no date limits with both tags, a ten-day range, a duplicate callsign
  // whose first row ended in 2020, a country code the entity database does not know, and null
  // fields.
  addRows(db, QStringLiteral("Overrides"),
          {overrideRow("DL1ABC", "227", "EU", "", "", "K-0001", "W1/HA-001"),
           overrideRow("W1ABC", "110", "OC", "2024-03-01", "2024-03-10"),
           overrideRow("DUP1", "227", "EU", "", "2020-01-01"), overrideRow("DUP1", "230", "EU", "", ""),
           overrideRow("BADCODE", "1234", "EU", "", ""), overrideRow("NULLS", QVariant(), QVariant(), "", "")});
  return path;
}

// Opens the entity and override databases for each test, so a test starts with a present, open
// override table and a clock that reads 5 March 2024.
class EntityOverridesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openEntityDatabase(home);
    path = writeOverrides(databases(home) + QStringLiteral("/Overrides.mdb"));
    // The blanks around the path are deliberate: the overrides are only found if the setting is
    // trimmed when it is read. It must be saved before the initialization below, which reads it.
    Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                        QStringLiteral("OverrideDatabasePathname"), QStringLiteral("  ") + path + QStringLiteral(" "));
    // Noon on 5 March 2024 lies inside the W1ABC range of 1 to 10 March, so a search without a
    // spot time finds that row.
    UTC::SetClock([] { return UTC::ClockReading{2024, 3, 5, 12, 0, 0, 0}; });
    EntityOverrides::InitializeEntityOverides();
  }
  // Runs before the members are destroyed, so the files are closed while the temporary home still
  // exists. The hook and the spot dequeue may refer to local variables of a finished test body, so
  // both are cleared here.
  void TearDown() override {
    OverrideModule::CloseOverrideDatabase();
    OverrideModule::SetRetryWaitHook({});
    Common::SetSpotDequeue(nullptr);
    closeEntityDatabase();
  }
  TempHome home;
  QString path;
};

TEST_F(EntityOverridesTest, ValidFromTheFirstDayThroughTheLast) {
  ASSERT_TRUE(EntityOverrides::GetOverrideDatabasePresent());
  // The start date counts from midnight. The end date 2024-03-10 still matches at 23:59:58 but no
  // longer at 23:59:59. A time text that is no date is expected to match just as an empty one
  // does. DUP1 is expected to fail although its second row has no dates, so a duplicate does not
  // fall through to a later row.
  struct Case {
    const char* call;
    const char* time;
    bool found;
  } cases[] = {
      {"W1ABC", "2024-03-01 00:00:00", true}, {"W1ABC", "2024-02-29 23:59:59", false},
      {"W1ABC", "2024-03-10 23:59:58", true}, {"W1ABC", "2024-03-10 23:59:59", false},
      {"W1ABC", "", true},                    {"W1ABC", "no date", true},
      {"DL1ABC", "1990-01-01", true},         {"dl1abc", "", true},
      {"DUP1", "2024-01-01", false},          {"NOPE", "", false},
      {" ", "", false},                       {"", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntityOverrides::SeekOverride(QLatin1String(c.call), QLatin1String(c.time)), c.found)
        << c.call << " at " << c.time;
  // An empty spot time is judged against the current UTC time.
  UTC::SetClock([] { return UTC::ClockReading{2024, 3, 11, 0, 0, 0, 0}; });
  // The clock now stands at midnight on 11 March, just past the end of the range, so the same
  // search that matched in the table above must fail.
  EXPECT_FALSE(EntityOverrides::SeekOverride(QStringLiteral("W1ABC"), QString()));
}

TEST_F(EntityOverridesTest, FieldsOfTheCurrentOverride) {
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), QString()));
  // The row stores only the code 227; the prefix F is looked up from that code in the entity
  // database.
  EXPECT_EQ(EntityOverrides::GetOverridePrefix(), QStringLiteral("F"));
  EXPECT_EQ(EntityOverrides::GetOverrideCountryCode(), QStringLiteral("227"));
  EXPECT_EQ(EntityOverrides::GetOverrideContinent(), QStringLiteral("EU"));
  EXPECT_EQ(EntityOverrides::GetOverridePotaTag(), QStringLiteral("K-0001"));
  EXPECT_EQ(EntityOverrides::GetOverrideSotaTag(), QStringLiteral("W1/HA-001"));

  // A row with null fields is still a match. The code and prefix come back empty, while the
  // continent has a visible substitute.
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("NULLS"), QString()));
  EXPECT_EQ(EntityOverrides::GetOverridePrefix(), QString());
  EXPECT_EQ(EntityOverrides::GetOverrideCountryCode(), QString());
  EXPECT_EQ(EntityOverrides::GetOverrideContinent(), QStringLiteral("?"));

  // The log has to be empty at this point, so that the entry found below can only come from the
  // BADCODE row.
  EXPECT_TRUE(home.readLog().isEmpty());
  // An unknown code does not spoil the search itself: the row is found, the prefix is empty and
  // the failure is logged.
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("BADCODE"), QString()));
  EXPECT_EQ(EntityOverrides::GetOverridePrefix(), QString());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("in module DXCCDatabaseModule.GetPrefixFromCode: ")));
}

TEST_F(EntityOverridesTest, OverridesWinOverTheLookup) {
  // By its prefix DL1ABC would resolve to DL, so the F shows that the override row was used.
  const EntityOverrides::ResolvedEntity o = EntityOverrides::ResolveEntity(QStringLiteral("DL1ABC"), QString());
  EXPECT_TRUE(o.overridden);
  EXPECT_EQ(o.DXCCPrefix, QStringLiteral("F"));
  EXPECT_EQ(o.CountryCode, QStringLiteral("227"));
  // DL2ABC has no override row, so its prefix, zone and continent come from the lookup.
  const EntityOverrides::ResolvedEntity l = EntityOverrides::ResolveEntity(QStringLiteral("DL2ABC"), QString());
  EXPECT_FALSE(l.overridden);
  EXPECT_EQ(l.DXCCPrefix, QStringLiteral("DL"));
  EXPECT_EQ(l.CQZone, QStringLiteral("14"));
  EXPECT_EQ(l.Continent, QStringLiteral("EU"));
  // Out of its dates an override gives way to the prefix.
  const EntityOverrides::ResolvedEntity late =
      EntityOverrides::ResolveEntity(QStringLiteral("W1ABC"), QStringLiteral("2024-04-01 12:00:00"));
  EXPECT_FALSE(late.overridden);
  EXPECT_EQ(late.DXCCPrefix, QStringLiteral("K"));
  // The same callsign without a time is judged by the fixed clock, which is inside the range, so
  // entity 110 applies and gives KH6 instead of K.
  EXPECT_EQ(EntityOverrides::ResolveEntity(QStringLiteral("W1ABC"), QString()).DXCCPrefix, QStringLiteral("KH6"));
}

TEST_F(EntityOverridesTest, ClosedDatabaseIsReopenedByTheNextSearch) {
  OverrideModule::CloseOverrideDatabase();
  EXPECT_FALSE(OverrideModule::GetOverrideDatabaseOpen());
  // No explicit open is made here; the search itself must notice the closed database and open it.
  EXPECT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), QString()));
  EXPECT_TRUE(OverrideModule::GetOverrideDatabaseOpen());
  // A re-open that fails clears the presence for the rest of the run.
  OverrideModule::CloseOverrideDatabase();
  OverrideModule::SetRetryWaitHook([](int) {});
  Jet::Database::DeleteDatabaseFile(path);
  EXPECT_FALSE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), QString()));
  EXPECT_FALSE(EntityOverrides::GetOverrideDatabasePresent());
  // The file is back and an open is requested, yet the search must still fail: opening does not
  // restore the presence that the failed reopen cleared.
  writeOverrides(path);
  // A copy is passed because OpenOverrideDatabase takes a changeable string and writes to it when
  // it is empty.
  QString again = path;
  OverrideModule::OpenOverrideDatabase(again);
  EXPECT_FALSE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), QString()));
}

TEST_F(EntityOverridesTest, OpeningRetriesALockedFile) {
  OverrideModule::CloseOverrideDatabase();
  // While the holder has the file open, the module's attempts to open it fail. Closing the holder
  // is what ends the retries.
  Jet::Database holder = Jet::Database::Open(path, {true, false});
  int waits = 0;
  OverrideModule::SetRetryWaitHook([&](int ms) {
    EXPECT_EQ(ms, 200);
    // The lock is released during the second wait, so attempts one and two fail and the third
    // succeeds. That gives two waits and two retry lines in the log.
    if (++waits == 2) holder.Close();
  });
  // The retry and completion lines checked below are read from the debug log, so debugging is on
  // just for the open.
  Common::SetDebug(true);
  QString p = path;
  OverrideModule::OpenOverrideDatabase(p);
  Common::SetDebug(false);
  EXPECT_TRUE(OverrideModule::GetOverrideDatabaseOpen());
  EXPECT_EQ(waits, 2);
  const QString log = home.readLog();
  // The logged text names SpotDatabaseModule although the call is made on OverrideModule; the
  // search string has to match the text as it is written.
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.OpenOverrideDatabase, Retry = ")), 2);
  EXPECT_TRUE(log.contains(QStringLiteral("OverrideModule.OpenOverrideDatabase complete")));
}

TEST_F(EntityOverridesTest, AFileThatNeverOpensIsGivenUpAfterElevenAttempts) {
  OverrideModule::CloseOverrideDatabase();
  int waits = 0;
  OverrideModule::SetRetryWaitHook([&](int) { ++waits; });
  QString missing = home.path() + QStringLiteral("/none.mdb");
  Common::SetDebug(true);
  OverrideModule::OpenOverrideDatabase(missing);
  // An empty path stands for the remembered one and is given it back.
  QString empty;
  OverrideModule::OpenOverrideDatabase(empty);
  Common::SetDebug(false);
  EXPECT_EQ(empty, missing);
  EXPECT_FALSE(OverrideModule::GetOverrideDatabaseOpen());
  // Each open makes eleven attempts with a wait between them and none after the last, so ten waits
  // per call and two calls give 20.
  EXPECT_EQ(waits, 20);
  const QString log = home.readLog();
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.OpenOverrideDatabase, Retry = 11: ")), 2);
  EXPECT_EQ(log.count(QStringLiteral("Retry = 12")), 0);
  EXPECT_EQ(log.count(QStringLiteral("SpotDatabaseModule.OpenOverrideDatabase unable to open Override database")), 2);
}

TEST_F(EntityOverridesTest, ChangeNoticeReopensOrWaitsForTheDisplay) {
  // A display refresh runs: the reread waits for it on a half-second timer.
  struct Display : UnlinkedMainWindow {
    // Stands for a running display refresh until the test clears it.
    bool updating = true;
    bool spotDatabaseUpdateInProgress() const override { return updating; }
  } display;
  testing_support::GivenMainWindow given(display);
  // Records each pause and resume of the spot dequeue with its id, which shows both the order of
  // the calls and how often a reread took place.
  struct Dequeue : UnlinkedSpotDequeue {
    std::vector<std::pair<bool, int>> calls;
    void setSpotDequeueEnabled(bool on, std::int16_t id) override { calls.emplace_back(on, id); }
  } pause;
  Common::SetSpotDequeue(&pause);
  const std::vector<std::pair<bool, int>>& dequeue = pause.calls;
  QElapsedTimer waited;
  waited.start();
  OverrideModule::UpdateOverrides();
  // Runs the event loop for less than the half-second timer, so nothing may have happened yet.
  QTest::qWait(200);
  EXPECT_TRUE(dequeue.empty());
  display.updating = false;
  // Waits for both the pause and the resume, so the checks below do not run in the middle of a
  // reread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dequeue.size() == 2; }, 3000));
  EXPECT_GE(waited.elapsed(), 500);
  // 600 ms is longer than one timer period, so a timer that kept running would add further calls
  // and fail the comparison below.
  QTest::qWait(600);  // and no second try
  EXPECT_TRUE(OverrideModule::GetOverrideDatabaseOpen());
  // The dequeue is switched off first and on again afterwards, both times with the id 4.
  EXPECT_EQ(dequeue, (std::vector<std::pair<bool, int>>{{false, 4}, {true, 4}}));
  // A closed database is not opened by a change notice.
  OverrideModule::CloseOverrideDatabase();
  OverrideModule::UpdateOverrides();
  EXPECT_FALSE(OverrideModule::GetOverrideDatabaseOpen());
  EXPECT_EQ(dequeue.size(), 2u);
}

// Does not use the fixture, because it needs a start without any saved path. It therefore has to
// close the override database itself at the end.
TEST(EntityOverridesAbsent, NoSettingOrNoFileMeansNoOverrides) {
  TempHome home;
  EntityOverrides::InitializeEntityOverides();
  EXPECT_FALSE(EntityOverrides::GetOverrideDatabasePresent());
  EXPECT_FALSE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), QString()));
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                      QStringLiteral("OverrideDatabasePathname"), home.path() + QStringLiteral("/none.mdb"));
  EntityOverrides::InitializeEntityOverides();
  EXPECT_FALSE(EntityOverrides::GetOverrideDatabasePresent());

  // A table without the activity-reference fields opens; their tags are empty.
  const QString older = writeOverrides(home.path() + QStringLiteral("/Older.mdb"), false);
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"),
                      QStringLiteral("OverrideDatabasePathname"), older);
  // Initializing again rereads the setting, so the absence found by the two earlier calls does not
  // last.
  EntityOverrides::InitializeEntityOverides();
  ASSERT_TRUE(EntityOverrides::SeekOverride(QStringLiteral("DL1ABC"), QString()));
  // The missing fields are noticed as a flag, and the tag getters then return empty text while the
  // other fields are read as usual.
  EXPECT_FALSE(OverrideModule::GetOverridePOTASOTA());
  EXPECT_EQ(EntityOverrides::GetOverridePotaTag(), QString());
  EXPECT_EQ(EntityOverrides::GetOverrideSotaTag(), QString());
  EXPECT_EQ(EntityOverrides::GetOverrideContinent(), QStringLiteral("EU"));
  OverrideModule::CloseOverrideDatabase();
}

}  // namespace
