/*
 * Records spots whose entries depend on more than the spot itself. One group checks what a new
 * entry takes from the entity lookup, the district database, the log and the award options, and
 * how a refused insert is reported; another installs listeners and checks when, how often and with
 * what data they are called. Spots go into the Spots table, which is read back through only() for
 * a single row or entries() for several. Options, databases and listeners must be set before the
 * spot that relies on them. The small rule functions are tested without a fixture.
 */
#include "RecordingFixture.h"
#include "support/SQLiteFiles.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"
#include "reference/RDADatabaseModule.h"
#include "reference/ReferenceDatabases.h"

using namespace recording_testing;
using testing_support::FixtureLog;

class NewEntryTest : public RecordingTest {};

TEST_F(NewEntryTest, ANewEntryTakesItsEntityOriginsAndEmptyForecastFromTheLookup) {
  // The callsign and mode are in lower case on purpose: the entry must hold DL1ABC, and psk31 must
  // be reduced to PSK.
  SpotQueueEntry s = Spot(QStringLiteral("dl1abc"), QStringLiteral("14025.5"), QStringLiteral("1158Z"), QStringLiteral("CQ"),
                          QStringLiteral("psk31"));
  // An empty network is stored as a single blank, not as an empty text.
  s.Net.clear();
  // Called directly so that s itself can be examined afterwards; recording writes the normalized
  // mode back into it.
  SpotDatabaseModule::RecordSpot(s);
  ASSERT_EQ(SpotDatabaseModule::LastRecordOutcome(), RecordOutcome::Appended);
  EXPECT_EQ(s.Mode, QStringLiteral("PSK"));  // also in the caller's entry
  const QVariantMap e = only();
  EXPECT_EQ(e.value(QStringLiteral("Callsign")).toString(), QStringLiteral("DL1ABC"));
  EXPECT_EQ(e.value(QStringLiteral("DXCCPrefix")).toString(), QStringLiteral("DL"));
  EXPECT_EQ(e.value(QStringLiteral("DXCCID")).toString(), QStringLiteral("230"));
  EXPECT_EQ(e.value(QStringLiteral("Cont")).toString(), QStringLiteral("EU"));
  EXPECT_EQ(e.value(QStringLiteral("Network")).toString(), QStringLiteral(" "));
  EXPECT_EQ(e.value(QStringLiteral("WPX")).toString(), QStringLiteral("DL1"));
  // Only the spotter's own region is marked Y. The other eight origin fields stay empty and do not
  // get an N.
  EXPECT_EQ(e.value(QStringLiteral("NAE")).toString(), QStringLiteral("Y"));
  for (const char* f : {"UN", "NAM", "NAW", "SA", "EU", "AF", "AS", "OC"})
    EXPECT_EQ(e.value(QLatin1String(f)).toString(), QString()) << f;
  // Without a forecast SPSNR holds -9999 while SPProb holds 0, so the two fields do not share one
  // empty value.
  EXPECT_EQ(e.value(QStringLiteral("SPSNR")).toInt(), -9999);
  EXPECT_EQ(e.value(QStringLiteral("SPProb")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SpotCount")).toInt(), 1);
  EXPECT_EQ(e.value(QStringLiteral("LotW")).toString(), QStringLiteral("N"));
  EXPECT_EQ(e.value(QStringLiteral("Index")).toInt(), 1);
}

// A new entry the database refuses is told under the new-entry path's name,
// with the spot and each field's length and text; the spot is not added and
// the next one is recorded.
TEST_F(NewEntryTest, ARefusedNewEntryIsToldAsTheNewEntryPathsFailure) {
  // The trigger is written into the database file itself and makes SQLite abort the insert for
  // K1BAD alone, so the failure arises inside the real insert.
  ASSERT_TRUE(testing_support::ExecuteOnFile(
      spotPath_, "CREATE TRIGGER refuse BEFORE INSERT ON Spots WHEN NEW.Callsign = 'K1BAD' BEGIN SELECT RAISE(ABORT, 'no'); END"));
  EXPECT_EQ(record(Spot(QStringLiteral("K1BAD"), QStringLiteral("14025.0"))), RecordOutcome::Failed);
  const QString text = log();
  EXPECT_TRUE(text.contains(QStringLiteral(" in module SpotDatabaseModule.AppendSpot with state = 451: "))) << text.toStdString();
  // The failure must be reported where it happened and not a second time by the calling function.
  EXPECT_FALSE(text.contains(QStringLiteral("SpotDatabaseModule.RecordSpot with state"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" > AppendSpot\r\n"))) << text.toStdString();
  // The frequency is expected with the locale's decimal separator, so it is converted here as
  // well.
  EXPECT_TRUE(text.contains(QStringLiteral(" > callsign: K1BAD, freq: ") + LocaleInfo::ConvertLocaleNumericString(QStringLiteral("14025.0")) +
                            QStringLiteral(", band: 20M, mode CW, date: 2025-06-15 12:00:00")))
      << text.toStdString();
  // The 5 is the length of K1BAD, written before the text.
  EXPECT_TRUE(text.contains(QStringLiteral(" > 0 5 K1BAD\r\n"))) << text.toStdString();
  EXPECT_TRUE(entries().isEmpty());
  // The trigger is still in place but lets other callsigns through, so this shows that one refused
  // entry does not block the following spot.
  EXPECT_EQ(record(Spot(QStringLiteral("K1GOOD"), QStringLiteral("14025.0"))), RecordOutcome::Appended);
}

// The statistics ring hears of each new entry once, with its filter indexes,
// and the slot it gives goes into the entry.
TEST_F(NewEntryTest, TheStatisticsSlotOfANewEntryIsStoredWithIt) {
  // Stands in for the statistics ring: it keeps each sample it is given and answers with a fixed
  // slot number that can be recognized in the stored entry.
  struct Ring : SpotStatistics {
    std::int32_t track(const SpotStatisticsSample& sample) override {
      tracked << sample;
      return 4711;
    }
    QList<SpotStatisticsSample> tracked;
  } ring;
  // Only the address is handed over, so the ring has to outlive the recordings below.
  SpotRecording::SetSpotStatistics(&ring);
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"))), RecordOutcome::Appended);
  // This spot updates the entry made by the first one, so the ring must still hold one sample
  // afterwards.
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1159Z"))), RecordOutcome::Updated);
  ASSERT_EQ(ring.tracked.size(), 1);
  const SpotStatisticsSample& t = ring.tracked.first();
  EXPECT_EQ(t.callsign, QStringLiteral("DL1ABC"));
  // The expected indexes come from the module's own functions, so the test does not depend on how
  // the filters are numbered.
  EXPECT_EQ(t.bandIndex, int(SpotDatabaseModule::BandFilterIndex(QStringLiteral("20M"))));
  EXPECT_EQ(t.modeIndex, int(SpotDatabaseModule::ModeFilterIndex(QStringLiteral("CW"))));
  EXPECT_EQ(t.origin, QStringLiteral("NA-E"));
  EXPECT_DOUBLE_EQ(t.time, DateValue::FromParts({2025, 6, 15, 12, 0, 0}));
  EXPECT_EQ(only().value(QStringLiteral("SpotRateArrayIndex")).toInt(), 4711);
}

// A Russian station's district comes from the district database; its oblast
// gives the entity, zones and island when it is known.
TEST_F(NewEntryTest, ARussianStationTakesItsDistrictAndOblast) {
  const QString path = home_->programFolder() + QStringLiteral("/Databases/RDA.mdb");
  {
    // The block closes and destroys this handle before the module opens the same file.
    Jet::Database rda = ReferenceDatabases::Create(ReferenceDatabases::Kind::RDA, path);
    Jet::Recordset calls = rda.OpenRecordset(QStringLiteral("RDACallsigns"), Jet::RecordsetType::Table);
    // The first pair is spelled out because a list made only of bare braces would give the loop no
    // element type to deduce.
    for (const auto& [call, district] : {std::pair{"UA1ABC", "AR-32"}, {"UA3DEF", "MO-01"}, {"UA3XYZ", "MOS"}}) {
      calls.AddNew();
      calls.SetValue(0, QLatin1String(call));
      calls.SetValue(1, QLatin1String(district));
      calls.Update();
    }
    Jet::Recordset oblasts = rda.OpenRecordset(QStringLiteral("RDAOblasts"), Jet::RecordsetType::Table);
    oblasts.AddNew();
    // Values are set by position, so their order must follow the columns of RDAOblasts. Only MO
    // gets a row: the R1F, zone 40 and EU-019 expected for UA1ABC do not come from an oblast row
    // written here.
    const QVariantList moscow{"MO", "Moscow", "54", "UA", "EU", "16", "29", "-3", "MO", "Moscow"};
    for (int i = 0; i < moscow.size(); ++i) oblasts.SetValue(i, moscow[i]);
    oblasts.Update();
    rda.Close();
  }
  // Initialize takes no path, so the setting has to be saved before the call.
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("RDADatabase"), QStringLiteral("RDADatabasePathname"), path);
  RDADatabaseModule::Initialize();
  ASSERT_TRUE(RDADatabaseModule::GetRDADatabaseOpen());
  option(OptionKeys::LookupGrid, "1");
  // Secondary takes the district as it stands in the database, Primary the part before the hyphen:
  // MO-01 gives MO. MOS has three characters, so Primary stays empty and the station keeps the
  // plain UA entity.
  struct Case {
    const char* call;
    const char* prefix, *secondary, *primary, *cq, *iota;
  } cases[] = {{"UA1ABC", "R1F", "AR-32", "AR", "40", "EU-019"},  // Franz Josef Land
               {"UA3DEF", "UA", "MO-01", "MO", "16", ""},
               {"UA3XYZ", "UA", "MOS", "", "16", ""}};  // no district of five characters
  for (const Case& c : cases) {
    ASSERT_EQ(record(Spot(QLatin1String(c.call), QStringLiteral("14010"))), RecordOutcome::Appended) << c.call;
    // The table is not emptied between these cases, so the entry just added is the last one.
    const QVariantMap e = entries().last();
    EXPECT_EQ(e.value(QStringLiteral("DXCCPrefix")).toString(), QLatin1String(c.prefix)) << c.call;
    EXPECT_EQ(e.value(QStringLiteral("Secondary")).toString(), QLatin1String(c.secondary)) << c.call;
    EXPECT_EQ(e.value(QStringLiteral("Primary")).toString(), QLatin1String(c.primary)) << c.call;
    EXPECT_EQ(e.value(QStringLiteral("CQ")).toString(), QLatin1String(c.cq)) << c.call;
    EXPECT_EQ(e.value(QStringLiteral("IOTA")).toString(), QLatin1String(c.iota)) << c.call;
  }
  // The module holds this database open beyond the test body, and the fixture class here adds no
  // tear-down of its own to close it.
  RDADatabaseModule::CloseRDADatabase();
}

TEST_F(NewEntryTest, WithoutALogSeekEverythingDecidesTheNeed) {
  struct Case {
    const char* seek;
    const char* needed;
    const char* country;
  } cases[] = {{"1", "D", "U"}, {"0", "", "?"}};
  for (const Case& c : cases) {
    // Both cases use the same station and frequency; without the delete the second spot would
    // update the first entry and not be appended.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    option(OptionKeys::SeekEverything, QLatin1String(c.seek));
    ASSERT_EQ(record(Spot(QStringLiteral("JA1XYZ"), QStringLiteral("14010"))), RecordOutcome::Appended);
    const QVariantMap e = only();
    // With no log opened, the option alone makes the difference: 1 treats the country as unworked
    // (U) and needed (D), 0 leaves progress unknown and asks for nothing. CountryWorked is unknown
    // in both cases.
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QLatin1String(c.needed)) << c.seek;
    EXPECT_EQ(e.value(QStringLiteral("CountryProgress")).toString(), QLatin1String(c.country)) << c.seek;
    EXPECT_EQ(e.value(QStringLiteral("CountryWorked")).toString(), QStringLiteral("?"));
  }
}

