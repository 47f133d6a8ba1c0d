/*
 * Records DX spots against small log databases written for the occasion and checks which award
 * fields, Needed letters and announcement values come out. A test sets goals and options, builds a
 * log with FixtureLog, opens it through useLog or awardTables, and records a spot with recordNew
 * or update. It then compares the stored row, flattened by Fields, and the recording context
 * returned by Ctx. Goals have to be set before the log is opened, because useLog loads them right
 * after opening, whereas options act on the next recording. Rows overwritten with store show which
 * values a later spot reads back and which it derives again.
 */
#include "RecordingFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"

#include "recording/SpotRecordingContext.h"
#include "reference/ModeModule.h"
#include "reference/ReferenceDatabases.h"
#include "reference/CallGridDatabaseModule.h"

using namespace recording_testing;
using testing_support::FixtureLog;

namespace {

// Returns a reference to the module's own context and not a snapshot, so a test has to check it
// before recording another spot, which replaces the flags and needed values.
SpotDatabaseModule::SpotRecordingContext& Ctx() { return SpotDatabaseModule::Context(); }

// The band is set apart from the frequency, so a case can give a band such as "?" that the
// frequency would not suggest. Notes come before the time here, while Spot takes the time first;
// keep the two orders in mind when adding arguments.
SpotQueueEntry On(const QString& call, const QString& freq, const QString& band, const QString& mode = "CW",
                  const QString& notes = {}, const QString& time = "1200Z") {
  SpotQueueEntry s = Spot(call, freq, time, notes, mode);
  s.Band = band;
  return s;
}

// The named fields of an entry joined by "|"; "~" for a field never written.
std::string Fields(const QVariantMap& e, const char* names) {
  QStringList out;
  for (const QString& n : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // A name missing from the map yields an invalid QVariant and so prints "~", which means a
    // misspelled name looks the same as a field that was not written. A stored empty string prints
    // nothing: "WWFF IOTA" with an empty IOTA gives "DLFF-0001|".
    const QVariant v = e.value(n);
    out << (v.isNull() ? QStringLiteral("~") : v.toString());
  }
  return out.join(QLatin1Char('|')).toStdString();
}

// A log in which DL, JA, K and KH6 are confirmed on the bands and modes used, so DXCC needs none of them.
FixtureLog Base() {
  FixtureLog log;
  // The header names nine columns and each row has nine values, the prefix followed by eight "F".
  // This keeps the letter D out of Needed, so a test can compare that field with the letter of the
  // award it is about.
  log.Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 M10 M6 M2 CW PHONE RTTY PSK"),
           {"DL F F F F F F F F", "JA F F F F F F F F", "K F F F F F F F F", "KH6 F F F F F F F F"});
  return log;
}

}  // namespace

// Logs are written afresh for each case; a US station resolves through the
// US callsign database so it has a state.
class AwardFieldsTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    // The third argument lists the awards a mode counts for, and several expectations rest on it.
    // PSK31 carries DXCC_RTTY, so DXCC can judge it in the RTTY column. FT8 lists no WPX entry, so
    // the WPX test expects empty fields for it.
    ModeModule::InitializeMode(QStringLiteral("PSK31"), false, QStringLiteral("DXCC_RTTY, WAZ_Digital, PSK, WPX_DIGITAL"));
    ModeModule::InitializeMode(QStringLiteral("FT8"), false, QStringLiteral("WAZ_Digital"));
    const QString dbs = home_->programFolder() + QStringLiteral("/Databases");
    {
      Jet::Database db = ReferenceDatabases::Create(ReferenceDatabases::Kind::CallGrid, dbs + QStringLiteral("/USAP.mdb"));
      // W1AW and KH6AA are the stations that get a state from this database. K1ZZZ is left out on
      // purpose of the WAS case "no state", so adding it here would change that case.
      db.Execute(QStringLiteral("INSERT INTO CallGrid VALUES ('W1AW', 'FN31pr', 'CT')"));
      db.Execute(QStringLiteral("INSERT INTO CallGrid VALUES ('KH6AA', 'BL11', 'HI')"));
      db.Execute(QStringLiteral("INSERT INTO Info VALUES ('CT', '291', 'Connecticut', 'NA', '5', '8', '', -5, '', '')"));
      db.Execute(QStringLiteral("INSERT INTO Info VALUES ('HI', '110', 'Hawaii', 'OC', '31', '61', '', -10, '', '')"));
      db.Close();
    }
    // The DXCC module is closed and opened again at this point, so that its initialization runs
    // with USAP.mdb already in the Databases folder.
    DXCCDatabaseModule::CloseDXCCDatabase();
    DXCCDatabaseModule::OpenDXCCDatabase();
    DXCCDatabaseModule::Initialize();
  }
  void TearDown() override {
    // The log module keeps which award tables the last log had past its
    // end; a log without them leaves none active for the next test.
    useLog(FixtureLog());
    // The empty log above is written below home_, so that step has to come before the base class
    // is torn down; the callsign database opened for this test is closed in between.
    CallGridDatabaseModule::CloseCallGridDatabase();
    RecordingTest::TearDown();
  }

  // Writes the log under a new number, opens it and then loads the award goals. A goal changed
  // afterwards needs another useLog call to be loaded, which is why some tests write the same log
  // twice. The returned path lets a test alter a table while the log is open.
  QString useLog(const FixtureLog& log) {
    const QString path = log.Write(home_->path() + QStringLiteral("/Log%1.mdb").arg(++logs_));
    LogDatabaseModule::OpenLog(path);
    EXPECT_TRUE(LogDatabaseModule::LogOpen());
    LogDatabaseModule::LoadAwardGoals();
    return path;
  }
  // The spot as the only entry.
  QVariantMap recordNew(const SpotQueueEntry& s) {
    // Emptying the table first guarantees that no earlier entry matches, so the spot is appended
    // and its fields are derived from the log and not from a stored row. It also leaves exactly
    // one row for only() to return.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    EXPECT_EQ(record(s), RecordOutcome::Appended) << s.Callsign.toStdString();
    return only();
  }
  // Expects the entry left by an earlier recordNew to match this spot. Callers give each update a
  // later time than the spot before it, and often other notes.
  QVariantMap update(const SpotQueueEntry& s) {
    EXPECT_EQ(record(s), RecordOutcome::Updated) << s.Callsign.toStdString();
    return only();
  }
  // There is no WHERE clause, so the assignments hit the whole table; that is harmless while the
  // table holds the single entry of recordNew. Planting values the log would not produce tells
  // stored values apart from derived ones in the next update.
  static void store(const QString& assignments) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET ") + assignments);
  }

  // Opens and closes a log with every award table, or with none: the log
  // module then reports them active, or not, with no log open.
  void awardTables(bool all) {
    FixtureLog log;
    if (all) log.AllAwardTables();
    LogDatabaseModule::OpenLog(log.Write(home_->path() + QStringLiteral("/Log%1.mdb").arg(++logs_)));
    // An empty path closes the log just opened. The module keeps what it learned about the award
    // tables, and that remembered state is what the tests without an open log work with. Goals are
    // not loaded here.
    LogDatabaseModule::OpenLog(QString());
    // A failed ASSERT returns from this helper alone, and the calling test carries on. WPX stands
    // in for the whole set of award tables in the check below.
    ASSERT_FALSE(LogDatabaseModule::LogOpen());
    ASSERT_EQ(LogDatabaseModule::GetWPXActive(), all);
  }

  // Shared by useLog and awardTables and incremented before use, so the first file is Log1.mdb and
  // a new log does not overwrite the one that is still open.
  int logs_ = 0;
};

// ---------------------------------------------------------------------------
// DXCC and the leaderboard.

