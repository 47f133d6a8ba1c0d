/*
 * Calls the event handlers of the spot database's configuration page directly and checks what they
 * leave behind. Key filters are judged by the key they return, and the check boxes, buttons and
 * retry timers by the options, control properties, queued commands, messages and log lines that
 * follow.
 */
#include "SpotDbTesting.h"
#include "support/GivenConfigWindow.h"
#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "support/standins/UnlinkedConfigWindow.h"

using namespace spotdb_testing;

namespace {

TEST(SizeControlKeys, EachBoxTakesOnlyItsKeys) {
  struct Case {
    // A filter edits the key in place: a key it takes comes back unchanged, and one it refuses
    // comes back as 0.
    void (*filter)(int&);
    std::string kept;
    std::string dropped;
  };
  // The days take the locale's decimal separator and refuse the other one.
  const char decimal = LocaleInfo::GetLocaleDecimalSeparator().toLatin1();
  // The refused separator depends on the locale: where the decimal is a comma the point is
  // dropped, otherwise the comma is.
  const char other = decimal == ',' ? '.' : ',';
  const Case cases[] = {
      {ConfigSpotDatabase::PruneRetentionDays_KeyPress, std::string("0123456789\b") + decimal, std::string("a-+ ") + other},
      {ConfigSpotDatabase::PruneMaxSize_KeyPress, "0123456789\b", "a-.,"},
      {ConfigSpotDatabase::DefaultSNR_KeyPress, "0123456789-\b", "a.,+"},
  };
  for (const Case& c : cases) {
    for (const char k : c.kept) {
      int key = k;
      c.filter(key);
      EXPECT_EQ(key, k) << k;
    }
    for (const char k : c.dropped) {
      int key = k;
      c.filter(key);
      EXPECT_EQ(key, 0) << k;
    }
  }
}

class SizeControl : public SpotDbTest {
 protected:
  QVariant Enabled(const char* control) {
    return Common::DefaultControls().property(QString::fromLatin1(control), Common::kEnabled);
  }
};

TEST_F(SizeControl, StartUpPruneAndClearExcludeEachOther) {
  const auto set = [](const CheckOption& box, bool on) { Options::Set(box, on); };
  set(OptionKeys::PruneOnStartup, true);
  set(OptionKeys::PruneHourly, true);
  set(OptionKeys::ClearSpotDatabase, true);
  // The box just clicked wins. Both options are on here, and index 2 keeps the clear and turns the
  // start-up prune off; index 0 below does the reverse. The hourly prune takes no part and stays
  // on.
  ConfigSpotDatabase::PruneChk_Click(2);
  EXPECT_FALSE(Options::Read(OptionKeys::PruneOnStartup));
  set(OptionKeys::PruneOnStartup, true);
  ConfigSpotDatabase::PruneChk_Click(0);
  EXPECT_FALSE(Options::Read(OptionKeys::ClearSpotDatabase));
  EXPECT_TRUE(Options::Read(OptionKeys::PruneHourly));
  set(OptionKeys::DontPruneNeeded, true);
  ConfigSpotDatabase::PruneChk_Click(3);
  EXPECT_TRUE(Common::DefaultControls()
                  .property(QStringLiteral("PerfParam(3)"), Common::kToolTip)
                  .toString()
                  .contains(QStringLiteral("because they are needed or are tagged")));
}

TEST_F(SizeControl, ButtonStateSetWhileHiddenReachesTheButtonsAtTheNextPaint) {
  struct Window : UnlinkedConfigWindow {
    bool shown = false;
    bool visible() const override { return shown; }
  } window;
  // Declared after the window, so it is destroyed first and the window outlives it.
  testing_support::GivenConfigWindow given(window);
  bool& visible = window.shown;
  ConfigSpotDatabase::EnableSizeLimitButtons(false);
  // An invalid value means that nothing was written to the button while the window was hidden; the
  // wanted state is held elsewhere, as the next check shows, until Form_Paint applies it.
  EXPECT_FALSE(Enabled("SizeControlGroupCmd(0)").isValid());
  EXPECT_FALSE(SpotDatabaseModule::GetSizeLimitButtonsEnabled());
  visible = true;
  ConfigSpotDatabase::Form_Paint();
  for (const char* c : {"RecompCmd", "SizeControlGroupCmd(0)", "SizeControlGroupCmd(1)", "SizeControlGroupCmd(2)"})
    EXPECT_EQ(Enabled(c), QVariant(false)) << c;
  // With the window visible the state reaches the buttons at once, without another paint.
  ConfigSpotDatabase::EnableSizeLimitButtons(true);
  EXPECT_EQ(Enabled("SizeControlGroupCmd(2)"), QVariant(true));
}

TEST_F(SizeControl, RetryTickAsksAgainWithoutASecondQuestion) {
  OpenWith(Series(3, Date(2024, 6, 10)));
  suite.keepCommands = true;
  const QStringList& queued = suite.queued;
  // Timer index 2 queues the clear and index 1 the compaction, while button 0 queues the prune;
  // the empty message list shows that none of them asked anything.
  ConfigSpotDatabase::SizeControlRetryTimer_Timer(2);
  ConfigSpotDatabase::SizeControlRetryTimer_Timer(1);
  ConfigSpotDatabase::SizeControlGroupCmd_Click(0);
  EXPECT_EQ(queued, (QStringList{QStringLiteral("004clear"), QStringLiteral("004compact"), QStringLiteral("004prune")}));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ConfigSpotDatabase::GetReportExcessiveEntriesNotDeleted());
  // An index that belongs to no operation is logged with its number.
  ConfigSpotDatabase::SizeControlRetryTimer_Timer(7);
  EXPECT_TRUE(log().contains(QStringLiteral("Config.SizeControlRetryTimer_Timer: Index = 7")));
}

}  // namespace