TEST_F(NewEntryTest, TheLogDecidesEachAwardsFieldsAndLetters) {
  goal("WPXAward", "1");
  // Progress gives JA a W on 20 metres and an F in CW, and the entry is expected to show W, so the
  // lesser of the two counts. VK has no row and comes out as U. WPXProgress is left empty, so
  // every prefix is still missing and each case has a P.
  openLog(FixtureLog()
              .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {QStringLiteral("JA W F"), QStringLiteral("DL F F")})
              .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix"),
                    {QStringLiteral("JA1AAA 20m CW 2020-01-01 JA"), QStringLiteral("DL1AAA 20m CW 2020-01-01 DL")})
              .Table(QStringLiteral("WPXProgress")));
  struct Case {
    const char* call;
    const char* country;
    const char* bandWorked;
    const char* needed;
  } cases[] = {
      {"VK2AB", "U", "N", "DP"},  // entity and prefix unworked
      {"JA1AAA", "W", "Y", "P"},  // entity worked, not confirmed, but this station was worked on the band
      {"DL1AAA", "F", "", "P"},   // confirmed entity; only the WPX prefix is missing
  };
  for (const Case& c : cases) {
    ASSERT_EQ(record(Spot(QLatin1String(c.call), QStringLiteral("14010"))), RecordOutcome::Appended) << c.call;
    const QVariantMap e = entries().last();
    EXPECT_EQ(e.value(QStringLiteral("CountryProgress")).toString(), QLatin1String(c.country)) << c.call;
    // DL1AAA has a 20 metre QSO too, yet BandWorked stays empty, unlike for JA1AAA, because its
    // entity is already confirmed.
    EXPECT_EQ(e.value(QStringLiteral("BandWorked")).toString(), QLatin1String(c.bandWorked)) << c.call;
    EXPECT_EQ(e.value(QStringLiteral("BandSought")).toString(), QStringLiteral("Y")) << c.call;
    EXPECT_EQ(e.value(QStringLiteral("Needed")).toString(), QLatin1String(c.needed)) << c.call;
  }
}

