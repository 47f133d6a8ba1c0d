/*
 * Checks the membership lists: finding their files, opening them, and deciding whether a callsign
 * is a member within a limit of months since its last upload. The fixture creates one list with
 * upload dates and one without, then fixes the clock at June 2024. Opening a list sets flags and
 * sends a signal that enables or disables its filter controls, and the fixture records that
 * signal. The flags are module state shared between tests, so they are reset before each test and
 * the lists are closed after it.
 */
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "reference/MemberDatabases.h"
#include "reference/ReferenceNeighbours.h"
#include "ReferenceFixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace reference_fixtures;
using testing_support::TempHome;

// Prepares both list files but opens neither; each test opens what it needs, so it can also look
// at a list that is still closed.
class MemberDatabasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString dir = databases(home);
    Jet::Database lotw = ReferenceDatabases::Create(Kind::LotW, dir + QStringLiteral("/LotW.mdb"));
    // Besides two dated members there are three whose date is null, empty or unreadable, to see
    // how a month limit treats them.
    addRows(lotw, QStringLiteral("Callsigns"),
            {{"W1AW", "2024-05-01"}, {"DL1ABC", "2022-01-01"}, {"EMPTY1", QVariant()}, {"BLANK1", ""},
             {"BAD", "not a date"}});
    ReferenceDatabases::SetLastUpdate(lotw, QStringLiteral("2024-06-01"));
    // This list is created without upload dates, so its rows hold a callsign and nothing else.
    Jet::Database eqsl = ReferenceDatabases::Create(Kind::eQSL, dir + QStringLiteral("/eQSLAG.mdb"), false);
    addRows(eqsl, QStringLiteral("AGCallsigns"), {{"W1AW"}, {"F5XYZ"}});
    ReferenceDatabases::SetLastUpdate(eqsl, QStringLiteral("2019-10-20"));
    UTC::SetClock([] { return UTC::ClockReading{2024, 6, 15, 12, 0, 0, 0}; });
    // Connected before a test opens a list, because the state of the controls is only reported by
    // the signal. A later report for the same service and control replaces the earlier one.
    QObject::connect(&ReferenceData::Events(), &ReferenceEvents::memberControlsEnabled, &listener,
                     [this](MemberService s, MemberControl c, bool on) { controls[{int(s), int(c)}] = on; });
    SpotDatabaseModule::ResetMemberDatabaseFlags();
  }
  void TearDown() override {
    SpotDatabaseModule::CloseLotWDatabase();
    SpotDatabaseModule::CloseeQSLDatabase();
    listener.disconnect();
  }
  // Throws if no signal was received for this pair, so a missing report fails the test and is not
  // mistaken for a disabled control.
  bool control(MemberService s, MemberControl c) { return controls.at({int(s), int(c)}); }
  TempHome home;
  // Declared before the listener, so it is destroyed after it and outlives the connection that
  // writes into it.
  std::map<std::pair<int, int>, bool> controls;
  QObject listener;  // holds the connection to the reference data's signal
};

TEST_F(MemberDatabasesTest, MembershipWithUploadDates) {
  Common::SetDebug(true);
  SpotDatabaseModule::OpenLotWDatabase();
  Common::SetDebug(false);
  ASSERT_TRUE(SpotDatabaseModule::LotWOpen());
  EXPECT_TRUE(SpotDatabaseModule::LotWLastUpload());
  EXPECT_TRUE(control(MemberService::LotW, MemberControl::Filter));
  EXPECT_TRUE(control(MemberService::LotW, MemberControl::UploadConstraint));
  const QString log = home.readLog();
  // The two blanks before the equals sign are part of the logged text.
  EXPECT_TRUE(log.contains(QStringLiteral("SpotDatabaseModule.OpenLotWDatabase, LotWDatabasePathname  = ") +
                           home.programFolder() + QStringLiteral("/Databases/LotW.mdb")));
  EXPECT_TRUE(log.contains(QStringLiteral("SpotDatabaseModule.OpenLotWDatabase, LotWDatabaseLastUploadFlag = True")));
  // Months are counted by calendar, not by days: from May to June 2024 is 1 and from January 2022
  // to June 2024 is 29. A limit of 29 therefore still admits DL1ABC and 28 does not. Members
  // without a usable date fail under a limit but count as members when none is set.
  struct Case {
    const char* call;
    const char* constraint;
    bool member;
  } cases[] = {
      // W1AW uploaded last calendar month, DL1ABC 29 months back.
      {"W1AW", "", true},      {"W1AW", "1", true},     {"W1AW", "0", false},   {"w1aw", "0 ", false},
      {"DL1ABC", "  ", true},  {"DL1ABC", "28", false}, {"DL1ABC", "29", true}, {"DL1ABC", "abc", true},
      {"EMPTY1", "12", false}, {"EMPTY1", "", true},    {"BLANK1", "12", false}, {"BAD", "12", false},
      {"NOPE", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpotDatabaseModule::IsLotWMember(QLatin1String(c.call), QLatin1String(c.constraint)), c.member)
        << c.call << " within " << c.constraint;
}

// The constraint is a 16-bit count of months: a number beyond that range is held
// at its end and a text that is no number sets no limit; both are logged once
// per option value, naming the option.
TEST_F(MemberDatabasesTest, AnUnusableConstraintIsHeldInRangeAndReportedOnce) {
  SpotDatabaseModule::OpenLotWDatabase();
  ASSERT_TRUE(SpotDatabaseModule::LotWLastUpload());
  const QString line = QStringLiteral("SpotDatabaseModule.IsLotWMember: option LotWUploadConstraint = ");
  // Signed 16-bit values end at 32767, which is why 32768 is the first one refused. The substitute
  // of 16384 months is so large that it limits nothing here, even when the unusable number was
  // negative. DL1ABC is 29 months back, so its match under "12x" shows that the leading 12 is not
  // used.
  struct Case {
    const char* call;
    const char* constraint;
    bool member;
    const char* reported;  // what follows the quoted value, or nothing
  } cases[] = {
      {"DL1ABC", "", true, nullptr},                                     // blank: no limit
      {"DL1ABC", "29", true, nullptr},                                   // in range
      {"DL1ABC", "32767", true, nullptr},                                // the largest in range
      {"DL1ABC", "40000", true, " is out of range, using 16384"},        // too large: no limit
      {"DL1ABC", "32768", true, " is out of range, using 16384"},        // one too large
      {"W1AW", "-5", false, nullptr},                                    // negative, in range: no one qualifies
      {"W1AW", "-40000", true, " is out of range, using 16384"},         // too small: no limit either
      {"DL1ABC", "abc", true, " is not a number, using 16384"},          // no number
      {"DL1ABC", "12x", true, " is not a number, using 16384"},
  };
  for (const Case& c : cases) {
    // The log grows over the whole table, so each case compares with the count taken just before
    // it.
    const qsizetype before = home.readLog().count(line);
    // Three calls with the same value may add one line at most; a line for each call would break
    // the count below.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(SpotDatabaseModule::IsLotWMember(QLatin1String(c.call), QLatin1String(c.constraint)), c.member)
          << c.call << " within " << c.constraint;
    }
    const QString log = home.readLog();
    EXPECT_EQ(log.count(line), before + (c.reported ? 1 : 0)) << c.constraint;
    if (c.reported) {
      EXPECT_TRUE(log.contains(line + QLatin1Char('"') + QLatin1String(c.constraint) + QLatin1Char('"') +
                               QLatin1String(c.reported)))
          << log.toStdString();
    }
  }
  EXPECT_FALSE(home.readLog().contains(QStringLiteral("in module")));  // no trapped failure
}

