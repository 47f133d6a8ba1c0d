/*
 * Checks when recording a spot raises an audio or e-mail alarm. A test sets the options, records
 * spots and looks at three things: the alarms collected in told_, the entry's Announced or Emailed
 * field, and the error windows. Style 0 alarms for a needed entry, style 1 waits until the display
 * filters show it, and style 2 fires when the operator's SQL expression selects it. The entry's
 * field goes to "Y" with the alarm and keeps later spots of the same entry silent, so the order of
 * the spots matters. Alarms pile up in told_, and loops clear it for each case.
 */
#include "PassTestsFixture.h"

#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"

using namespace recording_testing;

namespace {

// Holds what differs between the two channels, so one test body can run for both.
struct Channel {
  const CheckOption& enable;
  const GroupOption& style;
  const TextOption& sql;
  const char* name;  // for the messages
  // The entry's field that turns from "N" to "Y" once the channel has alarmed.
  const char* field;
  // Points to a member, not to a list: combined with told_ it picks the channel's need alarms.
  // Alarms from SQL expressions go to told_.sqlAlarms for both channels.
  QList<SpotAlarm> RecordedEvents::*alarms;
  AlarmChannel trigger;
};
const Channel kAudio{OptionKeys::AudioAlarm, OptionKeys::AudioAlarmStyle, OptionKeys::AudioAlarmSQLFilter, "announce", "Announced", &RecordedEvents::announce,
                      AlarmChannel::Audio};
const Channel kEmail{OptionKeys::EmailEnabled, OptionKeys::EmailAlarmStyle, OptionKeys::EmailSQLFilter, "email", "Emailed", &RecordedEvents::email, AlarmChannel::Email};

}  // namespace

// Entries are needed (their entity unworked) unless a test says otherwise:
// without a log, "seek everything" makes every entity unworked.
class AlarmsTest : public DisplayFilterTest {
 protected:
  // The base set-up comes first, and the option is laid over it. A test that wants nothing needed
  // sets it back to "0".
  void SetUp() override {
    DisplayFilterTest::SetUp();
    option(OptionKeys::SeekEverything, "1");
  }
  // One new entry and two later spots of it, a minute apart.
  void threeSpots(const char* call = "DL1ABC") {
    // The time also serves as the note, so the three spots differ in both.
    for (const char* t : {"1157Z", "1158Z", "1159Z"})
      ASSERT_NE(record(Spot(QLatin1String(call), QStringLiteral("14010"), QLatin1String(t), QLatin1String(t))),
                RecordOutcome::Failed);
  }
  // Reads the last entry, so at least one must have been recorded.
  QString mark(const Channel& ch) const { return entries().last().value(QLatin1String(ch.field)).toString(); }
};

// Three spots of one station make one entry, so the expected count is 1 and not 3 for styles 0 and
// 1. Style 2 raises no need alarm and leaves the field at "N".
TEST_F(AlarmsTest, EachNeedStyleAlarmsAnEntryAtMostOnce) {
  struct Case {
    const Channel* ch;
    const char* style;
    int alarms;
    const char* field;
  } cases[] = {{&kAudio, "0", 1, "Y"}, {&kAudio, "1", 1, "Y"}, {&kAudio, "2", 0, "N"},
               {&kEmail, "0", 1, "Y"}, {&kEmail, "1", 1, "Y"}, {&kEmail, "2", 0, "N"}};
  for (const Case& c : cases) {
    // Without emptying the table the spots would join the previous case's entry, which may be
    // marked "Y" already and would stay silent.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    told_.clear();
    // Exactly one channel is on in each case, so an alarm on the other one is an error.
    for (const Channel* ch : {&kAudio, &kEmail}) option(ch->enable, ch == c.ch ? "1" : "0");
    option(c.ch->style, QLatin1String(c.style));
    threeSpots();
    ASSERT_EQ(entries().size(), 1);
    const auto& alarms = told_.*(c.ch->alarms);
    EXPECT_EQ(alarms.size(), c.alarms) << c.ch->name << " style " << c.style;
    EXPECT_EQ(mark(*c.ch), QLatin1String(c.field)) << c.ch->name << " style " << c.style;
    EXPECT_TRUE((told_.*(c.ch == &kAudio ? kEmail : kAudio).alarms).isEmpty());
    // The style 2 cases end here, since the checks below read the first alarm.
    if (alarms.isEmpty()) continue;
    EXPECT_EQ(alarms[0].callsign, QStringLiteral("DL1ABC"));
    EXPECT_TRUE(alarms[0].unworked);
    EXPECT_FALSE(alarms[0].special);
    if (c.ch == &kEmail) {
      EXPECT_EQ(alarms[0].freqText, LocaleInfo::ConvertLocaleNumericString(QStringLiteral("14,010.0")));  // as the operator reads it
    }
  }
}