TEST(RecordingRules, NeedLettersGridsAndSpotterDistances) {
  // Letters are sorted and repeats dropped; the lower-case d adds no letter of its own.
  EXPECT_EQ(SpotDatabaseModule::AlphabetizeNeed(QStringLiteral("ZPDDJd")), QStringLiteral("DJPZ"));
  EXPECT_EQ(SpotDatabaseModule::AlphabetizeNeed(QString()), QString());
  // The result tells whether the incoming letter replaces the stored one. L wins over S and S over
  // U, while O is kept against S. D gives way even to an empty letter, and an empty stored letter
  // is not replaced by S.
  struct Grid {
    const char* stored;
    const char* incoming;
    bool replaced;
  } grids[] = {{"O", "S", false}, {"L", "S", false}, {"S", "L", true}, {"S", "U", false}, {"U", "S", true},
               {"U", "D", false}, {"D", "", true},   {"", "S", false}};
  for (const Grid& g : grids)
    EXPECT_EQ(SpotDatabaseModule::UpdateDXGrid(QLatin1String(g.stored), QLatin1String(g.incoming)), g.replaced)
        << g.stored << " <- " << g.incoming;
  // An unknown distance never replaces a known one.
  struct Dx {
    int old, incoming, shortest;
  } dxs[] = {{-1, 500, 500}, {800, 500, 500}, {300, 500, 300}, {300, -1, 300}, {-1, -1, -1}};
  // A plain minimum would turn 300 and -1 into -1; the unknown value has to be left out, giving
  // 300. Only two unknowns give -1.
  for (const Dx& d : dxs) EXPECT_EQ(SpotDatabaseModule::ShortestDX(d.old, d.incoming), d.shortest) << d.old << " " << d.incoming;
  // The flags are read by position: the first stands for Un, the sixth for EU. The lower-case y in
  // the ninth place is not counted.
  EXPECT_EQ(SpotDatabaseModule::OriginatorsOf({"Y", "", "", "", "", "Y", "", "", "y"}), QStringLiteral("Un, EU"));
  // A separator after the last tag leaves its comma; empty tags between separators go.
  const struct {
    // Commas and semicolons both separate, and blanks around a tag are trimmed. A trailing
    // separator shows in the result, as "a;" becomes "<a>,", but a leading one does not, as ",a"
    // becomes "<a>".
    const char *text, *enclosed;
  } tags[] = {{" A; B ,,C ", "<A>,<B>,<C>"}, {"a,b,", "<a>,<b>,"}, {"a;", "<a>,"}, {",a", "<a>"}, {"  ", ""}, {"", ""}};
  for (const auto& t : tags)
    EXPECT_EQ(SpotDatabaseModule::EncloseTags(QLatin1String(t.text)), QLatin1String(t.enclosed)) << t.text;
}

