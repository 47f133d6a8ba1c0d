/*
 * Types texts into the leaderboard start date box and checks that the date in use, the saved
 * setting, the caption and the box's colour and weight agree on the outcome. Each text goes
 * through the option and then the change handler, and the results are read back from the settings
 * and the configuration window's control properties.
 */
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "spotdb/LeaderboardStartDate.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "support/UnlinkedNeighbours.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LeaderboardStartDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    testing_support::UnlinkNeighbours();
  }
  // Goes back through SetUp in reverse, so the neighbours are unlinked while the home still
  // exists.
  void TearDown() override {
    testing_support::UnlinkNeighbours();
    home_.reset();
  }
  // What the operator types: the box's text, then its change event.
  static void type(const QString& text) {
    Options::Set(OptionKeys::LeaderboardStartDate, text);
    SpotDatabaseModule::SetLeaderboardStartDate(text);
  }
  static QString saved() {
    return Common::GetStringSetting(Common::Program().productName, QStringLiteral("Configuration"),
                                    QStringLiteral("LeaderboardStartDate"), QStringLiteral("<none>"));
  }
  static QVariant box(const QString& property) {
    return Common::ConfigWindow().controlProperty(QStringLiteral("LeaderboardStartDate"), property);
  }
  std::unique_ptr<testing_support::TempHome> home_;
};

TEST_F(LeaderboardStartDateTest, ADateIsShownAndSavedInItsOneFormAndAnythingElseSelects1900) {
  const struct {
    const char* typed;
    const char* inUse;
    bool valid;
  } cases[] = {
      {"2021-03-04", "2021-03-04", true},
      {"2021-3", "1900-01-01", false},  // still being typed
      {"", "1900-01-01", false},
      {"4-Mar-2021", "2021-03-04", true},  // another form the locale reads
      {"2021-02-30", "1900-01-01", false},
  };
  // The cases share one state, so a bad text must also replace the good date before it: "2021-3"
  // after "2021-03-04" brings both the date in use and the saved one to 1900-01-01.
  for (const auto& c : cases) {
    type(QLatin1String(c.typed));
    EXPECT_EQ(SpotDatabaseModule::GetLeaderboardStartDate(), QLatin1String(c.inUse)) << c.typed;
    EXPECT_EQ(saved(), QLatin1String(c.inUse)) << c.typed;
    EXPECT_EQ(Common::ConfigWindow()
                  .controlProperty(QStringLiteral("CurrentLeaderboardStartDate"), Common::kCaption)
                  .toString(),
              QStringLiteral("Start Date: ") + QLatin1String(c.inUse))
        << c.typed;
    EXPECT_EQ(box(Common::kForeColor).toString(), c.valid ? QStringLiteral("black") : QStringLiteral("red")) << c.typed;
    EXPECT_EQ(box(QStringLiteral("FontBold")).toBool(), !c.valid) << c.typed;
    // The box keeps what was typed.
    EXPECT_EQ(Options::Text(OptionKeys::LeaderboardStartDate), QLatin1String(c.typed));
  }
}

}  // namespace