// An entry held back by a filter is not marked, so it stays due: the first spot that finds it
// visible raises the alarm, and the one after that does not.
TEST_F(AlarmsTest, TheFilteredStyleWaitsUntilTheDisplayShowsTheEntry) {
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "1");
  FilterWindows::Mode().SetCheck(4, false);  // CW hidden
  threeSpots();
  EXPECT_TRUE(told_.announce.isEmpty());
  EXPECT_EQ(mark(kAudio), QStringLiteral("N"));
  FilterWindows::Mode().SetCheck(4, true);
  FilterWindows::Panel().SetLotWFilterCheck(true);  // only LotW members, which it is not
  // CW is shown again, but now the LotW filter hides the entry, so one filter passing is not
  // enough.
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1200Z"), QStringLiteral("a")));
  EXPECT_TRUE(told_.announce.isEmpty());
  FilterWindows::Panel().SetLotWFilterCheck(false);
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1201Z"), QStringLiteral("b")));
  // This is the fifth spot of the entry and the first one with no filter against it.
  EXPECT_EQ(told_.announce.size(), 1);
  EXPECT_EQ(mark(kAudio), QStringLiteral("Y"));
  // The field is "Y" by now, so a visible entry stays silent.
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1202Z"), QStringLiteral("c")));
  EXPECT_EQ(told_.announce.size(), 1);
}

TEST_F(AlarmsTest, TheFilteredStyleAppliesTheSpotterDistanceLimitOfTheEntry) {
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "1");
  MarylandStation station;
  SpotRecording::SetOperatorPosition(&station);
  BandFilterUI& band = FilterWindows::Band();
  band.SetAdvancedEnableCheck(true);
  band.SetMaxSpotterDist(5, QStringLiteral("100"));  // 20m
  SpotQueueEntry far = Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1158Z"), QStringLiteral("a"));
  far.SourceGrid = QStringLiteral("JO62");  // some 4,000 miles away
  record(far);
  // The entry keeps both the spotter's distance and the limit of its band. Here the distance is
  // above the limit of 100, so the display would not show the entry and the alarm waits.
  ASSERT_GT(only().value(QStringLiteral("ODX")).toDouble(), 100);
  EXPECT_DOUBLE_EQ(only().value(QStringLiteral("OMDX")).toDouble(), 100);
  EXPECT_TRUE(told_.announce.isEmpty());
  // With the limit ignored, the next spot of the same entry raises the alarm, although its
  // distance has not changed.
  band.SetIgnoreMaxOriginCheck(true);
  far.SpotTime = QStringLiteral("1159Z");
  far.Notes = QStringLiteral("b");
  record(far);
  EXPECT_EQ(told_.announce.size(), 1);
}

// Covers two reasons for silence: the DL entry is needed but hidden by its note, and the F5 entry
// is visible but not needed.
TEST_F(AlarmsTest, HiddenAndUnneededEntriesRaiseNoNeedAlarm) {
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::EmailEnabled, "1");
  option(OptionKeys::EmailAlarmStyle, "0");
  option(OptionKeys::AutoHideEnable, "1");
  // The word is in capitals and the notes are in small letters, so the match must ignore case.
  option(OptionKeys::AutoHideSpotNoteWord[0], "PIRATE");
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1158Z"), QStringLiteral("pirate")));
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1159Z"), QStringLiteral("pirate 2")));
  EXPECT_EQ(entries().last().value(QStringLiteral("Hidden")).toString(), QStringLiteral("Y"));
  // Switched off between the two stations, so that F5ABC is recorded as not needed.
  option(OptionKeys::SeekEverything, "0");
  record(Spot(QStringLiteral("F5ABC"), QStringLiteral("7010")));
  EXPECT_TRUE(told_.announce.isEmpty());
  EXPECT_TRUE(told_.email.isEmpty());
}

