/*
 * Records spots in sequence and checks whether each is appended, merged into an entry, counted as
 * a duplicate or dropped, and then what the stored row holds. Typically a first spot seeds the
 * table and a second one, with other notes, is the one under test; without new notes a repeat in
 * the same minute could come out as Duplicate instead of Updated. Tests that loop over cases and
 * record into one table empty Spots before each case, so that no earlier entry can match. The
 * fixture's windows of 15 minutes and 5 kHz apply unless a test sets its own.
 */
#include "RecordingFixture.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"

using namespace recording_testing;

class SearchTest : public RecordingTest {};

TEST_F(SearchTest, TheTimeAndFrequencyWindowsIncludeTheirEdges) {
  // time belongs to the first spot and freq to the second; the other halves stay at 14025.0 and
  // 1200Z. So 1145Z is a gap of exactly 15 minutes and merges, and 14019.9 lies 5.1 kHz below,
  // which shows that the frequency window runs both ways.
  struct Case {
    const char* time;
    const char* freq;
    bool merged;
  } cases[] = {
      {"1145Z", "14025.0", true},   // 15 minutes before the next spot
      {"1144Z", "14025.0", false},  // 16 minutes
      {"1159Z", "14030.0", true},   // 5.0 kHz away
      {"1159Z", "14030.1", false},  // 5.1 kHz
      {"1159Z", "14019.9", false},
  };
  // Under the fixture's age limit of 15 minutes the 1144Z spot would be dropped as too old, and
  // the case would never reach the merge window.
  option(OptionKeys::SpotAgeConstraint, "60");
  for (const Case& c : cases) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"), QLatin1String(c.time))),
              RecordOutcome::Appended);
    EXPECT_EQ(record(Spot(QStringLiteral("DL1ABC"), QLatin1String(c.freq), QStringLiteral("1200Z"), QStringLiteral("x"))),
              c.merged ? RecordOutcome::Updated : RecordOutcome::Appended)
        << c.time << " " << c.freq;
  }
}

// The program's options model holds the operator's windows: recording reads
// them there, over what was kept before the model existed, and a value set
// through the store's seam reaches the model.
TEST_F(SearchTest, TheWindowsComeFromTheProgramsOptionsModel) {
  // The model's 60 and 90 minutes must win over the 15 and 15 that SetUp stored: 1120Z is 40
  // minutes before noon, so with the stored values the first spot would already be dropped.
  OptionsModel model;
  model.defineTextBox(QStringLiteral("SpotCombinationTimeConstraint"), QStringLiteral("60"));
  model.defineTextBox(QStringLiteral("SpotAgeConstraint"), QStringLiteral("90"));
  // A failed ASSERT returns from the test early, so a destructor takes the model out of use. It is
  // declared after the model and is therefore destroyed before it, which leaves no pointer to a
  // dead model.
  struct Given {
    explicit Given(OptionsModel& m) { Options::SetCurrent(&m); }
    ~Given() { Options::SetCurrent(nullptr); }
  } given(model);
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"), QStringLiteral("1120Z"))),
            RecordOutcome::Appended);
  EXPECT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025.0"), QStringLiteral("1200Z"), QStringLiteral("x"))),
            RecordOutcome::Updated);

  // Narrows the merge window only. The age limit stays at the model's 90 minutes, so the 1120Z
  // spot of K1ABC is still recorded, but the one 40 minutes later no longer merges with it.
  option(OptionKeys::SpotCombinationTime, "15");
  EXPECT_EQ(model.value(QStringLiteral("SpotCombinationTimeConstraint")), QStringLiteral("15"));
  ASSERT_EQ(record(Spot(QStringLiteral("K1ABC"), QStringLiteral("14025.0"), QStringLiteral("1120Z"))),
            RecordOutcome::Appended);
  EXPECT_EQ(record(Spot(QStringLiteral("K1ABC"), QStringLiteral("14025.0"), QStringLiteral("1200Z"), QStringLiteral("x"))),
            RecordOutcome::Appended);
}

// A window too wide for its 16 bits is held at the widest, said once, and
// the spots are still recorded.
TEST_F(SearchTest, AWindowBeyondSixteenBitsIsHeldAtTheWidestAndReportedOnce) {
  // The spots lie 7000 kHz apart, well within 32767, so they merge although the option itself is
  // out of range. Both recordings run under that option, yet the log may hold the message once.
  option(OptionKeys::SpotCombinationFreq, "70000");
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1150Z"))), RecordOutcome::Appended);
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("21010"), QStringLiteral("1152Z"))), RecordOutcome::Updated);
  EXPECT_EQ(entries().size(), 1);
  EXPECT_EQ(log().count(QStringLiteral("SpotDatabaseModule.RecordSpot: option SpotCombinationFreqConstraint = 70000 is "
                                       "out of range, using 32767")),
            1);
}

