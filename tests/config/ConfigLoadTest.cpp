// Loading stored options: conversions, bad values, first-run dialogs, the spot
// database file and the handlers the load runs.
#include "ConfigFixture.h"

#include "common/ErrorLog.h"

#include <QDir>

namespace {

struct Stored {
  const char* section;
  const char* key;
  const char* text;
};

// The stored values go in first, then the one named control is compared with the expected text;
// "what" labels the case in a failure.
struct Case {
  const char* what;
  std::vector<Stored> stored;
  const char* control;
  QString expected;
};

class ConfigLoadTest : public ConfigTest {
 protected:
  // With both values present the load raises no first-run dialog. Tests of those dialogs overwrite
  // the location afterwards.
  void SetUp() override { store("General", "Callsign", "W1AW"), store("General", "OperatorLocation", "1"); }

  // Loads one case's stored values into a store of its own, then checks it.
  template <class Check>
  void loadCase(const Case& c, Check check) {
    SCOPED_TRACE(c.what);
    testing_support::TempHome fresh;
    OptionsModel m;
    // This configuration is given no neighbours, so the load also has to reach its end with nobody
    // to ask or inform.
    Config cfg(m);
    // The location stored by SetUp went into the fixture's own store, not this one, so it is
    // stored again.
    store("General", "OperatorLocation", "1");
    store("Email", "EmailServerPort", "587");  // read in the last stage
    // Written after the two general values, so a case may replace them, as the one with the port "
    // 587" does.
    for (const Stored& s : c.stored) store(s.section, s.key, s.text);
    cfg.Form_Load();
    EXPECT_EQ(m.value(c.control), c.expected);
    EXPECT_TRUE(cfg.state().loadComplete);
    check(m, fresh);
  }
};

TEST_F(ConfigLoadTest, StoredValuesReachTheirControls) {
  // Halves round to the even neighbour: 10.5 gives 10 and 11.5 gives 12. A size of 30 is held to
  // the slider's end, 24. The earlier age key counts only while the current one is missing: 30
  // alone gives 30, but 30 with a current 45 gives 45.
  const std::vector<Case> cases = {
      {"callsign upper-cased, suffix kept", {{"General", "Callsign", "dl1xyz/p"}}, "MyCallsign", "DL1XYZ/P"},
      {"DMA with no CW service key checks it", {{"General", "CWMode", "2"}}, "ServiceviaFKCheck(1)", "1"},
      {"DMA with the CW service key stored as 0", {{"General", "CWMode", "2"}, {"General", "CWFKMode", "0"}},
       "ServiceviaFKCheck(1)", "0"},
      {"the digital row never auto-minimises", {{"General", "AutoMinimizeDigiModeApp0", "1"}}, "AutoMinimizeCheck(0)", "0"},
      {"a blank application name", {{"General", "DigiModeApp", "   "}}, "DigiModeApp", "Fennick"},
      {"prune style 2 is age-based", {{"Spot", "PruneStyle", "2"}}, "PruneStyle", "0"},
      {"prune style 1 is size-based", {{"Spot", "PruneStyle", "1"}}, "PruneStyle", "1"},
      {"the earlier age key is the default", {{"Spot", "FreqFilterAgeKey", "30"}}, "AgeFilterDuration", "30"},
      {"the current age key wins", {{"Spot", "FreqFilterAgeKey", "30"}, {"Spot", "AgeFilter", "45"}}, "AgeFilterDuration", "45"},
      {"pane size ten and a half", {{"Display", "PaneFontSize", "10.5"}}, "ClusterDisplayFontSizeSlider", "10"},
      {"pane size eleven and a half", {{"IRCDisplay", "PaneFontSize", "11.5"}}, "IRCDisplayFontSizeSlider", "12"},
      {"SQL font size 16", {{"General", "AudioSQLFontSizeSlider", "16"}}, "SQLFontSizeSlider(1)", "16"},
      {"SQL font size past the slider", {{"General", "EmailSQLFontSizeSlider", "30"}}, "SQLFontSizeSlider(0)", "24"},
      {"an address loses its blanks", {{"Email", "EmailFromAddress", " me@example.org "}}, "eMailParam(0)", "me@example.org"},
      {"the port keeps its blanks", {{"Email", "EmailServerPort", " 587"}}, "eMailParam(5)", " 587"},
      {"need filter on unconfirmed", {{"Spot", "NeedUnworked", "1"}}, "NeedFilterMode", "1"},
      {"numbers in the locale's form", {{"Spot", "ProcessPriority", "1.0"}}, "ProcessPriority", "1"},
  };
  for (const Case& c : cases) loadCase(c, [](OptionsModel&, testing_support::TempHome&) {});
}

TEST_F(ConfigLoadTest, BadValuesFallBackToTheirDefaultsAndTheLoadGoesOn) {
  // A value can be bad in three ways: a number no button has, text that is not a number, and a
  // number too large, such as 40000, which is above the 16-bit limit of 32767. In each case the
  // expected value is the default.
  const std::vector<Case> cases = {
      {"log filter without a button", {{"General", "LogFilter", "7"}}, "LogFilterButton", "0"},
      {"RTTY mode without a button", {{"General", "RTTYMode", "6"}}, "RTTYMode", "0"},
      {"sort order without a button", {{"General", "DateSortOrder", "5"}}, "DateSort", "0"},
      {"priority without a button", {{"Spot", "ProcessPriority", "0"}}, "ProcessPriority", "3"},
      {"alarm style without a button", {{"General", "AudioAlarmStyle", "7"}}, "AudioAlarmStyle", "0"},
      {"check box state 7", {{"Spot", "PruneOnStartup", "7"}}, "PruneChk(0)", "0"},
      {"check box not a number", {{"General", "XcvrSplit", "yes"}}, "XcvrSplitCheck", "1"},
      {"integer out of range", {{"General", "IgnoreEmptyNotes", "40000"}}, "IgnoreEmptyNotesCheck", "1"},
      {"font size not a number", {{"General", "AudioSQLFontSizeSlider", "big"}}, "SQLFontSizeSlider(1)", "8"},
      {"special-callsign mail not a number", {{"General", "EmailSpecialCreation", "x"}}, "EmailSpecialCreationCheck", "1"},
      {"need filter without a button", {{"Spot", "NeedUnworked", "2"}}, "NeedFilterMode", "0"},
      {"pane size not a number", {{"PacketDisplay", "PaneFontSize", "ten"}}, "PacketDisplayFontSizeSlider", "10"},
  };
  for (const Case& c : cases)
    loadCase(c, [&](OptionsModel& m, testing_support::TempHome& fresh) {
      // The port is read in the last stage, so finding 587 shows that the load went on past the
      // bad value.
      EXPECT_EQ(m.value("eMailParam(5)"), "587");
      const QString log = fresh.readLog();
      // The bad value must be the first one a case stores, because the log is searched for that
      // entry's section, key and text.
      const Stored& bad = c.stored.front();
      EXPECT_TRUE(log.contains(QString::fromLatin1(bad.section) + "/" + bad.key)) << log.toStdString();
      EXPECT_TRUE(log.contains(QString::fromLatin1(bad.text))) << log.toStdString();
    });
}

TEST_F(ConfigLoadTest, AnUnknownLocationSelectsNoRegionAndAsksNothing) {
  // Replaces the 1 from SetUp. A 9 matches no region but still counts as stored, so unlike 0 it
  // does not bring up the location dialog; it is logged instead.
  store("General", "OperatorLocation", "9");
  config.Form_Load();
  EXPECT_EQ(value("OperatorLocation"), "");
  EXPECT_EQ(config.GetOperatorLocationIndex(), 0);
  EXPECT_EQ(config.GetOperatorLocationFieldName(), "");
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(home.readLog().contains("General/OperatorLocation"));
}

TEST_F(ConfigLoadTest, AStoredCallsignWithoutLocationAsksOnlyTheLocation) {
  // A stored 0 means the location was not chosen yet. The callsign from SetUp is present, so the
  // location is the only question and the default hosts are not set up.
  store("General", "OperatorLocation", "0");
  originAnswer = 8;
  config.Form_Load();
  EXPECT_EQ(calls, QStringList{"origin"});
  EXPECT_EQ(value("OperatorLocation"), "8");
  EXPECT_EQ(config.GetOperatorLocationFieldName(), "OC");
}

TEST_F(ConfigLoadTest, ClosingTheLocationDialogLeavesTheLocationUnset) {
  store("General", "OperatorLocation", "0");
  // The fake dialog then returns without selecting a region.
  originAnswer = 0;
  config.Form_Load();
  EXPECT_EQ(config.GetOperatorLocationIndex(), 0);
  close();
  // The 0 is written back, and since a stored 0 brings up the question, the next start will ask
  // again.
  EXPECT_EQ(stored("General", "OperatorLocation"), "0");
}

TEST_F(ConfigLoadTest, KeysMatchWithoutRegardToCase) {
  // The first store finds the General/Callsign entry that SetUp wrote and replaces its W1AW,
  // despite the different spelling.
  store("general", "CALLSIGN", "g0abc");
  store("SPOT", "prunemaxsize", "55");
  store("email", "EMAILSERVERPORT", "2525");
  store("display", "panefontname", "DejaVu Sans");
  config.Form_Load();
  EXPECT_EQ(value("MyCallsign"), "G0ABC");
  EXPECT_EQ(value("PruneMaxSize"), "55");
  EXPECT_EQ(value("eMailParam(5)"), "2525");
  EXPECT_EQ(value("ClusterDisplayFontSelector"), "DejaVu Sans");
  close();
  // Written back under the stored spelling: one value each, not two.
  const QString ini = iniText().toLower();
  // The text was lower-cased first, so a second entry in another spelling would be counted here
  // too.
  EXPECT_EQ(ini.count("callsign="), 1);
  EXPECT_EQ(ini.count("prunemaxsize="), 1);
  EXPECT_EQ(stored("General", "Callsign"), "G0ABC");
}

TEST_F(ConfigLoadTest, ASpotDatabaseFolderIsCreatedForTheStoredPath) {
  // Two folder levels are missing, so creating just the last one would not be enough.
  const QString path = home.path() + "/elsewhere/deeper/Spots.mdb";
  store("Spot", "SpotDatabasePathname", path);
  config.Form_Load();
  EXPECT_TRUE(QDir(home.path() + "/elsewhere/deeper").exists());
  // The path is handed over unchanged and once.
  EXPECT_EQ(created, QStringList{path});
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConfigLoadTest, AnExistingSpotDatabaseIsOpenedNotCreated) {
  QDir().mkpath(home.programFolder() + "/Databases");
  // An empty file is enough: the load decides between opening and creating by whether the file is
  // there.
  QFile(home.programFolder() + "/Databases/Spots.mdb").open(QIODevice::WriteOnly);
  config.Form_Load();
  EXPECT_TRUE(created.isEmpty());
  EXPECT_EQ(model.property("SpotDatabaseFileGroupCmd(1)", OptionsModel::kCaption), "Open");
}

TEST_F(ConfigLoadTest, ASpotDatabasePathThatCannotBeCreatedIsReportedAndKept) {
  // One path names no folder at all, and the other lies where folders cannot be made.
  for (const QString& path : {QStringLiteral("Spots.mdb"), QStringLiteral("/proc/no/such/Spots.mdb")}) {
    SCOPED_TRACE(path.toStdString());
    // The fixture's handler collects the messages of both rounds, so the first round's text has to
    // go before the second is compared.
    messages.clear();
    testing_support::TempHome fresh;
    OptionsModel m;
    Config cfg(m);
    store("General", "OperatorLocation", "1");
    store("Spot", "SpotDatabasePathname", path);
    cfg.Form_Load();
    EXPECT_EQ(messages, QStringList{"Harnwick: the specified Spot Database pathname " + path +
                                    " doesn't exist, and one cannot be created in this location"});
    // The path stays in its box, and the button stays usable, so the operator can see what was
    // wrong and correct it.
    EXPECT_EQ(m.value("SpotDatabasePathname"), path);
    EXPECT_TRUE(m.enabled("SpotDatabaseFileGroupCmd(1)"));
    EXPECT_TRUE(cfg.state().loadComplete);
  }
}

TEST_F(ConfigLoadTest, TheLoadAppliesOptionsThroughTheirHandlers) {
  store("Spot", "ProcessPriority", "1");
  store("General", "EnableSNRPrediction", "1");
  store("General", "DiagMode", "1");
  config.Form_Load();
  // One entry in each list: the priority is set for this program and sent to the others once, not
  // again for later options.
  EXPECT_EQ(neighbours.priorities, std::vector<int>{1});
  EXPECT_EQ(neighbours.sentPriorities, std::vector<int>{1});
  QTimer* watchdog = config.timer("SNRDequeueWatchdogTimer");
  EXPECT_TRUE(watchdog->isActive());
  // In milliseconds, so 15 seconds.
  EXPECT_EQ(watchdog->interval(), 15000);
  EXPECT_TRUE(model.enabled("DefaultSNR"));
  EXPECT_TRUE(Common::GetDebug());
}

TEST_F(ConfigLoadTest, TheStoredSortOrderIsAppliedWithoutSavingOrSorting) {
  store("General", "DateSortOrder", "1");
  config.Form_Load();
  // A stored 1 arrives as ascending = false. The order is handed on during the load, but the
  // display is not sorted yet.
  EXPECT_EQ(neighbours.orders, std::vector<bool>{false});
  EXPECT_EQ(neighbours.sorts, 0);
  // Later changes sort the display and are saved.
  model.select("DateSort", 0);
  EXPECT_EQ(neighbours.sorts, 1);
  EXPECT_EQ(stored("General", "DateSortOrder"), "0");
}

TEST_F(ConfigLoadTest, NoStoredRefreshTimeMeansNow) {
  config.Form_Load();
  const QDateTime kept = QDateTime::fromString(neighbours.lastSNRUpdate(), "yyyy-MM-dd HH:mm:ss");
  // The comparison below has no meaning for an unreadable time, so the test stops here.
  ASSERT_TRUE(kept.isValid());
  // The text is in UTC but is parsed as local time. Rebuilding it from its date and time as UTC
  // keeps the machine's offset out of the difference, for which five seconds are allowed.
  EXPECT_LE(std::abs(QDateTime(kept.date(), kept.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST_F(ConfigLoadTest, DuringShutdownNothingIsReadAndNothingSaved) {
  neighbours.shuttingDown = true;
  store("General", "Callsign", "w1aw");
  config.Form_Load();
  EXPECT_EQ(value("MyCallsign"), "");
  EXPECT_FALSE(config.state().loadComplete);
  // Even the program's own close must not write, because the controls are still empty and would
  // replace the stored callsign.
  close(1);
  EXPECT_EQ(stored("General", "Callsign"), "w1aw");
  // Nothing here stored this key, so its absence shows that the close did not write the options.
  EXPECT_FALSE(stored("General", "DeleteConfirmation").has_value());
}

// The text comes from a static function of the age alone, so no fixture is needed. Empty,
// non-numeric, negative and too large ages get the same text as 0. An age of 1 reads "minute"
// without a number, while 2 reads "2 minutes".
TEST(AgeFilterToolTip, FollowsTheMaximumAge) {
  const QString none = "Checking this box will have no effect because the Age filter's 'Maximum Age' setting is 0";
  const QString lead = "Check to display only Spot Database Entries whose stations were spotted within the last ";
  const std::vector<std::pair<QString, QString>> cases = {
      {"0", none}, {"", none}, {"abc", none}, {"40000", none}, {"-3", none},
      {"1", lead + "minute"}, {"2", lead + "2 minutes"}, {"90", lead + "90 minutes"},
  };
  for (const auto& [age, tip] : cases) EXPECT_EQ(Config::AgeFilterToolTip(age), tip) << age.toStdString();
}

}  // namespace