// Since nothing is needed, an alarm here can only come from the callsign being special. The DXPED
// tag is what counts: NOPRUNE or LEADERBOARD alone raises nothing, while "NOPRUNE, DXPED" does.
TEST_F(AlarmsTest, SpecialCallsignsAreAnnouncedAsSuchOnce) {
  option(OptionKeys::SeekEverything, "0");  // nothing is needed
  option(OptionKeys::AudioAlarm, "1");
  special("VP8XX", "DXPED");
  special("VP8NP", "NOPRUNE");
  special("VP8TWO", "NOPRUNE, DXPED");
  special("VP8LB", "LEADERBOARD");
  threeSpots("VP8XX");
  for (const char* call : {"VP8NP", "VP8TWO", "VP8LB"}) record(Spot(QLatin1String(call), QStringLiteral("7010")));
  const auto& alarms = told_.announce;
  // Six spots of four stations give two alarms, one for the three spots of VP8XX and one for
  // VP8TWO.
  ASSERT_EQ(alarms.size(), 2);
  EXPECT_EQ(alarms[0].callsign, QStringLiteral("VP8XX"));
  EXPECT_TRUE(alarms[0].special);
  EXPECT_EQ(alarms[1].callsign, QStringLiteral("VP8TWO"));

  // With the option clear a special callsign is announced only when needed.
  told_.clear();
  option(OptionKeys::AnnounceSpecialCreation, "0");
  special("VP8YY", "DXPED");
  record(Spot(QStringLiteral("VP8YY"), QStringLiteral("7010")));
  EXPECT_TRUE(told_.announce.isEmpty());
}

// The first spot arrives before the audio alarm is enabled and leaves the entry unmarked. The
// second finds the channel open and is announced, although the entry is no longer new; the third
// stays silent.
TEST_F(AlarmsTest, ASpecialCallsignFoundAgainIsAnnouncedWhenTheChannelOpens) {
  option(OptionKeys::SeekEverything, "0");
  special("VP8XX", "DXPED");
  record(Spot(QStringLiteral("VP8XX"), QStringLiteral("7010"), QStringLiteral("1158Z"), QStringLiteral("a")));
  option(OptionKeys::AudioAlarm, "1");
  record(Spot(QStringLiteral("VP8XX"), QStringLiteral("7010"), QStringLiteral("1159Z"), QStringLiteral("b")));
  record(Spot(QStringLiteral("VP8XX"), QStringLiteral("7010"), QStringLiteral("1200Z"), QStringLiteral("c")));
  const auto& alarms = told_.announce;
  ASSERT_EQ(alarms.size(), 1);
  EXPECT_TRUE(alarms[0].special);
  // The alarm is due to the special callsign alone, so it must not claim an unworked entity.
  EXPECT_FALSE(alarms[0].unworked);
}

class SqlTriggerTest : public AlarmsTest {};