// The two later entries lie within both windows but differ in mode or submode, so the search has
// to go past them to the oldest entry. The lower-case callsign shows that case does not matter for
// the match.
TEST_F(SearchTest, AnEntryOfAnotherModeOrSubmodeIsPassedOverForAnOlderMatch) {
  ASSERT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025"), QStringLiteral("1150Z"))), RecordOutcome::Appended);
  SpotQueueEntry ssb = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14026"), QStringLiteral("1155Z"), {}, QStringLiteral("SSB"));
  ASSERT_EQ(record(ssb), RecordOutcome::Appended);
  SpotQueueEntry sub = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14026"), QStringLiteral("1156Z"));
  sub.Submode = QStringLiteral("QRQ");
  ASSERT_EQ(record(sub), RecordOutcome::Appended);
  EXPECT_EQ(record(Spot(QStringLiteral("dl1abc"), QStringLiteral("14025"), QStringLiteral("1200Z"), QStringLiteral("up"))),
            RecordOutcome::Updated);
  const auto all = entries();
  ASSERT_EQ(all.size(), 3);
  // Index order puts the 1150Z entry first, so the new notes landing here prove which of the three
  // was updated.
  EXPECT_EQ(all[0].value(QStringLiteral("Notes")).toString(), QStringLiteral("up"));
}

TEST_F(SearchTest, SameMinuteRepeatsAreDuplicatesUnlessTheirNotesOrGridSayMore) {
  // Notes add nothing when they are empty, equal, or an extension of a long enough text, as LOUD
  // IN EU is of LOUD IN EU TNX. Two characters are too few for that, so UP followed by UP 2 counts
  // as news.
  struct Case {
    const char* first;
    const char* second;
    const char* grid;
    RecordOutcome outcome;
  } cases[] = {
      {"CQ CQ", "CQ CQ", "", RecordOutcome::Duplicate},
      {"CQ CQ", "", "", RecordOutcome::Duplicate},
      {"LOUD IN EU", "LOUD IN EU TNX", "", RecordOutcome::Duplicate},  // consistent
      {"CQ CQ", "QRZ ?", "", RecordOutcome::Updated},                  // same length, other text
      {"UP", "UP 2", "", RecordOutcome::Updated},                      // shorter part too short
      {"", "CQ", "", RecordOutcome::Updated},
      {"CQ CQ", "CQ CQ", "FN20", RecordOutcome::Updated},              // another spotter grid
  };
  for (const Case& c : cases) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    ASSERT_EQ(record(Spot(QStringLiteral("JA1XYZ"), QStringLiteral("7010"), QStringLiteral("1200Z"), QLatin1String(c.first))),
              RecordOutcome::Appended);
    SpotQueueEntry s = Spot(QStringLiteral("JA1XYZ"), QStringLiteral("7010"), QStringLiteral("1200Z"), QLatin1String(c.second));
    // The first spot carries no grid, so in the last case FN20 alone turns an otherwise equal
    // repeat into an update.
    s.SourceGrid = QLatin1String(c.grid);
    EXPECT_EQ(record(s), c.outcome) << c.first << " / " << c.second << " / " << c.grid;
  }
}