TEST_F(AwardFieldsTest, DXCCFieldsOfANewEntryFollowTheLogAndThisStationsQSOs) {
  // In Progress, JA is worked on 20 m and CW, DL is confirmed on both, and UA is worked on 20 m
  // but confirmed in CW. VK has no row, which reads as unworked "U". The QSOs table then says
  // which individual stations were contacted, as opposed to which entities.
  useLog(FixtureLog()
             .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {"JA W W", "DL F F", "UA W F"})
             .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                   {"JA1AAA 20M CW 2020-01-01 JA", "UA1AAA 20M SSB 2020-01-01 UA"}));
  struct Case {
    const char* call;
    // An empty position means the question was not asked. For UA1AAA the CW column is already "F",
    // so ModeWorked stays empty, while the 20 m column is "W" and the SSB contact on 20 m answers
    // BandWorked with "Y".
    const char* band;
    // CountryProgress BandWorked ModeWorked CountryWorked BandModeWorked BandModeProgress BandSought ModeSought
    const char* fields;
    const char* needed;
    // The two flags are kept apart: unworked means the entity itself is new, as for VK2AB.
    // Unconfirmed means it is worked but not confirmed and this station has not been worked, as
    // for JA1BBB. JA1AAA was worked on 20 m in CW, so another contact is not asked for and both
    // are false.
    bool unworked, unconfirmed;
  } cases[] = {
      {"VK2AB", "20M", "U|N|N|N|N||Y|Y", "D", true, false},   // entity unworked
      {"JA1AAA", "20M", "W|Y|Y|Y|||Y|Y", "", false, false},   // worked, and this station on band and mode
      {"JA1BBB", "20M", "W|N|N|N|N||Y|Y", "D", false, true},  // worked, never this station
      {"DL1AAA", "20M", "F||||||Y|Y", "", false, false},      // band and mode confirmed
      {"UA1AAA", "20M", "W|Y|||||Y|Y", "", false, false},     // station worked on the band, mode confirmed
      {"JA1AAA", "?", "W|N|Y|N|N||N|Y", "", false, false},    // no band: the band test fails
  };
  for (const Case& c : cases) {
    const QVariantMap e = recordNew(On(c.call, "14010", c.band));
    EXPECT_EQ(Fields(e, "CountryProgress BandWorked ModeWorked CountryWorked BandModeWorked BandModeProgress BandSought "
                        "ModeSought"),
              c.fields)
        << c.call << " " << c.band;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QLatin1String(c.needed)) << c.call;
    EXPECT_EQ(Ctx().unworked, c.unworked) << c.call;
    EXPECT_EQ(Ctx().unconfirmed, c.unconfirmed) << c.call;
    // The prefix to announce is set exactly when D was given, so the expected letter also decides
    // whether the prefix is compared with the entry's own or with an empty string.
    EXPECT_EQ(Ctx().neededDXCCPrefix, QString(c.needed).isEmpty() ? QString() : e.value("DXCCPrefix").toString());
  }
}

// Repeated spots take the log's answers from memory, until the log changes.
TEST_F(AwardFieldsTest, TheLogsAnswersAreKeptUntilTheLogChanges) {
  // JA is worked but unconfirmed and the log has no QSOs yet, so the first spot gets "N" for band
  // and mode and is needed.
  const QString path = useLog(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {"JA W W"}));
  QVariantMap e = recordNew(On("JA1BBB", "14010", "20M"));
  EXPECT_EQ(Fields(e, "BandWorked ModeWorked Needed"), "N|N|D");
  // Rewrites the QSOs table in the file of the log that is already open. The answers "N" given for
  // the first spot are remembered by then, so the requery has to drop them before the second spot
  // can see this contact.
  FixtureLog::Replace(path, QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                      {"JA1BBB 20M CW 2025-06-15 JA"});
  LogDatabaseModule::RequeryLog();  // as when the logging application reports the QSO
  e = recordNew(On("JA1BBB", "14010", "20M"));
  EXPECT_EQ(Fields(e, "BandWorked ModeWorked CountryWorked Needed"), "Y|Y|Y|");
}

TEST_F(AwardFieldsTest, DXCCModeAdjustmentAndBandModeTest) {
  // With the goal on, BPSK31 is adjusted to PSK31 and read from the PSK column, which is "W" for
  // JA. The PSK31 contact in QSOs then answers ModeWorked with "Y".
  goal("AwardPSK31", "1");
  useLog(FixtureLog()
             .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 RTTY PSK"), {"JA W F W"})
             .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                   {"JA1AAA 20M PSK31 2020-01-01 JA"}));
  // The digital family's own award is pursued: judged as PSK31.
  QVariantMap e = recordNew(On("JA1AAA", "14070", "20M", "BPSK31"));
  EXPECT_EQ(Ctx().adjustedSpotMode, QStringLiteral("PSK31"));
  EXPECT_EQ(Fields(e, "ModeProgress ModeWorked ModeSought"), "W|Y|Y");
  // Not pursued: a mode that counts as RTTY is judged as RTTY.
  goal("AwardPSK31", "0");
  // The log is the same as before and is written again so that useLog loads the changed goal. The
  // RTTY column is "F", so progress becomes "F" and ModeWorked is left empty, although the
  // adjusted mode is still PSK31.
  useLog(FixtureLog()
             .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 RTTY PSK"), {"JA W F W"})
             .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                   {"JA1AAA 20M PSK31 2020-01-01 JA"}));
  e = recordNew(On("JA1AAA", "14070", "20M", "BPSK31"));
  EXPECT_EQ(Ctx().adjustedSpotMode, QStringLiteral("PSK31"));
  EXPECT_EQ(Fields(e, "ModeProgress ModeWorked ModeSought"), "F||Y");
  // The band-mode pair is asked only while the option is on.
  option(OptionKeys::MaintainEntityBandModeFields, "1");
  e = recordNew(On("JA1AAA", "14010", "20M", "CW"));
  // The one contact was made on 20 m in PSK31. A CW spot therefore matches on the band but not on
  // the mode or the pair, giving "Y|N|N". The PSK31 spot below matches the pair too, while its
  // mode question is skipped because RTTY is confirmed.
  EXPECT_EQ(Fields(e, "BandWorked ModeWorked BandModeWorked"), "Y|N|N");
  e = recordNew(On("JA1AAA", "14070", "20M", "PSK31"));
  EXPECT_EQ(Fields(e, "BandWorked ModeWorked BandModeWorked"), "Y||Y");
  option(OptionKeys::MaintainEntityBandModeFields, "0");
  e = recordNew(On("JA1AAA", "14070", "20M", "PSK31"));
  // Both fields are written but empty once the option is off, hence "|" and not "~|~".
  EXPECT_EQ(Fields(e, "BandModeWorked BandModeProgress"), "|");
}