// The expression is tested against the entry just recorded. Three spots match but belong to two
// entries, so two alarms are expected.
TEST_F(SqlTriggerTest, AnExpressionFiresOnceForTheEntryItSelects) {
  for (const Channel* ch : {&kAudio, &kEmail}) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    told_.clear();
    for (const Channel* other : {&kAudio, &kEmail}) option(other->enable, other == ch ? "1" : "0");
    option(ch->style, "2");
    // The remark between the double slashes must not reach the database as part of the expression.
    option(ch->sql, "Notes = 'QRT' // the station is closing //");
    // A second station on the same frequency and mode, whose spot matches, is another entry.
    record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1157Z"), QStringLiteral("CQ")));
    // Shares frequency, mode and time with DL1ABC. An alarm for it must not mark the other
    // station's entry, which has yet to fire.
    record(Spot(QStringLiteral("F5XX"), QStringLiteral("14010"), QStringLiteral("1157Z"), QStringLiteral("QRT")));
    EXPECT_EQ(told_.sqlAlarms.size(), 1) << ch->name;
    // The small letters still find the DL1ABC entry, whose note now matches for the first time.
    // The next spot matches too, but finds the entry marked.
    record(Spot(QStringLiteral("dl1abc"), QStringLiteral("14010"), QStringLiteral("1158Z"), QStringLiteral("QRT")));
    record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1159Z"), QStringLiteral("QRT")));
    const auto& fired = told_.sqlAlarms;
    ASSERT_EQ(fired.size(), 2) << ch->name;
    EXPECT_EQ(fired[0].callsign, QStringLiteral("F5XX"));
    EXPECT_EQ(fired[1].callsign, QStringLiteral("dl1abc"));  // as received
    EXPECT_EQ(fired[1].channel, ch->trigger);
    EXPECT_EQ(fired[1].awards.dxccPrefix, QStringLiteral("DL"));
    // The same frequency is written as 14010 for the audio channel and as 14,010.0 for e-mail,
    // each in the form of the locale.
    EXPECT_EQ(fired[1].freqText, LocaleInfo::ConvertLocaleNumericString(QLatin1String(ch == &kAudio ? "14010" : "14,010.0")));
    for (const QVariantMap& e : entries()) EXPECT_EQ(text(e, ch->field), QStringLiteral("Y")) << ch->name;
    EXPECT_TRUE((told_.*(ch->alarms)).isEmpty());  // the need style does not alarm as well
  }
}

// The first spot meets the error and switches the channel off, so the two that follow neither test
// the expression nor open another window.
TEST_F(SqlTriggerTest, AnInvalidExpressionSwitchesItsChannelOffAndSaysSoOnce) {
  const QString app = Common::Program().productName;
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "2");
  option(OptionKeys::AudioAlarmSQLFilter, "Notes = = 'QRT'");
  threeSpots();
  ASSERT_EQ(errorWindows_.size(), 1);
  // Title, text and line breaks are compared as one string, so a change in the wording shows up
  // here.
  EXPECT_EQ(errorWindows_[0], app + QStringLiteral(": Audio Alarm SQL filter error | the SQL expression specified in the "
                                                   "Audi Alarm trigger panel on the Configuration window's Audio Alarm tab "
                                                   "is invalid\n\nAudio alarms have been disabled"));
  EXPECT_EQ(Options::Text(OptionKeys::AudioAlarm), QStringLiteral("0"));
  // The setting has to be stored as well, or the channel would be on again at the next start. The
  // default of 1 makes a missing setting fail the check.
  EXPECT_EQ(Common::GetIntegerSetting(app, QStringLiteral("General"), QStringLiteral("AudioAlarm"), QStringLiteral("1")), 0);
  EXPECT_EQ(Common::ConfigWindow().controlProperty(QStringLiteral("AudioAlarmStyle(2)"), Common::kForeColor).toString(),
            QStringLiteral("red"));
  EXPECT_TRUE(told_.sqlAlarms.isEmpty());
  // The spot itself is recorded in spite of the error.
  EXPECT_EQ(entries().size(), 1);

  // With the channel off nothing is shown and nothing changes.
  option(OptionKeys::EmailEnabled, "0");
  option(OptionKeys::EmailAlarmStyle, "2");
  option(OptionKeys::EmailSQLFilter, "Nonsense((");
  Common::SaveSetting(app, QStringLiteral("Email"), QStringLiteral("EmailEnabled"), QStringLiteral("0"));
  record(Spot(QStringLiteral("F5XX"), QStringLiteral("7010")));
  // Still the one window from the audio part: an invalid expression on a closed channel is not
  // even tried.
  EXPECT_EQ(errorWindows_.size(), 1);
  // The property has no value at all, so the button's colour was left untouched.
  EXPECT_FALSE(
      Common::ConfigWindow().controlProperty(QStringLiteral("EmailAlarmStyle(2)"), Common::kForeColor).isValid());
}

