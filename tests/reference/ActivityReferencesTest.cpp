/*
 * Checks the lookups of RDA districts, POTA parks and SOTA summits against small databases written
 * into a temporary folder. The fixture creates each file, saves its path in the settings and only
 * then initializes the modules, which find their databases through those settings. The tests call
 * the lookups and also read the log, since ambiguous or unreadable rows are told there while the
 * caller merely gets an empty or partial answer. The last test works without the fixture, to see
 * the modules stay closed when there is no database.
 */
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/DateValue.h"
#include "reference/POTADatabaseModule.h"
#include "reference/RDADatabaseModule.h"
#include "reference/SOTADatabaseModule.h"
#include "ReferenceFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

// Without a time of day the result is midnight. That matters for the district ranges: 2015-12-31
// at 00:00 is still inside a range that ends on that date, noon of the same day is not.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateValue::FromParts({y, mo, d, h, mi, s}); }

// Has to run before the module's Initialize, which looks the path up.
void locate(const char* section, const char* key, const QString& path) {
  Common::SaveSetting(QStringLiteral("Orlisk"), QLatin1String(section), QLatin1String(key), path);
}

class ActivityReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString dir = databases(home);
    Jet::Database rda = ReferenceDatabases::Create(Kind::RDA, dir + QStringLiteral("/RDA.mdb"));
    // Each "<from,to,district>" is one period. UA2DIF has overlapping periods with different
    // districts, UA3SAM overlapping ones that agree, UA4ANY a bare district without dates, and
    // UA6BAD an end date that cannot be read.
    addRows(rda, QStringLiteral("RDACallsigns"),
            {{"UA1ABC", "<2010-01-01,2015-12-31,MO-01><2016-01-01,2030-12-31,AR-32>"},
             {"UA2DIF", "<2020-01-01,2030-12-31,KO-28><2022-01-01,2022-12-31,MO-01>"},
             {"UA3SAM", "<2020-01-01,2030-12-31,KO-28><2022-01-01,2022-12-31,KO-28>"},
             {"UA4ANY", "KO-28"},
             {"UA5NON", ""},
             {"UA6BAD", "<2020-01-01,never,KO-28>"}});
    addRows(rda, QStringLiteral("RDAOblasts"),
            {{"MO", "Moscow", "54", "UA", "EU", "16", "29", "-3", "MO", "Moscow"},
             {"KO", "Komi", "15", "UA9", "EU", "17", QVariant(), "-3", "", ""}});
    ReferenceDatabases::SetLastUpdate(rda, QStringLiteral("2024-01-02"));
    Jet::Database pota = ReferenceDatabases::Create(Kind::POTA, dir + QStringLiteral("/POTA.mdb"));
    // K-0002 has a longitude but neither latitude nor grid, for the test of a park without a
    // usable position.
    addRows(pota, QStringLiteral("Parks"),
            {{"K-0001", "Acadia National Park", true, 291, "US-ME", 44.31, -68.2034, "FN54vh", "Y"},
             {"K-0002", "No Position", false, 291, "US-AK", QVariant(), -150.0, QVariant(), "N"}});
    Jet::Database sota = ReferenceDatabases::Create(Kind::SOTA, dir + QStringLiteral("/SOTA.mdb"));
    addRows(sota, QStringLiteral("Summits"),
            {{"W1/HA-001", "291", "NH", "W1", "HA", "Mount Washington", 6288, 44.2706, -71.3036, 10, 3,
              at(2010, 7, 1), at(4000, 1, 1), 120, at(2024, 5, 4), "N1ABC"}});
    locate("RDADatabase", "RDADatabasePathname", dir + QStringLiteral("/RDA.mdb"));
    locate("POTADatabase", "POTADatabasePathname", dir + QStringLiteral("/POTA.mdb"));
    locate("SOTADatabase", "SOTADatabasePathname", dir + QStringLiteral("/SOTA.mdb"));
    RDADatabaseModule::Initialize();
    POTADatabaseModule::Initialize();
    SOTADatabaseModule::Initialize();
  }
  // Runs before home is destroyed, so the modules let go of the files before their folder goes.
  void TearDown() override {
    RDADatabaseModule::CloseRDADatabase();
    POTADatabaseModule::ClosePOTADatabase();
    SOTADatabaseModule::CloseSOTADatabase();
  }
  TempHome home;
};