TEST_F(AwardFieldsTest, LeaderboardLettersCountOnlyQSOsSinceTheStartDate) {
  // Marks both stations as leaderboard members, which is what makes the letters J, K and L
  // possible for them. VK2AB has no DXCC row or contact, while JA1AAA has one contact dated
  // 2020-01-01.
  special("VK2AB", "LEADERBOARD");
  special("JA1AAA", "LEADERBOARD");
  useLog(FixtureLog()
             .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {"JA W W"})
             .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                   {"JA1AAA 20M CW 2020-01-01 JA"}));
  // An unworked entity gets all three, whatever the options say.
  option(OptionKeys::LeaderboardNeed[2], "0");
  QVariantMap e = recordNew(On("VK2AB", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QStringLiteral("DJKL"));
  EXPECT_TRUE(Ctx().leaderboardNeeded);
  // Worked before the start date: band (option 0) and band-mode (option 2) letters.
  option(OptionKeys::LeaderboardNeed[0], "1");
  option(OptionKeys::LeaderboardNeed[2], "1");
  option(OptionKeys::LeaderboardStartDate, "2021-01-01");
  e = recordNew(On("JA1AAA", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QStringLiteral("JL"));
  // The start date affects the leaderboard letters alone: for DXCC the old contact still counts,
  // so these fields remain "Y" and no D is added.
  EXPECT_EQ(Fields(e, "CountryWorked BandModeWorked"), "Y|Y");
  option(OptionKeys::LeaderboardStartDate, "2019-01-01");
  e = recordNew(On("JA1AAA", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QString());
  EXPECT_FALSE(Ctx().leaderboardNeeded);
}

TEST_F(AwardFieldsTest, AFoundEntryKeepsItsLettersAndRederivesTheDXCCFlags) {
  useLog(FixtureLog().Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {"JA W W"}));
  recordNew(On("JA1BBB", "14010", "20M"));
  // "Z" is not a letter this log would give, so finding it again after the update shows that
  // Needed was left as stored. The flags, in contrast, come from the stored BandWorked and
  // ModeWorked: "N" in both makes the entry unconfirmed, "Y" in both clears it.
  store("Needed = 'Z', BandWorked = 'N', ModeWorked = 'N'");
  QVariantMap e = update(On("JA1BBB", "14010", "20M", "CW", "up", "1201Z"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QStringLiteral("Z"));
  EXPECT_TRUE(Ctx().unconfirmed);
  EXPECT_EQ(Ctx().neededDXCCPrefix, QStringLiteral("JA"));
  store("BandWorked = 'Y', ModeWorked = 'Y'");
  update(On("JA1BBB", "14010", "20M", "CW", "up2", "1202Z"));
  EXPECT_FALSE(Ctx().unconfirmed);
  EXPECT_EQ(Ctx().neededDXCCPrefix, QString());
  // The state of a US entry comes from its stored fields.
  struct State {
    const char* prefix;
    const char* primary;
    // The District of Columbia counts as MD, even in lower case. KL7 and KH6 supply AK and HI from
    // the prefix when the primary field is empty, and a primary field on a non-US prefix such as
    // JA is ignored.
    const char* state;
  } states[] = {{"K", "dc", "MD"}, {"K", "CT", "CT"}, {"KL7", "", "AK"}, {"KH6", "", "HI"}, {"JA", "CT", ""}};
  int minute = 3;
  for (const State& s : states) {
    // Primary is a reserved word in Jet SQL and needs the brackets. The same entry is rewritten on
    // each pass, so the cases do not depend on one another.
    store(QStringLiteral("DXCCPrefix = '%1', [Primary] = '%2'").arg(QLatin1String(s.prefix), QLatin1String(s.primary)));
    // The number is padded to two digits, so the times run from 1203Z to 1207Z and follow the two
    // updates above.
    update(On("JA1BBB", "14010", "20M", "CW", QLatin1String(s.prefix) + s.primary, QStringLiteral("12%1Z").arg(minute++, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(Ctx().usState, QLatin1String(s.state)) << s.prefix << " " << s.primary;
  }
}

// ---------------------------------------------------------------------------
// WAZ (DL is in zone 14).

TEST_F(AwardFieldsTest, WAZFieldsOfANewEntry) {
  // With the lookup on, DL stations get zone 14. Further down it is switched off to show what
  // happens without a zone.
  option(OptionKeys::LookupGrid, "1");
  const char* const kWAZ = "CQZProg CQZBandProg CQZModeProg CQZWB4 CQZBandWB4 CQZModeWB4 CQZBandModeWB4 CQZEn CQZBandEn "
                           "CQZModeEn CQZBandModeEn";
  struct Case {
    const char* what;
    const char* zoneRow;  // ZONE MIXED M20 CW; null: no WAZ table
    const char* mixedGoal;
    const char* bandGoal;
    const char* call;
    // A trace of "worked, not this station": mixed, 20 m and CW are all "W", so the three WB4
    // questions are asked. DL1BBB has no contact, so they give "N". The 20 m goal is on, so Z is
    // added and the zone is unconfirmed.
    const char* fields;
    // Also decides the announced zone: a non-empty value means zone 14 must be in the context, an
    // empty one means none.
    const char* needed;
    bool unworked, unconfirmed;
  } cases[] = {
      {"no table", nullptr, "1", "0", "DL1BBB", "||||||~|~|||", "", false, false},
      {"zone unworked", "14 \"\" \"\" \"\"", "1", "0", "DL1BBB", "U|U|U|||||Y|N|N|N", "Z", true, false},
      {"worked, not this station", "14 W W W", "0", "1", "DL1BBB", "W|W|W|N|N|N|~|N|Y|N|N", "Z", false, true},
      {"this station worked in the zone", "14 W W W", "1", "0", "DL1AAA", "W|W|W|Y|Y|Y|~|Y|N|N|N", "", false, false},
      {"band confirmed", "14 W C W", "0", "1", "DL1AAA", "W|F|W|||Y|~|N|Y|N|N", "", false, false},
  };
  for (const Case& c : cases) {
    goal("WAZMixedAward", c.mixedGoal);
    goal("WAZBandAward20M", c.bandGoal);
    FixtureLog log = Base();
    // DL1AAA is the station with a contact in zone 14, and DL1BBB is the one without. Both have
    // the same zone row, so a difference in need between them comes from this table.
    log.Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ"), {"DL1AAA 20M CW 2020-01-01 DL 14"});
    if (c.zoneRow) log.Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED M20 CW"), {QLatin1String(c.zoneRow)});
    useLog(log);
    const QVariantMap e = recordNew(On(c.call, "14010", "20M"));
    EXPECT_EQ(e.value(QStringLiteral("CQ")).toString(), QStringLiteral("14"));
    EXPECT_EQ(Fields(e, kWAZ), c.fields) << c.what;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QLatin1String(c.needed)) << c.what;
    EXPECT_EQ(Ctx().unworked, c.unworked) << c.what;
    EXPECT_EQ(Ctx().unconfirmed, c.unconfirmed) << c.what;
    EXPECT_EQ(Ctx().neededCQZone, *c.needed ? QStringLiteral("14") : QString()) << c.what;
  }
  // Without a zone the statuses are undetermined and the goals still shown;
  // 2 m has no WAZ band award, FM no mode award.
  goal("WAZBandAward20M", "1");
  goal("WAZModeAwardCW", "1");
  useLog(Base().Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE"), {"14"}));
  option(OptionKeys::LookupGrid, "0");
  QVariantMap e = recordNew(On("DL1BBB", "144100", "2M"));
  // The mixed field is "N" because the last case of the loop left that goal off. The mode goal
  // shows "Y" for CW, but the 20 m goal does not help a 2 m spot.
  EXPECT_EQ(Fields(e, kWAZ), "?|?|?|||||N|N|Y|N");
  option(OptionKeys::LookupGrid, "1");
  e = recordNew(On("DL1BBB", "29600", "10M", "FM"));
  EXPECT_EQ(Fields(e, "CQZModeEn CQZBandModeEn"), "N|N");
}

TEST_F(AwardFieldsTest, WAZNeedOfAFoundEntryComesFromItsStoredFields) {
  option(OptionKeys::LookupGrid, "1");
  useLog(Base().Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED"), {"14 W"}));
  recordNew(On("DL1BBB", "14010", "20M"));
  // The zone test found the station, but the band and mode tests did not.
  store("CQZProg = 'W', CQZEn = 'Y', CQZBandWB4 = 'N', CQZModeWB4 = 'N', CQZWB4 = 'Y', Needed = ''");
  QVariantMap e = update(On("DL1BBB", "14010", "20M", "CW", "up", "1201Z"));
  EXPECT_TRUE(Ctx().unconfirmed);
  EXPECT_EQ(Ctx().neededCQZone, QStringLiteral("14"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QString());
  // Now the band award is the one pursued and its status is "U", so the entry counts as unworked.
  // Switching that field off as well leaves no pursued award, and the zone is no longer announced.
  store("CQZEn = 'N', CQZBandEn = 'Y', CQZBandProg = 'U'");
  update(On("DL1BBB", "14010", "20M", "CW", "up2", "1202Z"));
  EXPECT_TRUE(Ctx().unworked);
  store("CQZBandEn = 'N'");
  update(On("DL1BBB", "14010", "20M", "CW", "up3", "1203Z"));
  EXPECT_EQ(Ctx().neededCQZone, QString());
}

// ---------------------------------------------------------------------------
// CQ Marathon (DL is entity 230).

TEST_F(AwardFieldsTest, MarathonFieldsAndLettersOfANewEntry) {
  option(OptionKeys::LookupGrid, "1");
  const char* const kMarathon =
      "MarCntryProg MarCntryBandProg MarCntryModeProg MarZoneProg MarZoneBandProg MarZoneModeProg MarMixedEn MarBandEn "
      "MarModeEn";
  struct Case {
    const char* what;
    // Entities are keyed by their code, such as "230", and zones by "Z" and the number, such as
    // "Z14", in one table. With no row the mixed status is "U" but the band and mode statuses are
    // "?".
    QStringList rows;  // CODE MIXED M20 CW
    bool table;
    const char* modeGoal;
    const char* call;
    const char* fields;
    // M stands for the country and N for the zone. In the third case the CW goal is on and "230"
    // has an empty CW column, so M is given; "Z14" is worked in CW, so N is not.
    const char* needed;
    const char* announcedCountry;
    const char* announcedZone;
  } cases[] = {
      {"no table", {}, false, "0", "DL1AAA", "||||||Y|Y|Y", "", "", ""},
      {"neither held", {}, true, "0", "DL1AAA", "U|?|?|U|?|?|Y|N|N", "MN", "DL", "14"},
      {"worked overall, not in CW", {"230 W W \"\"", "Z14 W W W"}, true, "1", "DL1AAA", "W|W|U|W|W|W|Y|N|Y", "M", "DL", ""},
      {"unknown entity", {}, true, "0", "Q1ABC", "?|?|?|?|?|?|Y|N|N", "", "", ""},
  };
  for (const Case& c : cases) {
    goal("MarathonModeAwardCW", c.modeGoal);
    FixtureLog log = Base();
    // An existing table without rows makes DL and zone 14 needed, whereas a missing table leaves
    // the statuses empty and needs nothing. The two cases have to stay distinct.
    if (c.table) log.Table(QStringLiteral("MarathonProgress"));
    if (!c.rows.isEmpty()) log.Rows(QStringLiteral("MarathonProgress"), QStringLiteral("CODE MIXED M20 CW"), c.rows);
    useLog(log);
    const QVariantMap e = recordNew(On(c.call, "14010", "20M"));
    EXPECT_EQ(Fields(e, kMarathon), c.fields) << c.what;
    // D is stripped because DXCC need is not the subject here, which leaves M and N to be
    // compared.
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString().remove(QLatin1Char('D')), QLatin1String(c.needed)) << c.what;
    EXPECT_EQ(Ctx().neededMarathonCountry, QLatin1String(c.announcedCountry)) << c.what;
    EXPECT_EQ(Ctx().neededMarathonZone, QLatin1String(c.announcedZone)) << c.what;
  }
  // Suppressed announcements keep the letters but announce nothing.
  option(OptionKeys::SuppressMarathonAudio, "1");
  goal("MarathonModeAwardCW", "0");
  useLog(Base().Table(QStringLiteral("MarathonProgress")));
  const QVariantMap e = recordNew(On("DL1AAA", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString().remove(QLatin1Char('D')), QStringLiteral("MN"));
  EXPECT_EQ(Ctx().neededMarathonCountry, QString());
  EXPECT_EQ(Ctx().neededMarathonZone, QString());
  // The prefix is worked out even when the announcement is suppressed; just the needed values stay
  // empty.
  EXPECT_EQ(Ctx().marathonPrefix, QStringLiteral("DL"));
}

TEST_F(AwardFieldsTest, TheMarathonPrefixIsTheRegionOrTheEntitysPrefix) {
  // A region wins over the entity code and has its slash replaced by a hyphen. Without a region
  // the code is looked up, 230 giving DL. With neither, the result is empty and no program error
  // may be logged.
  EXPECT_EQ(SpotDatabaseModule::GetMarathonPrefix(QStringLiteral("279"), QStringLiteral("GM/S")), QStringLiteral("GM-S"));
  EXPECT_EQ(SpotDatabaseModule::GetMarathonPrefix(QStringLiteral("230"), QString()), QStringLiteral("DL"));
  EXPECT_EQ(SpotDatabaseModule::GetMarathonPrefix(QString(), QString()), QString());
  EXPECT_FALSE(log().contains(QStringLiteral("program error")));
}

TEST_F(AwardFieldsTest, AFoundEntryIsAnnouncedAgainForTheMarathonWithoutNewFields) {
  option(OptionKeys::LookupGrid, "1");
  useLog(Base().Table(QStringLiteral("MarathonProgress")));
  recordNew(On("DL1AAA", "14010", "20M"));
  // The stored row claims that the country is worked and lacks M and N. The update still announces
  // country and zone, so the Marathon need is judged against the log again, but neither the status
  // nor the letters are written back.
  store("Needed = 'D', MarCntryProg = 'W'");
  QVariantMap e = update(On("DL1AAA", "14010", "20M", "CW", "up", "1201Z"));
  EXPECT_EQ(Ctx().neededMarathonCountry, QStringLiteral("DL"));
  EXPECT_EQ(Ctx().neededMarathonZone, QStringLiteral("14"));
  EXPECT_TRUE(Ctx().unworked);
  EXPECT_EQ(Fields(e, "MarCntryProg Needed"), "W|D");
  option(OptionKeys::SuppressMarathonAudio, "1");
  update(On("DL1AAA", "14010", "20M", "CW", "up2", "1202Z"));
  EXPECT_EQ(Ctx().neededMarathonCountry, QString());
  EXPECT_EQ(Ctx().marathonZone, QStringLiteral("14"));
}

// ---------------------------------------------------------------------------
// IOTA (the group from the notes; DL is in EU).

TEST_F(AwardFieldsTest, IOTAFieldsOfANewEntry) {
  const char* const kIOTA = "IOTA IotaProg IotaWB4 IotaMixedEn IotaCatProg IotaCatWB4 IotaCatEn";
  struct Case {
    const char* what;
    // A group without a row reads as "?" and is not needed, unlike the other awards, where a
    // missing row counts as unworked. A group has to have a row with empty columns to be "U" and
    // earn the letter I.
    const char* groupRow;  // GROUP MIXED HF VHF; null: no IOTA table; "" no row
    const char* call;
    const char* freq;
    const char* band;
    const char* notes;
    // The category follows the spot's frequency. For "EU-005 W C V" a spot on 28010 reads the HF
    // column "C" and shows "F", while one on 40010 reads the VHF column and shows "V". The mixed
    // column is "W" for both.
    const char* fields;
    bool needed;
  } cases[] = {
      {"no table", nullptr, "DL1BBB", "14010", "20M", "EU-005", "EU-005|||~|||~", false},
      {"no reference", "EU-005 \"\" \"\" \"\"", "DL1BBB", "14010", "20M", "", "|||~|||~", false},
      {"another continent's reference", "EU-005 \"\" \"\" \"\"", "DL1BBB", "14010", "20M", "AS-007",
       "|||~|||~", false},
      {"group not held", "", "DL1BBB", "14010", "20M", "EU-005", "EU-005|?|N|Y|?|N|N", false},
      {"unworked", "EU-005 \"\" \"\" \"\"", "DL1BBB", "14010", "20M", "EU-005", "EU-005|U||Y|U||N", true},
      {"worked, not this station", "EU-005 W W \"\"", "DL1BBB", "14010", "20M", "EU-005", "EU-005|W|N|Y|W|N|N", true},
      {"worked with this station", "EU-005 W W \"\"", "DL1AAA", "14010", "20M", "EU-005", "EU-005|W|Y|Y|W|Y|N", false},
      {"confirmed", "EU-005 C C \"\"", "DL1BBB", "14010", "20M", "EU-005", "EU-005|F||Y|F||N", false},
      {"28 MHz is HF", "EU-005 W C V", "DL1AAA", "28010", "10M", "EU-005", "EU-005|W|Y|Y|F||N", false},
      {"40 MHz is VHF", "EU-005 W C V", "DL1AAA", "40010", "8M", "EU-005", "EU-005|W|Y|Y|V||N", false},
  };
  for (const Case& c : cases) {
    FixtureLog log = Base();
    // The contact's frequency is in MHz, while the spots give kHz. It was made on 28.01 MHz, yet
    // it answers the category question with "Y" for a spot on 14010, as both are HF.
    log.Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix IOTA Freq"),
             {"DL1AAA 10M CW 2020-01-01 DL EU-005 28.01"});
    if (c.groupRow) log.Table(QStringLiteral("IOTAProgress"));
    // The pointer is tested before it is read, because null means no table at all. The empty
    // string creates the table without a row.
    if (c.groupRow && *c.groupRow)
      log.Rows(QStringLiteral("IOTAProgress"), QStringLiteral("GROUP MIXED HF VHF"), {QLatin1String(c.groupRow)});
    useLog(log);
    const QVariantMap e = recordNew(On(c.call, c.freq, c.band, "CW", c.notes));
    EXPECT_EQ(Fields(e, kIOTA), c.fields) << c.what;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString().contains(QLatin1Char('I')), c.needed) << c.what;
    EXPECT_EQ(Ctx().neededIOTA, c.needed ? QStringLiteral("EU-005") : QString()) << c.what;
  }
  // The category award alone makes an unworked group needed.
  goal("IotaBandCategory0", "0");
  goal("IotaBandCategory1", "1");
  useLog(Base().Rows(QStringLiteral("IOTAProgress"), QStringLiteral("GROUP MIXED HF VHF"), {"EU-005 W \"\" W"}));
  const QVariantMap e = recordNew(On("DL1BBB", "14010", "20M", "CW", "EU-005"));
  EXPECT_EQ(Fields(e, "IotaMixedEn IotaCatProg IotaCatEn Needed"), "N|U|Y|I");
  EXPECT_TRUE(Ctx().unworked);
}

TEST_F(AwardFieldsTest, ANewReferenceInTheNotesMovesAFoundEntryAndJudgesItAgain) {
  useLog(Base().Rows(QStringLiteral("IOTAProgress"), QStringLiteral("GROUP MIXED HF VHF"),
                     {"EU-005 W W \"\"", "EU-010 \"\" \"\" \"\"", "EU-011 C C \"\""}));
  QVariantMap e = recordNew(On("DL1BBB", "14010", "20M", "CW", "EU-005"));
  ASSERT_EQ(e.value(QStringLiteral("Needed")).toString(), QStringLiteral("I"));
  // Marks the entry as already announced, so that "N" after the first step proves that the new
  // reference made it due again.
  store("Announced = 'Y'");
  struct Step {
    const char* notes;
    const char* fields;  // IOTA IotaProg IotaWB4 Needed Announced
    bool needed;
  } steps[] = {
      {"EU-010", "EU-010|U||I|N", true},      // unworked: I kept once, announced again
      {"AS-001", "EU-010|U||I|N", true},      // another continent's reference changes nothing
      {"EU-010 QSX", "EU-010|U||I|N", true},  // the same reference: the stored judgement announces it
      {"EU-011", "EU-011|F|||N", false},      // confirmed: I removed
  };
  int minute = 1;
  for (const Step& s : steps) {
    // The steps act on one entry in order, so each starts from what the one before left. AS-001 is
    // ignored for a station in EU, and the entry still holds EU-010 from the first step.
    e = update(On("DL1BBB", "14010", "20M", "CW", s.notes, QStringLiteral("12%1Z").arg(minute++, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(Fields(e, "IOTA IotaProg IotaWB4 Needed Announced"), s.fields) << s.notes;
    EXPECT_EQ(Ctx().neededIOTA.isEmpty(), !s.needed) << s.notes;
  }
  // An entry without a reference does not take one from a later spot.
  e = recordNew(On("DL1CCC", "14010", "20M", "CW", "hello"));
  e = update(On("DL1CCC", "14010", "20M", "CW", "EU-010", "1201Z"));
  EXPECT_EQ(Fields(e, "IOTA IotaProg Needed"), "||");
  // The other references of the notes are taken over.
  e = update(On("DL1CCC", "14010", "20M", "CW", "DLFF-0001", "1202Z"));
  EXPECT_EQ(Fields(e, "WWFF IOTA"), "DLFF-0001|");
}

TEST_F(AwardFieldsTest, WithoutAnIOTATableAChangedReferenceIsOnlyWritten) {
  useLog(Base());
  recordNew(On("DL1BBB", "14010", "20M", "CW", "EU-005"));
  const QVariantMap e = update(On("DL1BBB", "14010", "20M", "CW", "EU-010", "1201Z"));
  // The new group is stored, but without a table there is nothing to judge: the status stays
  // empty, and the goal field is not written at all.
  EXPECT_EQ(Fields(e, "IOTA IotaProg IotaMixedEn Needed"), "EU-010||~|");
}

// ---------------------------------------------------------------------------
// VUCC (the grid from the notes counts as the spots' source "S").

TEST_F(AwardFieldsTest, TheGridSourcesForVUCCSayWhichGridsCount) {
  struct Case {
    const char* override_;
    const char* spots;
    const char* usDatabase;
    // The override option governs O, the spots option S, P and T together, and the US database
    // option U. D, L and a lower-case "o" are missing in each case.
    const char* counting;  // of "OSPTUDL" and none
  } cases[] = {
      {"", "", "", "OSPT"},  // the defaults
      {"0", "1", "1", "SPTU"},
      {"1", "0", "0", "O"},
      {"2", "2", "2", ""},  // a grayed box is not checked
  };
  for (const Case& c : cases) {
    option(OptionKeys::VUCCGridFromOverride, QLatin1String(c.override_));
    option(OptionKeys::VUCCGridFromSpots, QLatin1String(c.spots));
    option(OptionKeys::VUCCGridFromUSAP, QLatin1String(c.usDatabase));
    QString counting;
    for (const QString letter : {"O", "S", "P", "T", "U", "D", "L", "", "o"})
      if (SpotDatabaseModule::AcceptableVUCCGridSource(letter)) counting += letter;
    EXPECT_EQ(counting, QLatin1String(c.counting)) << c.override_ << c.spots << c.usDatabase;
  }
  // In the running program the configuration's boxes decide, as the award
  // tracking window reads them.
  OptionsModel model;
  // Box 0 stands for O, box 1 for S and box 3 for U, and the condition checks 0 and 3 but not 1.
  // The options still hold "2" from the last case, under which O and U would be refused, so the
  // answers below must come from the boxes.
  for (int i : {0, 1, 3}) model.defineCheckBox(QStringLiteral("DXGridSourceCheck(%1)").arg(i), i != 1);
  Options::SetCurrent(&model);
  EXPECT_TRUE(SpotDatabaseModule::AcceptableVUCCGridSource(QStringLiteral("O")));
  EXPECT_FALSE(SpotDatabaseModule::AcceptableVUCCGridSource(QStringLiteral("S")));
  EXPECT_TRUE(SpotDatabaseModule::AcceptableVUCCGridSource(QStringLiteral("U")));
  // The model is a local object, so it must be withdrawn before the test ends, or the options
  // would keep a pointer to a destroyed model.
  Options::SetCurrent(nullptr);
}

TEST_F(AwardFieldsTest, VUCCFieldsOfANewEntryNeedATrustedGridOnAVUCCBand) {
  option(OptionKeys::LookupGrid, "1");
  struct Case {
    const char* what;
    // With the table present, a grid without a row is "U". It becomes needed when the goal for the
    // band is on as well, which is the difference between the third and fourth cases.
    const char* gridRow;  // GRID MIXED M6; null: no VUCC table; "" no row
    const char* goal;
    const char* call;
    const char* freq;
    const char* band;
    const char* notes;
    const char* fields;  // DXGridSource GridBandProg GridBandWB4 GridBandEn
    const char* needed;
    bool unworked, unconfirmed;
  } cases[] = {
      {"no table", nullptr, "1", "DL1BBB", "50100", "6M", "JO31", "S|||", "", false, false},
      {"20 m has no VUCC column", "", "1", "DL1BBB", "14010", "20M", "JO31", "S|||", "", false, false},
      {"unworked, pursued", "", "1", "DL1BBB", "50100", "6M", "JO31", "S|U||Y", "G", true, false},
      {"unworked, not pursued", "", "0", "DL1BBB", "50100", "6M", "JO31", "S|U||N", "", false, false},
      {"worked with this station", "JO31 W W", "1", "DL1AAA", "50100", "6M", "JO31", "S|W|Y|Y", "", false, false},
      {"worked, not this station", "JO31 W W", "1", "DL1BBB", "50100", "6M", "JO31", "S|W|N|Y", "G", false, true},
      {"confirmed", "JO31 C C", "1", "DL1BBB", "50100", "6M", "JO31", "S|F||Y", "", false, false},
      {"a US database grid is not trusted", "", "1", "W1AW", "50100", "6M", "", "U|||Y", "", false, false},
  };
  for (const Case& c : cases) {
    goal("VUCCBandAward6M", c.goal);
    FixtureLog log = Base();
    // The contact holds the six-character JO31AA, and it counts for a spot whose notes give the
    // four-character JO31.
    log.Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix GRIDSQUARE"),
             {"DL1AAA 6M CW 2020-01-01 DL JO31AA"});
    if (c.gridRow) log.Table(QStringLiteral("VUCCProgress"));
    if (c.gridRow && *c.gridRow)
      log.Rows(QStringLiteral("VUCCProgress"), QStringLiteral("GRID MIXED M6"), {QLatin1String(c.gridRow)});
    useLog(log);
    const QVariantMap e = recordNew(On(c.call, c.freq, c.band, "CW", c.notes));
    // For W1AW the grid comes from the US database, source "U", which the default options do not
    // count. The goal is still shown as "Y", but no status is written and nothing is needed.
    EXPECT_EQ(Fields(e, "DXGridSource GridBandProg GridBandWB4 GridBandEn"), c.fields) << c.what;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QLatin1String(c.needed)) << c.what;
    EXPECT_EQ(Ctx().unworked, c.unworked) << c.what;
    EXPECT_EQ(Ctx().unconfirmed, c.unconfirmed) << c.what;
    EXPECT_EQ(Ctx().neededGrid, *c.needed ? QStringLiteral("JO31") : QString()) << c.what;
  }
}

TEST_F(AwardFieldsTest, AFoundEntryIsJudgedAgainWhenItsGridOrItsGridSourceImproves) {
  option(OptionKeys::LookupGrid, "1");
  goal("VUCCBandAward2M", "1");
  useLog(Base().Table(QStringLiteral("VUCCProgress")));
  const char* const kGrid = "DXGrid DXGridSource GridBandProg GridBandWB4 GridBandEn Needed Announced";
  // The entity's grid ("D") does not count; a grid from the notes replaces it.
  QVariantMap e = recordNew(On("DL1AAA", "144100", "2M"));
  const QString entityGrid = e.value(QStringLiteral("DXGrid")).toString();
  ASSERT_EQ(Fields(e, "DXGridSource GridBandProg GridBandEn Needed"), "D||Y|");
  // G is planted before the grid changes, so a second G would show up in the result, and Announced
  // is set so that its return to "N" can be seen.
  store("Announced = 'Y', Needed = 'G'");
  e = update(On("DL1AAA", "144100", "2M", "CW", "fm JO40", "1201Z"));
  EXPECT_EQ(Fields(e, kGrid), "JO40|S|U||Y|G|N");  // G once, announced again
  EXPECT_TRUE(Ctx().unworked);
  EXPECT_EQ(Ctx().neededGrid, QStringLiteral("JO40"));

  // A replacing grid from a source the operator does not trust: not judged, G kept.
  option(OptionKeys::VUCCGridFromSpots, "0");
  recordNew(On("DL1AAA", "144100", "2M"));
  store("Needed = 'G'");
  e = update(On("DL1AAA", "144100", "2M", "CW", "fm JO40", "1201Z"));
  EXPECT_EQ(Fields(e, "DXGridSource GridBandProg GridBandWB4 GridBandEn Needed"), "S|||Y|G");
  EXPECT_EQ(Ctx().neededGrid, QString());

  // The same grid from the notes raises its source and is judged.
  option(OptionKeys::VUCCGridFromSpots, "1");
  recordNew(On("DL1AAA", "144100", "2M"));
  // The grid is the one the entry already has, taken from the first recording. What changes is the
  // source, from "D" to "S", and that is enough for the grid to be judged.
  e = update(On("DL1AAA", "144100", "2M", "CW", "fm " + entityGrid, "1201Z"));
  EXPECT_EQ(Fields(e, "DXGridSource GridBandProg GridBandEn Needed"), "S|U|Y|G");
  // Not pursued: judged, but G is left alone.
  goal("VUCCBandAward2M", "0");
  // A new log is needed both to load the switched-off goal and to supply a worked row for this
  // grid. The station has no contact, which gives "N" for GridBandWB4.
  useLog(Base().Rows(QStringLiteral("VUCCProgress"), QStringLiteral("GRID MIXED M2"), {entityGrid + " W W"}));
  recordNew(On("DL1AAA", "144100", "2M"));
  e = update(On("DL1AAA", "144100", "2M", "CW", "fm " + entityGrid, "1201Z"));
  EXPECT_EQ(Fields(e, "DXGridSource GridBandProg GridBandEn Needed"), "S|W|N|");
}

// With no log open the replaced grid is undetermined, and no longer needed.
TEST_F(AwardFieldsTest, WithoutALogAReplacedGridIsUndetermined) {
  option(OptionKeys::LookupGrid, "1");
  goal("VUCCBandAward2M", "1");
  awardTables(false);
  // awardTables does not load goals, so this is done here; the expected "Y" in GridBandEn depends
  // on the 2 m goal.
  LogDatabaseModule::LoadAwardGoals();
  recordNew(On("DL1AAA", "144100", "2M"));
  store("Needed = 'G'");
  const QVariantMap e = update(On("DL1AAA", "144100", "2M", "CW", "fm JO40", "1201Z"));
  EXPECT_EQ(Fields(e, "DXGrid DXGridSource GridBandProg GridBandWB4 GridBandEn Needed"), "JO40|S|?||Y|");
}

TEST_F(AwardFieldsTest, AFoundEntrysVUCCNeedNeedsItsStoredAward) {
  option(OptionKeys::LookupGrid, "1");
  useLog(Base().Table(QStringLiteral("VUCCProgress")));
  recordNew(On("DL1AAA", "144100", "2M", "CW", "JO40"));
  // An unworked grid is not needed while the entry's own GridBandEn says "N"; turning that stored
  // field to "Y" is enough to announce the grid.
  store("GridBandProg = 'U', GridBandEn = 'N'");
  update(On("DL1AAA", "144100", "2M", "CW", "", "1201Z"));
  EXPECT_EQ(Ctx().neededGrid, QString());
  store("GridBandEn = 'Y'");
  update(On("DL1AAA", "144100", "2M", "CW", "", "1202Z"));
  EXPECT_EQ(Ctx().neededGrid, QStringLiteral("JO40"));
  EXPECT_TRUE(Ctx().unworked);
  // A worked grid depends on the station as well: with "N" in GridBandWB4 it is wanted as
  // unconfirmed, and with "Y" it is not wanted.
  store("GridBandProg = 'W', GridBandWB4 = 'N'");
  update(On("DL1AAA", "144100", "2M", "CW", "", "1203Z"));
  EXPECT_TRUE(Ctx().unconfirmed);
  store("GridBandWB4 = 'Y'");
  update(On("DL1AAA", "144100", "2M", "CW", "", "1204Z"));
  EXPECT_EQ(Ctx().neededGrid, QString());
}

// ---------------------------------------------------------------------------
// WAS (W1AW in Connecticut and KH6AA in Hawaii come from the US database).

TEST_F(AwardFieldsTest, WASFieldsOfANewEntry) {
  option(OptionKeys::LookupGrid, "1");
  const char* const kWAS =
      "StateProg StateBandProg StateModeProg StateWB4 StateBandWB4 StateModeWB4 StateEn StateBandEn StateModeEn";
  struct Case {
    const char* what;
    const char* stateRow;  // STATE MIXED M20 FT8 DIGITAL
    // The four digits switch these goals in the order named. FT8 is judged as Digital when that
    // goal is on and its own is off: for "W W \"\" C" the result is "F" under "0001", but "U" and
    // needed under "0011", where the FT8 goal takes precedence.
    const char* goals;     // WASAward WASBandAward20M WASModeAwardFT8 WASModeAwardDigital
    const char* call;
    const char* freq;
    const char* band;
    const char* mode;
    const char* fields;
    bool needed, unworked;
  } cases[] = {
      {"no state", "CT W W W W", "1111", "K1ZZZ", "14010", "20M", "CW", "||||||||", false, false},
      {"60 m has no WAS column", "CT W W W W", "1111", "W1AW", "5357", "60M", "CW", "||||||||", false, false},
      {"FT8 judged as Digital", "CT W W \"\" C", "0001", "W1AW", "14074", "20M", "FT8", "W|W|F|Y|Y||N|N|Y", false, false},
      {"FT8, neither pursued", "CT W W \"\" C", "0000", "W1AW", "14074", "20M", "FT8", "W|W|U|Y|Y||N|N|N", false, false},
      {"FT8 pursued itself", "CT W W \"\" C", "0011", "W1AW", "14074", "20M", "FT8", "W|W|U|Y|Y||N|N|Y", true, true},
      {"worked with this station", "CT W W W W", "1100", "W1AW", "14010", "20M", "CW", "W|W|U|Y|Y||Y|Y|N", false, false},
      {"a state without a row (Hawaii)", "CT W W W W", "1000", "KH6AA", "14010", "20M", "CW", "U|U|U||||Y|N|N", true, true},
      {"confirmed", "CT C C C C", "1100", "W1AW", "14010", "20M", "CW", "F|F|U||||Y|Y|N", false, false},
      {"band alone", "CT \"\" \"\" \"\" \"\"", "0100", "W1AW", "14010", "20M", "CW", "U|U|U||||N|Y|N", true, true},
      {"mixed unworked, band worked", "CT \"\" W \"\" \"\"", "1100", "W1AW", "14010", "20M", "CW", "U|W|U||Y||Y|Y|N", true, true},
  };
  for (const Case& c : cases) {
    goal("WASAward", c.goals[0] == '1' ? "1" : "0");
    goal("WASBandAward20M", c.goals[1] == '1' ? "1" : "0");
    goal("WASModeAwardFT8", c.goals[2] == '1' ? "1" : "0");
    goal("WASModeAwardDigital", c.goals[3] == '1' ? "1" : "0");
    useLog(Base()
               .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix STATE"),
                     {"W1AW 20M CW 2020-01-01 K CT"})
               .Rows(QStringLiteral("WASProgress"), QStringLiteral("STATE MIXED M20 FT8 DIGITAL"), {QLatin1String(c.stateRow)}));
    const QVariantMap e = recordNew(On(c.call, c.freq, c.band, c.mode));
    // CW has no column in this table, so StateModeProg reads "U" for CW spots, which creates no
    // need because the mode goal field is "N". The WB4 fields are filled where the matching status
    // is "W" and left empty for "U" and "F".
    EXPECT_EQ(Fields(e, kWAS), c.fields) << c.what;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), c.needed ? QStringLiteral("S") : QString()) << c.what;
    EXPECT_EQ(Ctx().unworked, c.unworked) << c.what;
    EXPECT_EQ(Ctx().neededState.isEmpty(), !c.needed) << c.what;
  }
}

TEST_F(AwardFieldsTest, AFoundEntrysWASAndWPXNeedComesFromItsStoredFields) {
  option(OptionKeys::LookupGrid, "1");
  useLog(Base().Table(QStringLiteral("WASProgress")).Table(QStringLiteral("WPXProgress")));
  recordNew(On("W1AW", "14010", "20M"));
  // WPX is marked as unworked and pursued, but the prefix itself is blank, so there is nothing to
  // announce and the entry does not count as unworked.
  store("StateProg = '', StateEn = '', StateBandProg = '', StateBandEn = '', WPX = '', WPXProg = 'U', WPXEn = 'Y', "
        "Needed = ''");
  update(On("W1AW", "14010", "20M", "CW", "", "1201Z"));
  EXPECT_EQ(Ctx().neededState, QString());
  EXPECT_EQ(Ctx().neededWPXPrefix, QString());
  EXPECT_FALSE(Ctx().unworked);
  // The state is worked but not with this station, so it is wanted as unconfirmed. The unworked
  // flag checked below has to come from WPX, whose stored status is still "U" and which now has a
  // prefix.
  store("StateProg = 'W', StateWB4 = 'N', StateEn = 'Y', WPX = 'W1'");
  const QVariantMap e = update(On("W1AW", "14010", "20M", "CW", "", "1202Z"));
  EXPECT_EQ(Ctx().usState, QStringLiteral("CT"));
  EXPECT_EQ(Ctx().neededState, QStringLiteral("CT"));
  EXPECT_EQ(Ctx().neededWPXPrefix, QStringLiteral("W1"));
  EXPECT_TRUE(Ctx().unworked);  // WPX unworked
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QString());
  // A band the WAS award does not count (60 m) needs nothing.
  store("Band = '60M'");
  update(On("W1AW", "14010", "60M", "CW", "", "1203Z"));
  EXPECT_EQ(Ctx().neededState, QString());
}

// ---------------------------------------------------------------------------
// WPX (DL1xxx has the prefix DL1).

TEST_F(AwardFieldsTest, WPXFieldsOfANewEntry) {
  const char* const kWPX = "WPXProg WPXBandProg WPXModeProg WPXWB4 WPXBandWB4 WPXModeWB4 WPXEn WPXBandEn WPXModeEn";
  struct Case {
    const char* what;
    const char* prefixRow;  // PREFIX MIXED M60 M20 CW DIGITAL; "" no row
    // Three digits switch the goals in the order named. Unlike WAS, WPX counts 60 m: with "010"
    // and no row the band status is "U", and P is given.
    const char* goals;      // WPXAward WPXBandAward60M WPXModeAwardCW
    const char* freq;
    const char* band;
    const char* mode;
    const char* call;
    // RTTY is read from the DIGITAL column. For a band or mode outside WPX the nine fields are
    // empty, goals included, even with the three goals on. "V" needs no further contact, just as
    // "F" does not.
    const char* fields;
    bool needed;
  } cases[] = {
      {"60 m counts", "", "010", "5357", "60M", "CW", "DL1BBB", "U|U|U||||N|Y|N", true},
      {"2 m has no column", "", "111", "144100", "2M", "CW", "DL1BBB", "||||||||", false},
      {"FT8 is no WPX mode here", "", "111", "14074", "20M", "FT8", "DL1BBB", "||||||||", false},
      {"RTTY is digital", "DL1 W W W W W", "100", "14080", "20M", "RTTY", "DL1BBB", "W|W|W|N|N|N|Y|N|N", true},
      {"worked with this station", "DL1 W W W W W", "101", "14010", "20M", "CW", "DL1AAA", "W|W|W|Y|Y|Y|Y|N|Y", false},
      {"verified", "DL1 V V V V V", "100", "14010", "20M", "CW", "DL1BBB", "V|V|V||||Y|N|N", false},
  };
  for (const Case& c : cases) {
    goal("WPXAward", c.goals[0] == '1' ? "1" : "0");
    goal("WPXBandAward60M", c.goals[1] == '1' ? "1" : "0");
    goal("WPXModeAwardCW", c.goals[2] == '1' ? "1" : "0");
    FixtureLog log = Base();
    // DL1AAA and DL1BBB share the prefix DL1, so the prefix row is the same for both and this
    // contact makes the difference between "Y" and "N".
    log.Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix PFX"),
             {"DL1AAA 20M CW 2020-01-01 DL DL1"});
    log.Table(QStringLiteral("WPXProgress"));
    if (*c.prefixRow)
      log.Rows(QStringLiteral("WPXProgress"), QStringLiteral("PREFIX MIXED M60 M20 CW DIGITAL"), {QLatin1String(c.prefixRow)});
    useLog(log);
    const QVariantMap e = recordNew(On(c.call, c.freq, c.band, c.mode));
    EXPECT_EQ(Fields(e, kWPX), c.fields) << c.what;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), c.needed ? QStringLiteral("P") : QString()) << c.what;
    EXPECT_EQ(Ctx().neededWPXPrefix, c.needed ? QStringLiteral("DL1") : QString()) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Without an open log.

TEST_F(AwardFieldsTest, WithNoAwardActiveOnlyTheDXCCFieldsAreWritten) {
  option(OptionKeys::LookupGrid, "1");
  awardTables(false);
  option(OptionKeys::SeekEverything, "1");
  QVariantMap e = recordNew(On("DL1ABC", "14010", "20M"));
  // With no log to ask, the progress fields are taken as unworked because everything is sought,
  // while the questions about earlier contacts are answered "?". No award table was seen, so the
  // fields of the other awards stay unwritten.
  EXPECT_EQ(Fields(e, "Needed CountryProgress BandProgress ModeProgress BandModeProgress BandSought ModeSought CountryWorked "
                      "BandWorked ModeWorked BandModeWorked"),
            "D|U|U|U|U|Y|Y|?|?|?|?");
  EXPECT_EQ(Fields(e, "CQZProg CQZWB4 MarMixedEn IotaProg GridBandProg StateProg WPXProg"), "~|~|~|~|~|~|~");
  EXPECT_TRUE(SpotDatabaseModule::Context().unworked);
  option(OptionKeys::SeekEverything, "0");
  e = recordNew(On("DL1ABC", "14010", "20M"));
  // With the option off nothing can be decided, so the country status is "?" and no letter is
  // given. BandModeProgress is not written at all in this case.
  EXPECT_EQ(Fields(e, "Needed CountryProgress BandModeProgress BandSought ModeSought CountryWorked"), "|?|~|N|N|?");
  EXPECT_FALSE(SpotDatabaseModule::Context().unworked);
  EXPECT_FALSE(SpotDatabaseModule::Context().unconfirmed);
}

TEST_F(AwardFieldsTest, SeekEverythingCountsEveryActiveAwardAsUnworked) {
  option(OptionKeys::LookupGrid, "1");
  awardTables(true);
  option(OptionKeys::SeekEverything, "1");
  QVariantMap e = recordNew(On("W1AW", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QStringLiteral("DGIMNSPZ"));
  EXPECT_EQ(Fields(e, "CQZProg CQZBandProg CQZModeProg CQZBandModeProg CQZWB4 CQZBandWB4 CQZModeWB4 CQZBandEn CQZModeEn "
                      "CQZBandModeEn CQZEn CQZBandModeWB4"),
            "U|U|U|U|?|?|?|Y|Y|Y|~|~");
  EXPECT_EQ(Fields(e, "MarCntryProg MarZoneModeProg MarMixedEn MarBandEn MarModeEn"), "U|U|Y|Y|Y");
  EXPECT_EQ(Fields(e, "IotaProg IotaCatProg IotaWB4 IotaCatWB4 IotaMixedEn IotaCatEn"), "U|U|?|?|~|~");
  EXPECT_EQ(Fields(e, "GridBandProg GridBandWB4 GridBandEn"), "U|?|~");
  // The goal fields of WAS and WPX are left unwritten here, which the last test below relies on.
  EXPECT_EQ(Fields(e, "StateProg StateBandProg StateModeProg StateWB4 StateEn StateModeEn"), "U|U|U|?|~|~");
  EXPECT_EQ(Fields(e, "WPXProg WPXModeProg WPXWB4 WPXEn WPXModeEn"), "U|U|?|~|~");
  // WAS counts only for the US entities.
  e = recordNew(On("DL1ABC", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QStringLiteral("DGIMNPZ"));
  // For a non-US entity the state status is not written, although StateWB4 still gets its "?".
  EXPECT_EQ(Fields(e, "StateProg StateWB4"), "~|?");
}

TEST_F(AwardFieldsTest, WithoutSeekEverythingTheActiveAwardsAreUndetermined) {
  option(OptionKeys::LookupGrid, "1");
  awardTables(true);
  option(OptionKeys::SeekEverything, "0");
  const QVariantMap e = recordNew(On("W1AW", "14010", "20M"));
  EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QString());
  // The award tables are known to exist but there is no log to read, so the statuses are "?" and
  // no letter is given. The goal fields checked here are "N", except CQZEn, which is not written.
  EXPECT_EQ(Fields(e, "CQZProg CQZBandModeProg CQZWB4 CQZBandEn CQZBandModeEn CQZEn"), "?|?|?|N|N|~");
  EXPECT_EQ(Fields(e, "MarCntryProg MarZoneProg MarMixedEn MarModeEn"), "?|?|N|N");
  EXPECT_EQ(Fields(e, "IotaProg IotaWB4 IotaMixedEn"), "?|?|~");
  EXPECT_EQ(Fields(e, "GridBandProg GridBandWB4 GridBandEn"), "?|?|N");
  EXPECT_EQ(Fields(e, "StateProg StateWB4 StateEn StateBandEn"), "?|?|N|N");
  EXPECT_EQ(Fields(e, "WPXProg WPXWB4 WPXEn WPXModeEn"), "?|?|N|N");
  EXPECT_FALSE(SpotDatabaseModule::Context().unworked);
}

// An entry made without a log holds no WAS or WPX goals: once a log is
// open, those awards do not make its later spots needed.
TEST_F(AwardFieldsTest, AnEntryMadeWithoutALogLacksTheWASAndWPXGoalsLater) {
  option(OptionKeys::LookupGrid, "1");
  awardTables(true);
  option(OptionKeys::SeekEverything, "1");
  recordNew(On("W1AW", "14010", "20M"));
  // Opens a log with the award tables but no rows, so the entry recorded before it meets an open
  // log for the first time when its second spot arrives.
  LogDatabaseModule::OpenLog(FixtureLog().AllAwardTables().Write(home_->path() + QStringLiteral("/Open.mdb")));
  ASSERT_TRUE(LogDatabaseModule::LogOpen());
  EXPECT_EQ(record(Spot(QStringLiteral("W1AW"), QStringLiteral("14010"), QStringLiteral("1201Z"), QStringLiteral("up"))),
            RecordOutcome::Updated);
  const auto& c = SpotDatabaseModule::Context();
  // StateEn and WPXEn were not written when the entry was made, so the stored row does not say
  // that these awards are pursued. DXCC and WAZ are still announced, and the letters S and P
  // remain in Needed, since an update keeps them.
  EXPECT_EQ(c.neededState, QString());
  EXPECT_EQ(c.neededWPXPrefix, QString());
  EXPECT_EQ(c.neededDXCCPrefix, QStringLiteral("K"));
  EXPECT_EQ(c.neededCQZone, QStringLiteral("5"));
  EXPECT_EQ(only().value(QStringLiteral("Needed")).toString(), QStringLiteral("DGIMNSPZ"));
}