class HookTest : public RecordingTest {};

TEST_F(HookTest, AnOutOfRangeWindowIsClampedReportedAndTheSpotStillRecorded) {
  option(OptionKeys::SpotCombinationTime, "99999");
  EXPECT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("14010"))), RecordOutcome::Appended);
  // The repeat must still find the first entry, which shows that the clamped window is in use and
  // was not dropped along with the bad value.
  EXPECT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("14010"), QStringLiteral("1200Z"), QStringLiteral("up"))),
            RecordOutcome::Updated);
  EXPECT_TRUE(log().contains(QStringLiteral("SpotCombinationTimeConstraint = 99999 is out of range, using 32767")));
}

TEST_F(HookTest, ThePlotGoesOutForNewAndMovedEntriesAndTheBandspreadForItsBand) {
  // Reports an active bandspread on 20M, the band of the spots below, so they qualify for it.
  struct On20m : BandspreadController {
    bool enabled() const override { return true; }
    QString transceiverBand() const override { return QStringLiteral("20M"); }
    QString filter() const override { return QStringLiteral("1"); }
  } controller;
  SpotRecording::SetBandspreadController(&controller);
  ASSERT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("14010"), QStringLiteral("1150Z"))), RecordOutcome::Appended);
  // Same frequency two minutes later: the entry is updated and the bandspread told, but no new
  // plot goes out.
  ASSERT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("14010"), QStringLiteral("1152Z"), QStringLiteral("x"))),
            RecordOutcome::Updated);
  ASSERT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("14011"), QStringLiteral("1153Z"), QStringLiteral("y"))),
            RecordOutcome::Updated);
  const auto& plots = told_.plots;
  ASSERT_EQ(plots.size(), 2);  // the new entry and the frequency change, not the 2-minute repeat
  EXPECT_EQ(plots[1].where.freq, QStringLiteral("14011"));
  EXPECT_TRUE(told_.prefixLookups.isEmpty());  // only with the automatic lookup
  const auto& spread = told_.bandspread;
  // All three spots reach the bandspread, including the repeat that was not plotted; isNew
  // separates the first from the updates.
  ASSERT_EQ(spread.size(), 3);
  EXPECT_TRUE(spread[0].isNew);
  EXPECT_FALSE(spread[1].isNew);
  // The origin is written NAE here, while the statistics sample for a new entry has NA-E.
  EXPECT_EQ(spread[0].where.origin, QStringLiteral("NAE"));
  EXPECT_EQ(told_.recorded, 3);
  SpotQueueEntry wsjtx = Spot(QStringLiteral("JA1XYZ"), QStringLiteral("14074"), QStringLiteral("1200Z"), {}, QStringLiteral("FT8"));
  wsjtx.Net = QStringLiteral("WSJTX");
  ASSERT_EQ(record(wsjtx), RecordOutcome::Appended);
  // The count covers the whole test, so four recorded spots may leave only one colour message in
  // all.
  EXPECT_EQ(told_.colours.size(), 1);
}

