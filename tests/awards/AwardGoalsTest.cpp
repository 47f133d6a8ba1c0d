/*
 * Checks which awards count as goals of the operator. A test saves settings as text, calls
 * LoadAwardGoals to read them into the module, and then asks the sought functions, which answer by
 * award and by band, mode or category index. The tests keep to the order save, load, ask, because
 * the answers come from the load and not from the saving. The base fixture gives each test a fresh
 * settings store, so a goal that was not saved shows its default.
 */
#include "AwardLogTest.h"

#include "awards/LogDatabaseModule.h"

#include <functional>

namespace {

using namespace LogDatabaseModule;
using testing_support::AwardLogTest;

class AwardGoalsTest : public AwardLogTest {
 protected:
  // Saves one goal as text in the place LoadAwardGoals reads. It stays in the store until the test
  // ends, so later loads in the same test see it as well.
  void goal(const char* key, const char* value) {
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QLatin1String(key), QLatin1String(value));
  }
};

TEST_F(AwardGoalsTest, WithoutSettingsOnlyDXCCAndTheIOTAAndMarathonMixedAwardsAreSought) {
  LoadAwardGoals();
  // DXCC uses one index range for bands (3 to 13) and modes (14 to 17). The loop runs past both
  // ends, so that 2 and 18 prove the bounds and -1 proves that an unknown band or mode is not
  // sought.
  for (int i = -1; i <= 20; ++i) EXPECT_EQ(DXCCAwardSought(std::int16_t(i)), i >= 3 && i <= 17) << i;
  EXPECT_TRUE(IOTAMixedAwardSought());
  EXPECT_TRUE(IOTACategoryAwardSought(0));
  EXPECT_FALSE(IOTACategoryAwardSought(1));
  EXPECT_TRUE(MarathonMixedAwardSought());
  struct Sought {
    const char* name;
    // Wrapping each question in a function lets awards with one index, two indexes or none share
    // one table.
    std::function<bool()> sought;
  } others[] = {
      {"WAZ mixed", [] { return WAZMixedAwardSought(); }},       {"WAZ 20M", [] { return WAZBandAwardSought(7); }},
      {"WAZ CW", [] { return WAZModeAwardSought(16); }},         {"WAZ 20M CW", [] { return WAZBandModeAwardSought(7, 16); }},
      {"Marathon 20M", [] { return MarathonBandAwardSought(10); }}, {"Marathon CW", [] { return MarathonModeAwardSought(19); }},
      {"VUCC 6M", [] { return VUCCBandAwardSought(2); }},        {"WAS mixed", [] { return WASAwardSought(); }},
      {"WAS 20M", [] { return WASBandAwardSought(7); }},         {"WAS CW", [] { return WASModeAwardSought(20); }},
      {"WPX mixed", [] { return WPXAwardSought(); }},            {"WPX 20M", [] { return WPXBandAwardSought(8); }},
      {"WPX CW", [] { return WPXModeAwardSought(16); }},
  };
  for (const Sought& s : others) EXPECT_FALSE(s.sought()) << s.name;
}

