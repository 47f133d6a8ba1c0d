// An empty settings store: every option of every tab at its default.
#include "ConfigFixture.h"

namespace {

using Expected = std::vector<std::pair<const char*, QString>>;

// The store is left empty, so the two values here that are not defaults, callsign and location,
// come from the fake first-run dialogs.
class ConfigDefaultsTest : public ConfigTest {
 protected:
  void SetUp() override { config.Form_Load(); }
  // Values are compared as text whatever the control: "1" is a ticked box or a selected button's
  // number. EXPECT_EQ lets the table run on after a mismatch, and the control's name tells the
  // failures apart.
  void expectAll(const Expected& table) {
    for (const auto& [control, expected] : table) EXPECT_EQ(value(control), expected) << control;
  }
  // The program folder is a temporary one, so default paths cannot be written out in the tables
  // and are built when the test runs.
  QString below(const char* path) { return home.programFolder() + QString::fromLatin1(path); }
};

// K1ABC is the fake dialog's "k1abc" in upper case and 5 is its location answer. The remaining
// entries are what the load puts in for keys that are absent.
TEST_F(ConfigDefaultsTest, GeneralTab) {
  expectAll({
      {"MyCallsign", "K1ABC"}, {"OperatorLocation", "5"}, {"LogFilterButton", "0"}, {"DistanceUnit", "0"},
      {"DualMonitorCheck", "0"}, {"ConfirmDeletionCheck", "1"}, {"BrowserPathname", ""}, {"LogDebugInfo", "0"},
      {"SeekEverythingCheck", "0"}, {"XcvrSplitCheck", "1"}, {"SaveSpotNotesCheck", "0"}, {"SpotXcvrSplitCheck", "1"},
      {"IgnoreEmptyNotesCheck", "1"}, {"ModeFromNotesCheck", "1"}, {"ModeFromNotesQSXCheck", "0"},
      {"CaptureGridCheck", "1"}, {"LookupGridCheck", "0"}, {"CaptureSNRCheck", "0"}, {"MaxSNRODX", "200"},
      {"AcceptFilterUpdatesCheck", "0"}, {"FKMacrosEnabledCheck", "0"}, {"AutoPropForecastCheck", "0"},
      {"EnableSNRPredictionCheck", "0"}, {"SNRPredictionKindCheck(0)", "0"}, {"SNRPredictionKindCheck(1)", "0"},
      {"AutostartSuvelaCheck", "0"}, {"DefaultSNR", "20"}, {"AutoOrliskLookupCheck", "0"},
      {"DXGridSourceCheck(0)", "1"}, {"DXGridSourceCheck(1)", "1"}, {"DXGridSourceCheck(3)", "0"},
      // Transceiver modes and the digital-mode application.
      {"RTTYMode", "0"}, {"DigiMode", "2"}, {"CWMode", "0"}, {"WSJTXMode", "1"}, {"ServiceviaFKCheck(0)", "1"},
      {"ServiceviaFKCheck(1)", "0"}, {"ServiceviaFKCheck(2)", "0"}, {"ServiceviaFKCheck(3)", "0"},
      {"ServiceviaFKCheck(4)", "0"}, {"AutoRestoreCheck(0)", "1"}, {"AutoRestoreCheck(1)", "1"},
      {"AutoRestoreCheck(2)", "1"}, {"AutoRestoreCheck(3)", "1"}, {"AutoRestoreCheck(4)", "1"},
      {"AutoMinimizeCheck(0)", "0"}, {"AutoMinimizeCheck(1)", "0"}, {"AutoMinimizeCheck(2)", "0"},
      {"AutoMinimizeCheck(3)", "0"}, {"AutoMinimizeCheck(4)", "0"}, {"DigiModeApp", "Fennick"},
      {"PostQSYCommand", ""}, {"PostQSYDelay", "0"},
  });
  // The answer has to arrive in the configuration's own lookups too, not just in the control:
  // button 5 gives index 5 and the field name EU.
  EXPECT_EQ(config.GetOperatorLocationIndex(), 5);
  EXPECT_EQ(config.GetOperatorLocationFieldName(), "EU");
  EXPECT_TRUE(model.enabled("DigiModeAppConnect"));
}

TEST_F(ConfigDefaultsTest, SpotSourcesTab) { expectAll({{"TalkWavFilename", ""}}); }

TEST_F(ConfigDefaultsTest, SpotDatabaseDisplayTab) {
  expectAll({{"DateSort", "0"}, {"EnableAutoscrollOnNewNeedCheck", "0"}, {"DateFormat", "ddddd hhnn"}});
}

// Both pruning limits have a default, 7 for the age and 30 for the size, although PruneStyle 0
// selects pruning by age.
TEST_F(ConfigDefaultsTest, SpotDatabaseTab) {
  expectAll({
      {"SpotDatabasePathname", below("/Databases/Spots.mdb")}, {"PruneChk(2)", "0"}, {"PruneRetentionDays", "7"},
      {"PruneMaxSize", "30"}, {"PruneStyle", "0"}, {"PruneChk(0)", "0"}, {"PruneChk(1)", "0"}, {"PruneChk(3)", "0"},
      {"ProcessPriority", "3"}, {"AutomaticRecomputationCheck", "1"},
      // Spot and filter parameters.
      {"SpotAgeConstraint", "15"}, {"LotWUploadConstraint", ""}, {"eQSLUploadConstraint", ""},
      {"SpotCombinationTimeConstraint", "60"}, {"SpotCombinationFreqConstraint", "2"},
      {"RecordCumulativeCheck(0)", "1"}, {"RecordCumulativeCheck(1)", "0"}, {"IncludeFreqInCumulativeCheck", "0"},
      {"MaintainEntityBandModeFieldsCheck", "0"}, {"FreqFilterRange", "10"}, {"AgeFilterDuration", "60"},
      {"NeedFilterMode", "0"},
  });
  // Mode 0 is the unworked choice; a stored NeedUnworked of 1 selects the unconfirmed one instead.
  EXPECT_TRUE(config.NeedFilterUnworked());
  // A tooltip is a property and not a value, so the table above cannot cover it.
  EXPECT_EQ(model.property("PerfParam(3)", OptionsModel::kToolTip).toString(),
            "Spot Database Entries not pruned because they are tagged with NoPrune in the Special Callsigns list");
}

// The email alarm starts at style 1, where the audio alarm starts at 0. That style decides the
// state of EmailConfigCheck(2), so a changed default here also changes the enabled checks below.
TEST_F(ConfigDefaultsTest, EmailAlarmTab) {
  expectAll({
      {"EmailAlarmStyle", "1"}, {"EmailSQLFilter", ""}, {"EmailSpecialCreationCheck", "1"},
      {"SQLFontSizeSlider(0)", "8"}, {"EmailEnabledCheck", "0"}, {"EmailConfigCheck(0)", "0"},
      {"EmailConfigCheck(1)", "0"}, {"EmailConfigCheck(2)", "1"}, {"EmailConfigCheck(3)", "0"},
      {"EmailUnconfirmedCheck", "0"}, {"DXpeditionMonitorCallsign", ""}, {"DXpeditionMonitorEnabledCheck", "0"},
      {"DXpeditioneMailParam(0)", ""}, {"DXpeditioneMailParam(1)", ""}, {"eMailParam(0)", ""}, {"eMailParam(1)", ""},
      {"eMailParam(2)", ""}, {"EmailAuthenticationCheck", "0"}, {"eMailParam(3)", ""}, {"eMailParam(4)", ""},
      {"eMailParam(5)", "25"}, {"EmailConfigCheck(4)", "0"}, {"EmailConfigCheck(5)", "0"},
  });
  // Needed && Filtered: the SQL box is checked but cannot be changed; no authentication: no login.
  EXPECT_FALSE(model.enabled("EmailConfigCheck(2)"));
  // The login fields follow EmailAuthenticationCheck, which is 0 in the table, so the load must
  // have applied that dependency and not just filled in the values.
  EXPECT_FALSE(model.enabled("eMailParam(3)"));
  EXPECT_FALSE(model.enabled("eMailParam(4)"));
  // The slider's 8 has to be passed on to the filter's font and to the label beside it; the table
  // would be satisfied by a value that stopped at the slider.
  EXPECT_EQ(model.property("EmailSQLFilter", OptionsModel::kFontSize).toInt(), 8);
  EXPECT_EQ(model.property("SQLFontSizeLabel(0)", OptionsModel::kCaption).toString(), "8");
}

// Sound paths 0 and 1 are files, while 2, 3 and 4 are folders; the five defaults lie below the
// program folder.
TEST_F(ConfigDefaultsTest, AudioAlarmTab) {
  expectAll({
      {"AudioAlarmCheck", "0"}, {"AudioAlarmStyle", "0"}, {"AudioAlarmSQLFilter", ""},
      {"AudioAlarmFollowSDBFilterCheck", "0"}, {"AudioAnnounceSQLNeededCountersOnlyCheck", "0"},
      {"SQLFontSizeSlider(1)", "8"}, {"AudioAutoReenableCheck", "0"}, {"AudioAnnounceInfoCheck", "0"},
      {"AudioAnnounceFrequencyCheck", "0"}, {"AudioAnnounceUnconfirmedInfoCheck", "0"},
      {"SuppressMarathonAnnouncementCheck", "0"}, {"AnnounceStormCheck", "1"}, {"AudioAnnounceCallsignCheck", "0"},
      {"AnnounceSpecialCreationCheck", "1"}, {"AudioAnnounceCallsignPhoneticallyCheck", "0"},
      {"PhoneticsSpeedSlider", "1"}, {"TestCallsign", "TE1ST"}, {"AnnounceFreqChangesCheck", "0"},
      {"AnnounceModeChangesCheck", "0"}, {"AudioFlagLotWCheck", "0"}, {"AudioFlageQSLCheck", "0"},
      {"SoundPathname(1)", below("/Sounds/DX!.wav")}, {"PlayIntroCheck", "0"},
      {"SoundPathname(0)", below("/Sounds/Intro.wav")}, {"SoundPathname(2)", below("/Sounds")},
      {"SoundPathname(3)", below("/Sounds/Alphanumerics")}, {"SoundPathname(4)", below("/Sounds/Phonetics")},
  });
  // Slider 1 serves the audio filter as slider 0 serves the email filter, so a mix-up of the two
  // indexes would matter here.
  EXPECT_EQ(model.property("AudioAlarmSQLFilter", OptionsModel::kFontSize).toInt(), 8);
  // The phonetics box can be ticked although AudioAnnounceCallsignCheck is 0, whereas the speed
  // slider is disabled while the phonetics box itself is 0.
  EXPECT_TRUE(model.enabled("AudioAnnounceCallsignPhoneticallyCheck"));
  EXPECT_FALSE(model.enabled("PhoneticsSpeedSlider"));
}

// The three boxes are independent defaults and not a group: box 2 starts ticked, the other two do
// not.
TEST_F(ConfigDefaultsTest, SpecialCallsignsTab) {
  expectAll({{"IgnoreBadSourceCheck", "0"}, {"LeaderboardNeedChk(0)", "0"}, {"LeaderboardNeedChk(1)", "0"},
             {"LeaderboardNeedChk(2)", "1"}});
}

TEST_F(ConfigDefaultsTest, SpotSourceDisplayTab) {
  // The receive panes' columns line up in the system's fixed-width font.
  expectAll({{"ClusterDisplayFontSelector", "Monospace"}, {"ClusterDisplayFontSizeSlider", "10"},
             {"IRCDisplayFontSelector", "Monospace"}, {"IRCDisplayFontSizeSlider", "10"},
             {"PacketDisplayFontSelector", "Monospace"}, {"PacketDisplayFontSizeSlider", "10"},
             {"ClusterKeyboardFontSelector", "MS Sans Serif"}});
  // The labels repeat the slider sizes as captions. One loop is enough because the three panes
  // start at the same size, 10.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(model.property(QStringLiteral("SpotSourceDisplayFontSizeLabel(%1)").arg(i), OptionsModel::kCaption), "10");
}

TEST_F(ConfigDefaultsTest, FirstRunAsksLocationThenCallsignAndCreatesTheSpotDatabase) {
  // The list is in call order: the location is asked before the callsign, and the default hosts
  // are set up after both.
  EXPECT_EQ(calls, QStringList({"origin", "callsign", "hosts"}));
  // The path is compared in full and must occur once, so a second attempt to create the same
  // database would fail the test.
  EXPECT_EQ(created, QStringList{home.programFolder() + "/Databases/Spots.mdb"});
  EXPECT_EQ(model.property("SpotDatabaseFileGroupCmd(1)", OptionsModel::kCaption), "Open");
  EXPECT_TRUE(model.enabled("SpotDatabaseFileGroupCmd(1)"));
  // A database that cannot be created is reported in a message, so an empty list shows that the
  // creation went through.
  EXPECT_TRUE(messages.isEmpty());
  // Set once the load has run to its end; closing writes the options back only after that.
  EXPECT_TRUE(config.state().loadComplete);
}

}  // namespace