TEST_F(SearchTest, SpotsThatMustNotBeRecordedAreDropped) {
  // K1BAD is used as the spotted station and W9BAD as the spotter. The tags of K1TAG are a lone
  // blank, and its spot is dropped as well.
  special("K1BAD", "BADSOURCE");
  special("K1TAG", " ");
  special("W9BAD", "BADSOURCE");
  option(OptionKeys::IgnoreBadSource, "1");
  SpotQueueEntry fromBad = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025"));
  // The suffix -2 must not hide the listed callsign W9BAD. Station, frequency and time are
  // acceptable here, so the source alone causes the drop.
  fromBad.Source = QStringLiteral("W9BAD-2");
  const SpotQueueEntry dropped[] = {
      Spot(QStringLiteral("DL1'X"), QStringLiteral("14025")),
      Spot(QStringLiteral("K1BAD"), QStringLiteral("14025")),
      Spot(QStringLiteral("K1TAG"), QStringLiteral("14025")),
      fromBad,
      Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025"), QStringLiteral("1144Z")),  // 16 minutes old
      Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025"), QStringLiteral("1220Z")),  // 20 minutes ahead
      Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025"), QStringLiteral("12A0Z")),
  };
  for (const SpotQueueEntry& s : dropped) EXPECT_EQ(record(s), RecordOutcome::Dropped) << s.Callsign.toStdString();
  EXPECT_TRUE(entries().isEmpty());
  // The counterpart to the 1144Z case above: the same station at exactly 15 minutes is accepted.
  EXPECT_EQ(record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14025"), QStringLiteral("1145Z"))), RecordOutcome::Appended);
  // A spot ahead of the clock by less than 5 minutes keeps its time; more is moved to now.
  EXPECT_EQ(record(Spot(QStringLiteral("F5XX"), QStringLiteral("14025"), QStringLiteral("1210Z"))), RecordOutcome::Appended);
  // F5XX was spotted for 12:10, ten minutes ahead. That is near enough to be recorded but beyond
  // the 5 minutes of tolerance, so the stored time is the clock's 12:00.
  EXPECT_DOUBLE_EQ(entries().last().value(QStringLiteral("LastTime")).toDouble(),
                   DateValue::FromParts({2025, 6, 15, 12, 0, 0}));
}

TEST_F(SearchTest, TheUpdateMergesTimesFrequencyQSXAndCounts) {
  ASSERT_EQ(record(Spot(QStringLiteral("VK2AB"), QStringLiteral("14020"), QStringLiteral("1150Z"), QStringLiteral("CQ"))),
            RecordOutcome::Appended);
  SpotQueueEntry later = Spot(QStringLiteral("VK2AB"), QStringLiteral("14021"), QStringLiteral("1155Z"), QStringLiteral("UP 5"));
  later.QSX = QStringLiteral("14025");
  later.Source = QStringLiteral("G4ABC");
  later.Origin = QStringLiteral("EU");
  ASSERT_EQ(record(later), RecordOutcome::Updated);
  // Recorded last, but its time lies between the other two, so it must neither move LastTime back
  // from 11:55 nor touch FirstTime at 11:50.
  SpotQueueEntry older = Spot(QStringLiteral("VK2AB"), QStringLiteral("14021"), QStringLiteral("1152Z"), QStringLiteral("QSX 0"));
  older.QSX = QStringLiteral("0");
  ASSERT_EQ(record(older), RecordOutcome::Updated);
  const QVariantMap e = only();
  EXPECT_DOUBLE_EQ(e.value(QStringLiteral("FirstTime")).toDouble(), DateValue::FromParts({2025, 6, 15, 11, 50, 0}));
  EXPECT_DOUBLE_EQ(e.value(QStringLiteral("LastTime")).toDouble(), DateValue::FromParts({2025, 6, 15, 11, 55, 0}));
  EXPECT_DOUBLE_EQ(e.value(QStringLiteral("Frequency")).toDouble(), 14021.0);
  EXPECT_EQ(e.value(QStringLiteral("QSX")).toString(), QString());  // "0" cancels the split
  EXPECT_EQ(e.value(QStringLiteral("EU")).toString(), QStringLiteral("Y"));
  EXPECT_EQ(e.value(QStringLiteral("NAE")).toString(), QStringLiteral("Y"));
  EXPECT_EQ(e.value(QStringLiteral("UN")).toString(), QString());
  EXPECT_EQ(e.value(QStringLiteral("SpotCount")).toInt(), 3);
  EXPECT_EQ(e.value(QStringLiteral("Source")).toString(), QStringLiteral("W3LPL"));
  // Only the second spot brought a new origin; the third came from NA-E again, which the entry
  // already had, so there is a single notice.
  EXPECT_EQ(told_.originsAdded, QList<QString>{QStringLiteral("VK2AB")});  // heard from EU too
}

TEST_F(SearchTest, AnEmptyDatabaseAndManyEntriesAreFoundByTheIndexedQuery) {
  // 2000 other stations in the window do not hide the match.
  Jet::Database& db = SpotDatabaseModule::SpotDatabase();
  // The fillers take Index 1 to 2000, and their 11:58 is later than the 1150Z entry to be found,
  // so the match is not among the newest.
  for (int i = 0; i < 2000; ++i)
    db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, Mode, Submode, Frequency, LastTime, FirstTime, [Index]) "
                              "VALUES (?, 'CW', '', 14000, ?, ?, ?)"),
               {QStringLiteral("X%1").arg(i), DateValue::FromParts({2025, 6, 15, 11, 58, 0}),
                DateValue::FromParts({2025, 6, 15, 11, 58, 0}), i + 1});
  // The fillers were inserted by SQL, so the module has to be told the last index in use. The next
  // entry then gets 2001, which the end of the test checks; the update keeps that number.
  SpotDatabaseModule::SetLastSpotIndex(2000);
  ASSERT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("21020"), QStringLiteral("1150Z"))), RecordOutcome::Appended);
  EXPECT_EQ(record(Spot(QStringLiteral("OH2BH"), QStringLiteral("21021"), QStringLiteral("1159Z"), QStringLiteral("5NN"))),
            RecordOutcome::Updated);
  EXPECT_EQ(entries().last().value(QStringLiteral("Index")).toInt(), 2001);
}