// The cases run in order on one settings store, and each adds its key to those saved before. That
// works because a case asks only about the goal it has just set.
TEST_F(AwardGoalsTest, EachGoalIsReadUnderItsKeyAndSoughtOnlyAtOne) {
  struct Case {
    const char* key;
    // Only the number 1 makes a goal sought: "0" and "2" do not. Text that is no number leaves the
    // default, so "x" for the 20M DXCC goal gives true, as if nothing had been saved.
    const char* value;
    // Band and mode indexes differ between awards and can't be carried over: 60M is 7 for the
    // Marathon but 5 for WPX, and Digital is 20 for WAZ but 17 for WPX.
    std::function<bool()> sought;
    bool expected;
  } cases[] = {
      {"Award20M", "0", [] { return DXCCAwardSought(7); }, false},
      {"Award20M", "2", [] { return DXCCAwardSought(7); }, false},
      {"Award20M", "x", [] { return DXCCAwardSought(7); }, true},
      {"AwardPSK31", "0", [] { return DXCCAwardSought(17); }, false},
      {"IotaBandCategory0", "0", [] { return IOTAMixedAwardSought(); }, false},
      {"IotaBandCategory2", "1", [] { return IOTACategoryAwardSought(2); }, true},
      {"WAZMixedAward", "1", [] { return WAZMixedAwardSought(); }, true},
      {"WAZBandAward2M", "1", [] { return WAZBandAwardSought(13); }, true},
      {"WAZModeAwardDigital", "1", [] { return WAZModeAwardSought(20); }, true},
      {"WAZBandModeAward-20M-CW", "1", [] { return WAZBandModeAwardSought(7, 16); }, true},
      {"WAZBandModeAward-10M-Digital", "1", [] { return WAZBandModeAwardSought(11, 20); }, true},
      {"MarathonMixedAward", "0", [] { return MarathonMixedAwardSought(); }, false},
      {"MarathonBandAward60M", "1", [] { return MarathonBandAwardSought(7); }, true},
      {"MarathonModeAwardDigital", "1", [] { return MarathonModeAwardSought(20); }, true},
      {"VUCCBandAward1.25M", "1", [] { return VUCCBandAwardSought(4); }, true},
      {"VUCCBandAwardSAT", "1", [] { return VUCCBandAwardSought(8); }, true},
      {"WASAward", "1", [] { return WASAwardSought(); }, true},
      {"WASBandAwardSat", "1", [] { return WASBandAwardSought(16); }, true},
      {"WASModeAwardFT4", "1", [] { return WASModeAwardSought(25); }, true},
      {"WPXAward", "1", [] { return WPXAwardSought(); }, true},
      {"WPXBandAward60M", "1", [] { return WPXBandAwardSought(5); }, true},
      {"WPXModeAwardDigital", "1", [] { return WPXModeAwardSought(17); }, true},
  };
  for (const Case& c : cases) {
    goal(c.key, c.value);
    // Loading again inside the loop is needed for the value just saved to reach the answer.
    LoadAwardGoals();
    EXPECT_EQ(c.sought(), c.expected) << c.key << " = " << c.value;
  }
  // Indexes without a goal are never sought, whatever the settings.
  goal("WASBandAward160M", "1");
  goal("WASModeAwardPhone", "1");
  goal("WPXBandAward160M", "1");
  goal("WPXModeAwardSSB", "1");
  // Builds four keys, such as WAZBandModeAward-160M-CW, all set to 1. 160M and 6M have no WAZ
  // band-mode goal, so the answers below must stay false in spite of them.
  for (const char* band : {"160M", "6M"})
    for (const char* mode : {"SSB", "CW"}) goal((QByteArray("WAZBandModeAward-") + band + "-" + mode).constData(), "1");
  LoadAwardGoals();
  EXPECT_FALSE(WAZBandModeAwardSought(3, 16));
  EXPECT_FALSE(WAZBandModeAwardSought(12, 16));
  EXPECT_FALSE(WASBandAwardSought(2));
  EXPECT_FALSE(WASModeAwardSought(18));
  EXPECT_FALSE(WPXBandAwardSought(2));
  EXPECT_FALSE(WPXModeAwardSought(14));
  // These two indexes lie one above the refused ones and are sought, which shows that the saved
  // keys were read and that the refusals come from the index alone.
  EXPECT_TRUE(WASBandAwardSought(3));
  EXPECT_TRUE(WPXModeAwardSought(15));
}

// IOTA categories run from 0 to 2. Index -1 is refused silently, while 3 is refused and also
// reported, so the silent case has to be asked first, while the log has no such line yet.
TEST_F(AwardGoalsTest, AnIOTACategoryOutOfRangeIsReported) {
  LoadAwardGoals();
  EXPECT_FALSE(IOTACategoryAwardSought(-1));
  EXPECT_FALSE(log().contains(QStringLiteral("IOTACategoryAwardSought")));
  EXPECT_FALSE(IOTACategoryAwardSought(3));
  EXPECT_TRUE(log().contains(QStringLiteral("in module LogDatabaseModule.IOTACategoryAwardSought IOTACategory = 3")));
}

TEST_F(AwardGoalsTest, EveryGoalReadWritesItsLine) {
  goal("WAZBandModeAward-80M-SSB", "1");
  // The lines counted below are debug lines, so debug logging must be on before the load.
  debug();
  LoadAwardGoals();
  // The count covers a single load. A goal added to or dropped from LoadAwardGoals changes it, and
  // this number must then change too.
  EXPECT_EQ(count(QStringLiteral("> LogDatabaseModule.LoadAwardGoals: ")), 144);
  // Apart from 80M-SSB, which was saved as 1 above, the values shown are defaults: 1 for DXCC,
  // IOTA mixed and Marathon mixed, and 0 for the rest.
  for (const char* line : {": 160M 1", ": PSK31 1", ": IOTA Mixed 1", ": HF 0", ": VHF 0", ": 80M-SSB 1",
                           ": Digital 0", ": MarathonAwardMixedCheck 1", ": 1.25M 0", ": Sat 0", ": FT4 0",
                           ": WASAwardMixedCheck 0", ": WPXAwardMixedCheck 0"})
    EXPECT_TRUE(log().contains(QStringLiteral("LogDatabaseModule.LoadAwardGoals") + QLatin1String(line))) << line;
}

}  // namespace
