// Writing options back: by their handlers as they change, and on close.
#include "ConfigFixture.h"

namespace {

// Where the window stands, in twips: minimized, it was last normal at the
// rectangle, and a restore would give it back only later (at first a null one).
class FakeWindow : public Common::PlacedWindow {
 public:
  QString name() const override { return "Config"; }
  // Empty on purpose: a position taken from here instead of normalTwips would be saved as 0 and
  // not as 1440 and 2880.
  QRect twips() const override { return QRect(); }
  QRect normalTwips() const override { return QRect(1440, 2880, 9000, 7000); }
  void setLeft(int) override {}
  void setTop(int) override {}
  void setWidth(int) override {}
  void setHeight(int) override {}
  Common::WindowState state() const override { return state_; }
  void setState(Common::WindowState s) override {
    // Counted as well as kept, because a restore followed by a minimize would end in the same
    // state and go unnoticed.
    state_ = s;
    ++stateChanges;
  }
  bool sizable() const override { return false; }
  bool visible() const override { return true; }
  double dpiX() const override { return 96; }
  double dpiY() const override { return 96; }
  void openWhereNew() override {}
  bool waitingToOpen() const override { return false; }
  bool shownThisRun() const override { return true; }
  Common::WindowState stateToKeep() const override { return state(); }
  Common::WindowState state_ = Common::WindowState::Minimized;
  int stateChanges = 0;
};

// A stored value for every option that differs from its default.
QString otherValue(const Config::Option& o) {
  switch (o.kind) {
    case OptionsModel::Kind::CheckBox:
      return o.def == "1" ? "0" : "1";
    case OptionsModel::Kind::OptionGroup:
      // Takes the last button, or the first when the last is the default. With buttons 0 to 2, a
      // default of 0 gives 2 and a default of 2 gives 0.
      return QString::number(QString::number(o.buttons.back()) == o.def ? o.buttons.front() : o.buttons.back());
    case OptionsModel::Kind::Slider:
      // The middle lies inside the range, so the load has no reason to change it; a range of 8 to
      // 24 gives 16.
      return QString::number((o.minimum + o.maximum) / 2);
    case OptionsModel::Kind::FontName:
      return "DejaVu Sans";
    case OptionsModel::Kind::TextBox:
      // The key is part of the text, so a value written back under another key shows up as a
      // difference.
      return "/tmp/value of " + o.key;
  }
  return {};
}

class ConfigSaveTest : public ConfigTest {
 protected:
  void SetUp() override {
    store("General", "Callsign", "W1AW");
    store("General", "OperatorLocation", "2");
  }
};

TEST_F(ConfigSaveTest, AFullLoadThenCloseKeepsEveryStoredValue) {
  for (const Config::Option& o : Config::Options()) {
    // Options without a key have nothing in the store to compare. A secret one would be moved to
    // the secret store and leave a marker behind, so its text could not stay the same.
    if (o.key.isEmpty() || o.transform == Config::Transform::Secret) continue;
    store(o.section, o.key, otherValue(o));
  }
  // Replaces the generic text, which the load would turn into upper case and so change.
  store("General", "Callsign", "W1AW/P");
  store("General", "AutoMinimizeDigiModeApp0", "0");  // written, never read: the box always reads 0
  store("General", "LastSNRUpdate", "2024-01-02 03:04:05");
  // Of each exclusive pair one box at most is ticked.
  store("General", "EnableNeededSNRPrediction0", "0");
  store("Email", "EmailServerEncryption", "0");
  // Taken before the load, so values that handlers write while loading are checked as well as
  // those written by the close.
  const auto before = iniValues();
  config.Form_Load();
  ASSERT_TRUE(config.state().loadComplete);
  close();
  const auto after = iniValues();
  // A key that has vanished makes at() throw, which also fails the test.
  for (const auto& [key, v] : before) EXPECT_EQ(after.at(key), v) << key.toStdString();
  // Only the help browser key (its box's handler writes it) joins.
  for (const auto& [key, v] : after) {
    if (!before.count(key)) {
      EXPECT_EQ(key, "General/HelpBrowser");
    }
  }
}

TEST_F(ConfigSaveTest, CloseWritesTheOptionsWithoutHandlers) {
  FakeWindow window;
  // Given before the close, which asks the window for the position it saves.
  config.setPlacedWindow(&window);
  config.Form_Load();
  model.setValue("MyCallsign", "VE3XYZ");
  model.select("LogFilterButton", 1);
  model.select("CWMode", 2);
  model.select("PruneStyle", 1);
  model.setValue("AgeFilterDuration", "25");
  model.select("NeedFilterMode", 1);
  model.setChecked("ServiceviaFKCheck(2)", true);
  // Nothing of these is written before the close.
  EXPECT_EQ(stored("General", "Callsign"), "W1AW");
  // Still absent, not merely unchanged: selecting the button wrote nothing.
  EXPECT_FALSE(stored("General", "LogFilter").has_value());
  close();
  const std::vector<std::tuple<const char*, const char*, QString>> expected = {
      {"General", "Callsign", "VE3XYZ"}, {"General", "OperatorLocation", "2"}, {"General", "LogFilter", "1"},
      {"General", "CWMode", "2"},        {"Spot", "PruneStyle", "1"},          {"Spot", "AgeFilter", "25"},
      {"Spot", "NeedUnworked", "1"},     {"General", "SSBFKMode", "1"},        {"Spot", "ProcessPriority", "3"},
      {"General", "AutoMinimizeDigiModeApp0", "0"}, {"Spot", "ConfigLeft", "1440"}, {"Spot", "ConfigTop", "2880"},
  };
  for (const auto& [section, key, v] : expected) EXPECT_EQ(stored(section, key), v) << key;
  // The age goes to the current key, AgeFilter; the earlier one is read but not created.
  EXPECT_FALSE(stored("Spot", "FreqFilterAgeKey").has_value());
  // Its last normal place, read without restoring it.
  EXPECT_EQ(window.state(), Common::WindowState::Minimized);
  // The state alone would not show a restore that was undone again.
  EXPECT_EQ(window.stateChanges, 0);
}

TEST_F(ConfigSaveTest, TheEarlierAgeKeyMovesToTheCurrentOneAndStays) {
  // With no AgeFilter stored, the 30 serves as its default and is then written under the current
  // key. The earlier entry is left as it was.
  store("Spot", "FreqFilterAgeKey", "30");
  config.Form_Load();
  close();
  EXPECT_EQ(stored("Spot", "AgeFilter"), "30");
  EXPECT_EQ(stored("Spot", "FreqFilterAgeKey"), "30");
}

TEST_F(ConfigSaveTest, ACloseBeforeTheLoadCompletedWritesOnlyThePosition) {
  FakeWindow window;
  config.setPlacedWindow(&window);
  // Holds just what SetUp stored. Form_Load is not called, so the controls are empty, and writing
  // them would damage these values.
  auto expected = iniValues();
  close();
  expected["Spot/ConfigLeft"] = "1440";
  expected["Spot/ConfigTop"] = "2880";
  EXPECT_EQ(iniValues(), expected);
}

TEST_F(ConfigSaveTest, TheOperatorsCloseHidesAndTheProgramsUnloadsTheFilterWindows) {
  // Reads the three counters afresh at each call: windows hidden, filter windows unloaded,
  // override database closed.
  const auto seen = [this] { return std::tuple(neighbours.hides, neighbours.unloads, neighbours.overrideCloses); };
  config.Form_Load();
  int cancel = 0;
  config.Form_QueryUnload(cancel, 0);
  // Mode 0 cancels the unload and hides the window, so it can be shown again without another load.
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(seen(), std::tuple(1, 0, 1));
  cancel = 0;
  config.Form_QueryUnload(cancel, 1);
  EXPECT_EQ(cancel, 0);
  // The second close adds an unload but no hide. The override database is closed both times, hence
  // the 2.
  EXPECT_EQ(seen(), std::tuple(1, 1, 2));
}

TEST_F(ConfigSaveTest, HandlersWriteTheirKeyAsTheValueChanges) {
  config.Form_Load();
  const std::vector<std::tuple<const char*, QString, const char*, const char*>> cases = {
      {"AudioAlarmSQLFilter", "Band = '20M'", "General", "AudioAlarmSQLFilter"},
      {"AnnounceStormCheck", "0", "General", "AnnounceStorm"},
      {"AutomaticRecomputationCheck", "0", "Spot", "AutomaticRecomputation"},
      {"LeaderboardNeedChk(1)", "1", "General", "LeaderboardNeed1"},
      {"eMailParam(5)", "465", "Email", "EmailServerPort"},
      {"SoundPathname(3)", "/snd/abc", "General", "AudioAlphanumericsPathname"},
      {"PhoneticsSpeedSlider", "2", "General", "PhoneticsSpeed"},
      {"ClusterAutoConnect(2)", "1", "Cluster", "ClusterAutoConnect2"},
      {"BrowserPathname", "/usr/bin/firefox", "General", "HelpBrowser"},
      {"SpotDatabasePathname", "/data/other.mdb", "Spot", "SpotDatabasePathname"},
  };
  for (const auto& [control, v, section, key] : cases) {
    model.setValue(control, v);
    // Read without a close in between, so the value can only have come from the control's handler.
    EXPECT_EQ(stored(section, key), v) << control;
  }
  // The browser path belongs under General/HelpBrowser and must not also appear under the
  // control's own name.
  EXPECT_FALSE(stored("Spot", "BrowserPathname").has_value());
}

TEST_F(ConfigSaveTest, AValueSetFromCodeRunsItsHandlerOnceAndTheIgnoreFlagSuppressesIt) {
  const std::vector<bool>& mirrored = neighbours.mirrored;
  config.Form_Load();
  model.setChecked("AudioAlarmCheck", true);
  model.setChecked("AudioAlarmCheck", true);  // no change, no handler
  // One entry after two identical calls: the handler runs on a change of value, not on each
  // assignment.
  EXPECT_EQ(mirrored, std::vector<bool>{true});
  EXPECT_EQ(stored("General", "AudioAlarm"), "1");
  {
    // Handlers of this one control stay silent until the block ends. The value itself still
    // changes, so the box reads 0 while the store keeps 1.
    OptionsModel::IgnoreScope ignore(model, "AudioAlarmCheck");
    model.setChecked("AudioAlarmCheck", false);
  }
  EXPECT_EQ(mirrored, std::vector<bool>{true});
  EXPECT_EQ(stored("General", "AudioAlarm"), "1");
  EXPECT_EQ(value("AudioAlarmCheck"), "0");
}

TEST_F(ConfigSaveTest, TheAlarmStyleAndMatchFilterHandlersKeepTheirControlsInStep) {
  neighbours.spotFilter = QString("Band = '40M'");
  config.Form_Load();
  // Following the spot filter copies its text into the alarm's filter and selects style 2, which
  // is saved. That style also decides which announcement boxes can be used.
  model.setChecked("AudioAlarmFollowSDBFilterCheck", true);
  EXPECT_EQ(value("AudioAlarmSQLFilter"), "Band = '40M'");
  EXPECT_EQ(value("AudioAlarmStyle"), "2");
  EXPECT_EQ(stored("General", "AudioAlarmStyle"), "2");
  EXPECT_TRUE(model.enabled("AudioAnnounceSQLNeededCountersOnlyCheck"));
  EXPECT_FALSE(model.enabled("AudioAnnounceUnconfirmedInfoCheck"));
  // The link works in the other direction too: leaving style 2 unticks the follow box and saves
  // that, and the enabled boxes change over.
  model.select("AudioAlarmStyle", 0);
  EXPECT_EQ(value("AudioAlarmFollowSDBFilterCheck"), "0");
  EXPECT_EQ(stored("General", "AudioAlarmFollowSDBFilter"), "0");
  EXPECT_TRUE(model.enabled("AnnounceSpecialCreationCheck"));
  EXPECT_FALSE(model.enabled("AudioAnnounceSQLNeededCountersOnlyCheck"));
}

TEST_F(ConfigSaveTest, EditingATriggerExpressionClearsItsInvalidMark) {
  config.Form_Load();
  for (const char* channel : {"Audio", "Email"}) {
    const QString style = QLatin1String(channel) + QStringLiteral("AlarmStyle(2)");
    // The two filters are not named alike: AudioAlarmSQLFilter has "Alarm" in it, EmailSQLFilter
    // does not.
    const QString filter = QLatin1String(channel) + (QLatin1String(channel) == QLatin1String("Audio")
                                                         ? QStringLiteral("AlarmSQLFilter")
                                                         : QStringLiteral("SQLFilter"));
    // Stands for the mark an invalid expression leaves. The edit sets the colour back to 0 without
    // checking the new text in this test.
    model.setProperty(style, OptionsModel::kForeColor, QStringLiteral("red"));
    model.setValue(filter, QStringLiteral("Band = '20M'"));
    EXPECT_EQ(model.property(style, OptionsModel::kForeColor), QVariant(0)) << channel;
  }
}

TEST_F(ConfigSaveTest, FixedControlsSpringBack) {
  config.Form_Load();
  model.setChecked("AutoMinimizeCheck(0)", true);
  model.setChecked("ServiceviaFKCheck(0)", false);
  // The counterpart to the two fixed boxes: index 1 of the same array keeps its tick, so the
  // spring-back is tied to index 0.
  model.setChecked("AutoMinimizeCheck(1)", true);
  EXPECT_EQ(value("AutoMinimizeCheck(0)"), "0");
  EXPECT_EQ(value("ServiceviaFKCheck(0)"), "1");
  EXPECT_EQ(value("AutoMinimizeCheck(1)"), "1");
}

}  // namespace