TEST_F(MemberDatabasesTest, MembershipWithoutUploadDates) {
  SpotDatabaseModule::OpeneQSLDatabase();
  ASSERT_TRUE(SpotDatabaseModule::eQSLOpen());
  EXPECT_FALSE(SpotDatabaseModule::eQSLLastUpload());
  EXPECT_TRUE(control(MemberService::eQSL, MemberControl::Filter));
  // The filter itself is available, but without dates there is nothing for an upload limit to act
  // on.
  EXPECT_FALSE(control(MemberService::eQSL, MemberControl::UploadConstraint));
  // The limit of one month is ignored for a list without dates, so membership alone decides.
  EXPECT_TRUE(SpotDatabaseModule::IseQSLMember(QStringLiteral("F5XYZ"), QStringLiteral("1")));
  EXPECT_TRUE(SpotDatabaseModule::IseQSLMember(QStringLiteral("W1AW"), QString()));
  EXPECT_FALSE(SpotDatabaseModule::IseQSLMember(QStringLiteral("DL1ABC"), QString()));
  // A list that is not open has no members.
  EXPECT_FALSE(SpotDatabaseModule::IsLotWMember(QStringLiteral("W1AW"), QString()));
  SpotDatabaseModule::CloseeQSLDatabase();
  EXPECT_FALSE(SpotDatabaseModule::eQSLOpen());
  EXPECT_FALSE(SpotDatabaseModule::IseQSLMember(QStringLiteral("W1AW"), QString()));
}

TEST_F(MemberDatabasesTest, LocatingTheLists) {
  const QString lotwDefault = home.programFolder() + QStringLiteral("/Databases/LotW.mdb");
  // No path has been saved yet, so the default in the program folder is used.
  EXPECT_EQ(SpotDatabaseModule::GetLotWDatabasePathname(), lotwDefault);
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("LotWDatabase"), QStringLiteral("LotWDatabasePathname"),
                      home.path() + QStringLiteral("/missing.mdb"));
  // A saved path whose file does not exist gives way to the default.
  EXPECT_EQ(SpotDatabaseModule::GetLotWDatabasePathname(), lotwDefault);
  const QString eqsl = home.programFolder() + QStringLiteral("/Databases/eQSLAG.mdb");
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("LotWDatabase"), QStringLiteral("LotWDatabasePathname"),
                      eqsl);
  // A saved path is taken once its file exists. The contents are not examined at this stage, so
  // even the other service's list is accepted.
  EXPECT_EQ(SpotDatabaseModule::GetLotWDatabasePathname(), eqsl);

  // With neither file the list is absent and its filter box disabled; nothing is reported.
  Jet::Database::DeleteDatabaseFile(eqsl);
  SpotDatabaseModule::OpeneQSLDatabase();
  EXPECT_FALSE(SpotDatabaseModule::eQSLOpen());
  EXPECT_FALSE(control(MemberService::eQSL, MemberControl::Filter));
  // Closing a list that did not open must cause no error; the empty log checked next covers this
  // call too.
  SpotDatabaseModule::CloseeQSLDatabase();
  // The log must still be empty here, so that the error found at the end belongs to the file
  // without a table.
  EXPECT_TRUE(home.readLog().isEmpty());

  // A file without the member table is reported and left closed.
  Jet::Database::Create(home.path() + QStringLiteral("/Empty.mdb")).Close();
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("LotWDatabase"), QStringLiteral("LotWDatabasePathname"),
                      home.path() + QStringLiteral("/Empty.mdb"));
  // The file exists, so it passes the path check, and the failure only shows when the list is
  // opened.
  SpotDatabaseModule::OpenLotWDatabase();
  EXPECT_FALSE(SpotDatabaseModule::LotWOpen());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("in module SpotDatabaseModule.OpenLotWDatabase: ")));
}

}  // namespace
