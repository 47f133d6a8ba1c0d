/*
 * Checks how DisplaySettings loads, corrects, stores and announces the pane colours and the grid
 * font. Every test gets a fresh temporary home, while the DisplaySettings object is one shared
 * instance that carries its values from test to test. A test therefore calls LoadDisplaySettings
 * before relying on what the instance holds.
 */
#include "common/Settings.h"
#include "mainwindow/DisplaySettings.h"
#include "support/TempHome.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { home_ = std::make_unique<testing_support::TempHome>(); }
  void TearDown() override { home_.reset(); }

  static void set(const char* section, const char* key, const QString& value) {
    Common::SaveSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), value);
  }
  static QString stored(const char* section, const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
  }

  // The instance outlives each test's home_, so values loaded by an earlier test are still in it
  // until the next load.
  DisplaySettings& d = DisplaySettings::Instance();
  std::unique_ptr<testing_support::TempHome> home_;
};

TEST_F(DisplaySettingsTest, AFirstStartStoresTheTenDefaultColoursAndNoFont) {
  QSignalSpy told(&d, &DisplaySettings::newSpotColors);
  EXPECT_FALSE(d.LoadDisplaySettings());
  const char* expected[] = {"0", "16711680", "255", "16777215", "65535", "255", "0", "16711935", "16766975", "16777175"};
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(stored("Spot", qPrintable(QStringLiteral("PaneColor%1").arg(n))), QLatin1String(expected[n])) << n;
    EXPECT_EQ(d.GetPaneColor(n), DisplaySettings::DefaultPaneColor(n));
  }
  // One signal for each of the ten colours, even though they are only the defaults.
  EXPECT_EQ(told.count(), 10);
  EXPECT_EQ(stored("Display", "SpotGridFontSize"), QStringLiteral("<none>"));
  EXPECT_EQ(d.gridFont(), DisplaySettings::GridFont());
}

TEST_F(DisplaySettingsTest, StoredValuesThatCannotBeUsedAreReplacedAndStored) {
  struct Case {
    const char *section, *key, *value, *storedAfter;
    // The expected result of LoadDisplaySettings: true when a font name or size had to be
    // replaced. A bad colour or row height is corrected as well, but the result stays false.
    bool substituted;
  } cases[] = {
      {"Spot", "PaneColor4", "abc", "65535", false},
      {"Display", "SpotGridFontSize", "30", "8", true},
      {"Display", "SpotGridFontSize", "5", "8", true},
      {"Display", "SpotGridRowHeight", "900", "600", false},
      {"Display", "SpotGridFontName", "  ", "MS Sans Serif", true},
  };
  // The rows share one home, but each load stores its correction, so an earlier bad value does not
  // affect a later row's result. The font size 30, for instance, is already 8 when the next row
  // writes 5.
  for (const Case& c : cases) {
    set(c.section, c.key, QLatin1String(c.value));
    EXPECT_EQ(d.LoadDisplaySettings(), c.substituted) << c.key << "=" << c.value;
    EXPECT_EQ(stored(c.section, c.key), QLatin1String(c.storedAfter)) << c.key << "=" << c.value;
  }
  EXPECT_EQ(d.GetPaneColor(4), 0x00FFFFu);
  EXPECT_EQ(d.gridFont().size, 8);
  EXPECT_EQ(d.gridFont().rowHeight, 600);
}

TEST_F(DisplaySettingsTest, AGoodFontIsTakenAsStoredWithItsSizeRounded) {
  set("Display", "SpotGridFontName", QStringLiteral("DejaVu Sans"));
  set("Display", "SpotGridFontSize", QStringLiteral("10.5"));
  set("Display", "SpotGridFontBold", QStringLiteral("True"));
  set("Display", "SpotGridRowHeight", QStringLiteral("300"));
  EXPECT_FALSE(d.LoadDisplaySettings());
  EXPECT_EQ(d.gridFont().name, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(d.gridFont().size, 10);  // halves to even
  EXPECT_TRUE(d.gridFont().bold);
  EXPECT_FALSE(d.gridFont().italic);
  EXPECT_EQ(d.gridFont().rowHeight, 300);
  // Works on a copy, so the edits reach the settings only through SetGridFont.
  DisplaySettings::GridFont f = d.gridFont();
  f.italic = true;
  f.size = 12;
  d.SetGridFont(f);
  EXPECT_EQ(stored("Display", "SpotGridFontItalic"), QStringLiteral("True"));
  EXPECT_EQ(stored("Display", "SpotGridFontSize"), QStringLiteral("12"));
}

TEST_F(DisplaySettingsTest, AChangedColourIsStoredShownAndToldAndResetRestoresAll) {
  // Loads before the spies are attached, so the signals sent while loading are not counted below.
  d.LoadDisplaySettings();
  QSignalSpy changed(&d, &DisplaySettings::paneColorChanged);
  QSignalSpy told(&d, &DisplaySettings::newSpotColors);
  d.UpdateDisplayColor(2, 0x123456);
  EXPECT_EQ(d.GetPaneColor(2), 0x123456u);
  // Colours are stored as decimal text, here 1193046.
  EXPECT_EQ(stored("Spot", "PaneColor2"), QString::number(0x123456));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toInt(), 2);
  EXPECT_EQ(told.count(), 1);
  d.ResetDisplayColors();
  EXPECT_EQ(d.GetPaneColor(2), 0x0000FFu);
  // One from the update plus ten from the reset, which announces the unchanged colours too.
  EXPECT_EQ(told.count(), 11);
  // Valid indexes are 0 to 9; one past the end gives 0 and a log entry, not an exception.
  EXPECT_EQ(d.GetPaneColor(10), 0u);
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("SpotDatabaseModule.GetPaneColor")));
}

}  // namespace