TEST_F(ActivityReferencesTest, DistrictOfACallsignAtATime) {
  ASSERT_TRUE(RDADatabaseModule::GetRDADatabaseOpen());
  EXPECT_EQ(RDADatabaseModule::GetRDADatabaseVersion(), QStringLiteral("2024-01-02"));
  // UA1ABC at noon on 2015-12-31 falls between its periods: the first ended at midnight, the next
  // starts on 2016-01-01. UA2DIF gets no district in mid-2022, when two different ones are active,
  // but KO-28 a year later. For UA3SAM both active periods name KO-28, so there is no conflict.
  struct Case {
    const char* call;
    double time;
    const char* district;
  } cases[] = {
      {"UA1ABC", at(2016, 5, 1, 12), "AR-32"},   {"UA1ABC", at(2015, 12, 31, 12), ""},
      {"UA1ABC", at(2015, 12, 31), "MO-01"},     {"UA1ABC", at(2009, 1, 1), ""},
      {"UA2DIF", at(2022, 6, 1), ""},            {"UA2DIF", at(2023, 6, 1), "KO-28"},
      {"UA3SAM", at(2022, 6, 1), "KO-28"},       {"UA4ANY", at(1990, 1, 1), "KO-28"},
      {"UA5NON", at(2022, 6, 1), ""},            {"NOPE", at(2022, 6, 1), ""},
  };
  Common::SetDebug(true);
  for (const Case& c : cases)
    EXPECT_EQ(RDADatabaseModule::GetRDA(QLatin1String(c.call), c.time), QLatin1String(c.district))
        << c.call << " at " << DateValue::ToText(c.time).toStdString();
  Common::SetDebug(false);
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("RDADatabaseModule.GetRDA, Callsign = UA1ABC, CurrentDateTime = 2016-05-01 12:00:00")));
  EXPECT_TRUE(log.contains(QStringLiteral("   more than one active RDA: KO-28 and MO-01")));
  EXPECT_TRUE(log.contains(QStringLiteral("   callsign not present in RDA database")));
  // Not finding a district is no error. UA6BAD is kept out of the table and looked up afterwards,
  // because its bad date does write an error entry and would spoil this check.
  EXPECT_FALSE(log.contains(QStringLiteral("program error")));
  EXPECT_EQ(RDADatabaseModule::GetRDA(QStringLiteral("UA6BAD"), at(2022, 6, 1)), QString());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("in module RDADatabaseModule.GetRDA: ")));
}

TEST_F(ActivityReferencesTest, OblastRecords) {
  // The RDAOblasts table has no AR row, so this record does not come from the fixture's data.
  const OblastLocationInfo fixed = RDADatabaseModule::GetOblastLocationInfo(QStringLiteral("AR-32"));
  EXPECT_TRUE(fixed.Found);
  EXPECT_EQ(fixed.Name, QStringLiteral("Franz Josef Land"));
  EXPECT_EQ(fixed.IOTA, QStringLiteral("EU-019"));
  const OblastLocationInfo moscow = RDADatabaseModule::GetOblastLocationInfo(QStringLiteral("MO-01"));
  EXPECT_TRUE(moscow.Found);
  EXPECT_EQ(moscow.Name, QStringLiteral("Moscow"));
  EXPECT_EQ(moscow.CQ, QStringLiteral("16"));
  EXPECT_EQ(moscow.IOTA, QString());
  // MO has a row, yet a code cut short to MO-0 is refused; XX-01 is well formed but has no row.
  EXPECT_FALSE(RDADatabaseModule::GetOblastLocationInfo(QStringLiteral("MO-0")).Found);
  EXPECT_FALSE(RDADatabaseModule::GetOblastLocationInfo(QStringLiteral("XX-01")).Found);
  // A Null column is reported; the record comes back as far as it was read.
  const OblastLocationInfo komi = RDADatabaseModule::GetOblastLocationInfo(QStringLiteral("KO-28"));
  EXPECT_TRUE(komi.Found);
  EXPECT_EQ(komi.CQ, QStringLiteral("17"));
  EXPECT_EQ(komi.Time, QString());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("in module RDADatabaseModule.GetOblastLocationInfo: ")));
  RDADatabaseModule::CloseRDADatabase();
  // AR-32 needs no row in the table, but it is still not found once the database is closed.
  EXPECT_FALSE(RDADatabaseModule::GetOblastLocationInfo(QStringLiteral("AR-32")).Found);
}