TEST_F(HookTest, AForecastRequestIsNotRepeatedWhileItIsPending) {
  // Accepts each request and never delivers a forecast, so the first request stays pending for the
  // rest of the test.
  struct Forecaster : PropagationForecasts {
    bool connected() const override { return true; }
    bool enqueue(const SNRPredictionRequest& request) override {
      requests << request;
      return true;
    }
    QList<SNRPredictionRequest> requests;
  } forecaster;
  SpotRecording::SetPropagationForecasts(&forecaster);
  MarylandStation station;
  // Forecaster, operator position and the three options are all set before the first spot, which
  // is the one expected to send the request.
  SpotRecording::SetOperatorPosition(&station);
  option(OptionKeys::EnableSNRPrediction, "1");
  option(OptionKeys::PredictSNRForAll, "1");
  option(OptionKeys::LookupGrid, "1");
  // The four spots, two minutes apart, merge into one entry. Each recording could ask again, so a
  // single kept request shows that the later three did not.
  for (const char* t : {"1150Z", "1152Z", "1154Z", "1156Z"})
    record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QLatin1String(t), QStringLiteral("cq")));
  ASSERT_EQ(entries().size(), 1);
  ASSERT_EQ(forecaster.requests.size(), 1);
  EXPECT_EQ(forecaster.requests[0].callsign, QStringLiteral("DL1ABC"));
  EXPECT_EQ(forecaster.requests[0].index, 1);
  EXPECT_FALSE(forecaster.requests[0].grid.isEmpty());
  // No answer ever arrives, so the entry still carries the marker after the last spot.
  EXPECT_EQ(only().value(QStringLiteral("SNRPred")).toString(), QStringLiteral("Requested"));
}