// The notes give a split grouped ("14,015.000"); both paths store the one number.
TEST_F(SearchTest, ASplitFromTheNotesIsStoredAsOneNumberOnBothPaths) {
  // An empty QSX in an update leaves the stored split alone, while "0" clears it. Group separators
  // and trailing zeros vanish on the way in: 14,025.500 is stored as 14025.5.
  struct Case {
    const char* first;   // the new entry's QSX
    const char* second;  // an update's
    const char* afterFirst;
    const char* afterSecond;
  } cases[] = {
      {"14,015.000", "", "14015", "14015"},
      {"", "14,025.500", "", "14025.5"},
      {"14015", "1,296,015.000", "14015", "1296015"},  // a certain split replaces the known one
      {"up", "", "", ""},                              // no number: no split
      {"14,015.000", "0", "14015", ""},                // "0" cancels it
  };
  for (const Case& c : cases) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    SpotQueueEntry first = Spot(QStringLiteral("VK2AB"), QStringLiteral("14020"), QStringLiteral("1150Z"), QStringLiteral("a"));
    first.QSX = LocaleInfo::ConvertLocaleNumericString(QLatin1String(c.first));  // as the notes are read
    first.QSXCertain = -1;
    ASSERT_EQ(record(first), RecordOutcome::Appended);
    EXPECT_EQ(only().value(QStringLiteral("QSX")).toString(), QLatin1String(c.afterFirst)) << c.first;
    SpotQueueEntry second = Spot(QStringLiteral("VK2AB"), QStringLiteral("14021"), QStringLiteral("1155Z"), QStringLiteral("b"));
    second.QSX = LocaleInfo::ConvertLocaleNumericString(QLatin1String(c.second));
    second.QSXCertain = -1;
    ASSERT_EQ(record(second), RecordOutcome::Updated);
    EXPECT_EQ(only().value(QStringLiteral("QSX")).toString(), QLatin1String(c.afterSecond)) << c.first << " " << c.second;
  }
}

// Lead is "Y" for a leaderboard station off 60 m, "N" for every other entry, on both paths.
TEST_F(SearchTest, EveryEntryIsMarkedLeaderboardOrNotOnBothPaths) {
  // The tag that counts stands second in the list, in lower case and after a blank. ZL1AB has a
  // tag too, but another one, so being listed is not enough for "Y".
  special("VK2AB", "DXPED, leaderboard");
  special("ZL1AB", "NOPRUNE");
  struct Case {
    const char* call;
    const char* freq;
    const char* band;
    const char* lead;
  } cases[] = {
      {"VK2AB", "14020", "20M", "Y"},
      {"VK2AB", "5357", "60M", "N"},
      {"ZL1AB", "14020", "20M", "N"},
      {"JA1XYZ", "14020", "20M", "N"},
  };
  for (const Case& c : cases) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    SpotQueueEntry s = Spot(QLatin1String(c.call), QLatin1String(c.freq), QStringLiteral("1150Z"), QStringLiteral("a"));
    // Spot() fills in 20M for any frequency, so without this the 5357 case would not be a 60 m
    // spot.
    s.Band = QLatin1String(c.band);
    ASSERT_EQ(record(s), RecordOutcome::Appended) << c.call;
    EXPECT_EQ(only().value(QStringLiteral("Lead")).toString(), QLatin1String(c.lead)) << c.call << " " << c.band;
    // An update writes it again, over whatever the entry held.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET Lead = NULL"));
    // A later minute and other notes keep the second recording from being taken for a duplicate,
    // which would not be the update path.
    s.SpotTime = QStringLiteral("1155Z");
    s.Notes = QStringLiteral("b");
    ASSERT_EQ(record(s), RecordOutcome::Updated) << c.call;
    EXPECT_EQ(only().value(QStringLiteral("Lead")).toString(), QLatin1String(c.lead)) << c.call << " " << c.band;
  }
}