TEST_F(ActivityReferencesTest, ParksAndSummits) {
  EXPECT_TRUE(POTADatabaseModule::GetOrliskSupportsPOTA());
  // The stored reference is K-0001, so the lookup ignores case.
  const ParkRecord acadia = POTADatabaseModule::GetPOTA(QStringLiteral("k-0001"));
  EXPECT_TRUE(acadia.Found);
  EXPECT_EQ(acadia.Name, QStringLiteral("Acadia National Park"));
  EXPECT_TRUE(acadia.Active);
  EXPECT_EQ(acadia.DXCCID, 291);
  EXPECT_FLOAT_EQ(acadia.Latitude, 44.31f);
  EXPECT_EQ(acadia.Grid, QStringLiteral("FN54vh"));
  EXPECT_TRUE(acadia.LocationValid);
  const ParkRecord unplaced = POTADatabaseModule::GetPOTA(QStringLiteral("K-0002"));
  EXPECT_TRUE(unplaced.Found);
  // A Null latitude reads as 0, which is also a real latitude, so LocationValid has to be
  // consulted before the position is used.
  EXPECT_EQ(unplaced.Latitude, 0.0f);
  EXPECT_FLOAT_EQ(unplaced.Longitude, -150.0f);
  EXPECT_FALSE(unplaced.Active);
  EXPECT_FALSE(unplaced.LocationValid);
  EXPECT_FALSE(POTADatabaseModule::GetPOTA(QStringLiteral("K-9999")).Found);

  EXPECT_TRUE(SOTADatabaseModule::GetOrliskSupportsSOTA());
  const SummitRecord washington = SOTADatabaseModule::GetSOTA(QStringLiteral("W1/HA-001"));
  EXPECT_TRUE(washington.Found);
  EXPECT_EQ(washington.Name, QStringLiteral("Mount Washington"));
  EXPECT_EQ(washington.AltitudeFeet, 6288);
  EXPECT_EQ(washington.Points, 10);
  EXPECT_EQ(washington.ActivationDate, at(2024, 5, 4));
  EXPECT_EQ(washington.ActivationCall, QStringLiteral("N1ABC"));
  const SummitRecord none = SOTADatabaseModule::GetSOTA(QStringLiteral("W1/HA-999"));
  EXPECT_FALSE(none.Found);
  // An unknown summit gets the same far date in its three date fields as the fixture's summit has
  // for an open end, not zero.
  for (double d : {none.ValidFrom, none.ValidTo, none.ActivationDate}) EXPECT_EQ(d, at(4000, 1, 1));
}

// Uses no fixture, since its SetUp would create the databases. POTA and RDA have no path at all
// and log the message ending in A; SOTA has a path to a file that does not exist and logs the one
// ending in B.
TEST(ActivityReferencesAbsent, EmptyOrMissingPathsLeaveThemClosed) {
  TempHome home;
  Common::SetDebug(true);
  POTADatabaseModule::Initialize();
  locate("SOTADatabase", "SOTADatabasePathname", home.path() + QStringLiteral("/none.mdb"));
  SOTADatabaseModule::Initialize();
  RDADatabaseModule::Initialize();
  Common::SetDebug(false);
  EXPECT_FALSE(POTADatabaseModule::GetOrliskSupportsPOTA());
  EXPECT_FALSE(SOTADatabaseModule::GetOrliskSupportsSOTA());
  EXPECT_FALSE(POTADatabaseModule::GetPOTA(QStringLiteral("K-0001")).Found);
  EXPECT_EQ(RDADatabaseModule::GetRDA(QStringLiteral("UA1ABC"), at(2020, 1, 1)), QString());
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("POTADatabaseModule.Initialize: POTA Database not present A")));
  EXPECT_TRUE(log.contains(QStringLiteral("SOTADatabaseModule.Initialize: SOTA Database not present B")));
  EXPECT_TRUE(log.contains(QStringLiteral("RDADatabaseModule.Initialize: RDA Database not present A")));
}

}  // namespace