TEST_F(HookTest, AnSQLTriggerNamesItsEntryByIndexAndFiresOnce) {
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "2");
  // The filter is an SQL condition on columns of Spots, here the notes.
  option(OptionKeys::AudioAlarmSQLFilter, "Notes = 'QRT'");
  // Two stations on the same frequency and mode: only the one that matches fires.
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1158Z"), QStringLiteral("QRT"))),
            RecordOutcome::Appended);
  ASSERT_EQ(record(Spot(QStringLiteral("F5XX"), QStringLiteral("14010"), QStringLiteral("1158Z"), QStringLiteral("CQ"))),
            RecordOutcome::Appended);
  // Matches the filter again, but the entry was already announced by its first spot, so the count
  // of alarms must stay at one.
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1159Z"), QStringLiteral("QRT"))),
            RecordOutcome::Updated);
  const auto& fired = told_.sqlAlarms;
  ASSERT_EQ(fired.size(), 1);
  EXPECT_EQ(fired[0].callsign, QStringLiteral("DL1ABC"));
  // The index picks out the entry itself; frequency and mode would fit F5XX just as well.
  EXPECT_EQ(fired[0].index, 1);
  EXPECT_EQ(entries().first().value(QStringLiteral("Announced")).toString(), QStringLiteral("Y"));
  // An operator expression that tries to write is refused by the read-only guard.
  option(OptionKeys::AudioAlarmSQLFilter, "1=1); DELETE FROM Spots; --");
  // The spot must be appended even though its alarm filter cannot be evaluated as a plain
  // condition.
  ASSERT_EQ(record(Spot(QStringLiteral("G4ABC"), QStringLiteral("7010"))), RecordOutcome::Appended);
  // DL1ABC, F5XX and G4ABC are all still there, so the DELETE had no effect.
  EXPECT_EQ(entries().size(), 3);
}