// Each text would do more than test the entry: the first two add a second statement, and the third
// reads another table. Each has to be treated like an invalid expression.
TEST_F(SqlTriggerTest, TheGuardRefusesAnExpressionThatWouldWriteOrReadElsewhere) {
  option(OptionKeys::EmailEnabled, "1");
  option(OptionKeys::EmailAlarmStyle, "2");
  const char* hostile[] = {"1=1); DELETE FROM Spots; --", "1=1) OR (1=1); DROP TABLE Spots; --",
                           "[Index] IN (SELECT Callsign FROM Callsigns)"};
  for (const char* sql : hostile) {
    // The refusal switches the channel off, so it is opened again for each text; otherwise the
    // later ones would not be tried.
    option(OptionKeys::EmailEnabled, "1");
    option(OptionKeys::EmailSQLFilter, QLatin1String(sql));
    record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1159Z"), QLatin1String(sql)));
    EXPECT_EQ(Options::Text(OptionKeys::EmailEnabled), QStringLiteral("0")) << sql;
  }
  // One window for each of the three texts.
  EXPECT_EQ(errorWindows_.size(), 3);
  // The three spots are of one station, and its single entry is still there, so no DELETE or DROP
  // took effect.
  EXPECT_EQ(entries().size(), 1);
  EXPECT_TRUE(told_.sqlAlarms.isEmpty());
}

// The first text would give "[Index] = ? AND (Callsign = 'F5XX') OR (Callsign = 'F5XX')". AND
// binds tighter than OR, so the second half would match the F5XX entry whatever index is asked
// for.
TEST_F(SqlTriggerTest, AnExpressionThatClosesItsParenthesisIsRefusedAndNeverFiresForAnotherEntry) {
  option(OptionKeys::EmailAlarmStyle, "2");
  const char* escaping[] = {"Callsign = 'F5XX') OR (Callsign = 'F5XX'", "1=1) OR (1=1", "Callsign LIKE 'F5*') OR (Callsign LIKE 'F5*'"};
  for (const char* sql : escaping) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    told_.clear();
    errorWindows_.clear();
    // The channel is off while F5XX is stored, so the expression is first tried for the DL1ABC
    // entry.
    option(OptionKeys::EmailEnabled, "0");
    record(Spot(QStringLiteral("F5XX"), QStringLiteral("7010")));
    option(OptionKeys::EmailEnabled, "1");
    option(OptionKeys::EmailSQLFilter, QLatin1String(sql));
    // Pasted after "[Index] = ? AND (", each would select the F5XX entry for this one.
    record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010")));
    EXPECT_TRUE(told_.sqlAlarms.isEmpty()) << sql;
    EXPECT_EQ(errorWindows_.size(), 1) << sql;
    EXPECT_EQ(Options::Text(OptionKeys::EmailEnabled), QStringLiteral("0")) << sql;
  }
  // A whole expression of several terms still selects its own entry only.
  option(OptionKeys::EmailEnabled, "1");
  // This one also starts and ends with a parenthesis, but each pair closes within the text.
  // Looking at the first and last character is therefore not enough to tell the two kinds apart.
  option(OptionKeys::EmailSQLFilter, "(Callsign = 'W1AW') OR (Callsign = 'F5XX')");
  // The F5XX entry of the last round is still in the table and matches the expression, yet it must
  // not raise an alarm for JA1XYZ.
  record(Spot(QStringLiteral("JA1XYZ"), QStringLiteral("21010")));
  EXPECT_TRUE(told_.sqlAlarms.isEmpty());
  record(Spot(QStringLiteral("W1AW"), QStringLiteral("14020")));
  const auto& fired = told_.sqlAlarms;
  ASSERT_EQ(fired.size(), 1);
  EXPECT_EQ(fired[0].callsign, QStringLiteral("W1AW"));
}

// Three blanks count as no expression: no alarm, but also no error window, unlike a text that
// cannot be parsed.
TEST_F(SqlTriggerTest, ABlankExpressionIsNoTrigger) {
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "2");
  option(OptionKeys::AudioAlarmSQLFilter, "   ");
  threeSpots();
  EXPECT_TRUE(told_.sqlAlarms.isEmpty());
  EXPECT_TRUE(told_.announce.isEmpty());
  EXPECT_TRUE(errorWindows_.isEmpty());
  EXPECT_EQ(mark(kAudio), QStringLiteral("N"));
}

// Two channels are at work on one entry. E-mail has an alarm for the special callsign that its
// filter holds back, and this must not stop the audio expression from firing.
TEST_F(SqlTriggerTest, ASpecialCallsignsHeldBackNeedAlarmDoesNotSilenceItsTrigger) {
  option(OptionKeys::SeekEverything, "0");
  special("VP8XX", "DXPED");
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "2");
  option(OptionKeys::AudioAlarmSQLFilter, "Notes = 'QRT'");
  // The e-mail channel stays open: its filtered style holds the entry back while CW is hidden.
  option(OptionKeys::EmailEnabled, "1");
  option(OptionKeys::EmailAlarmStyle, "1");
  FilterWindows::Mode().SetCheck(4, false);
  // The note "CQ" does not match, so the audio channel stays due until the next spot brings "QRT".
  record(Spot(QStringLiteral("VP8XX"), QStringLiteral("7010"), QStringLiteral("1158Z"), QStringLiteral("CQ")));
  record(Spot(QStringLiteral("VP8XX"), QStringLiteral("7010"), QStringLiteral("1159Z"), QStringLiteral("QRT")));
  EXPECT_TRUE(told_.email.isEmpty());
  const auto& fired = told_.sqlAlarms;
  ASSERT_EQ(fired.size(), 1);
  EXPECT_TRUE(fired[0].special);
  EXPECT_EQ(mark(kAudio), QStringLiteral("Y"));
}

// With the option at "0" the alarm names the entry's own zone and prefix; with "1" it leaves out
// what the entry is not needed for.
TEST_F(SqlTriggerTest, NeededCountersOnlyNamesOnlyWhatTheEntryIsNeededFor) {
  option(OptionKeys::LookupGrid, "1");
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "2");
  // The asterisk is the wildcard, so each callsign starting with DL is selected.
  option(OptionKeys::AudioAlarmSQLFilter, "Callsign LIKE 'DL*'");
  for (const char* countersOnly : {"0", "1"}) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    told_.clear();
    option(OptionKeys::AudioAnnounceNeededCountersOnly, QLatin1String(countersOnly));
    record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010")));
    const auto& fired = told_.sqlAlarms;
    ASSERT_EQ(fired.size(), 1) << countersOnly;
    // Without a log no zone award is pursued: the zone is named only as the entry's.
    EXPECT_EQ(fired[0].awards.cqZone, QLatin1String(*countersOnly == '1' ? "" : "14")) << countersOnly;
    // DL1 is taken from DL1ABC. It is not needed either, so it disappears together with the zone
    // when the option is "1".
    EXPECT_EQ(fired[0].awards.wpxPrefix, QLatin1String(*countersOnly == '1' ? "" : "DL1")) << countersOnly;
  }
}

TEST_F(SqlTriggerTest, AHiddenEntryCanStillFireItsTrigger) {
  option(OptionKeys::AutoHideEnable, "1");
  option(OptionKeys::AutoHideSpotNoteWord[0], "PIRATE");
  option(OptionKeys::AudioAlarm, "1");
  option(OptionKeys::AudioAlarmStyle, "2");
  // The expression reads the Hidden field, so hiding has to be decided and stored before the
  // expression is tested. Hiding itself silences the need alarms, not this one.
  option(OptionKeys::AudioAlarmSQLFilter, "Hidden = 'Y'");
  record(Spot(QStringLiteral("DL1ABC"), QStringLiteral("14010"), QStringLiteral("1200Z"), QStringLiteral("pirate")));
  EXPECT_EQ(told_.sqlAlarms.size(), 1);
  EXPECT_TRUE(told_.announce.isEmpty());
}
