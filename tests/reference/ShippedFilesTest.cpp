#include "common/MessageBox.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "reference/ModeModule.h"
#include "reference/SubBandTable.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// The sub-band and mode definition files the program ships load without a
// word to the operator and give the bands and categories a station expects.
TEST(ShippedFiles, LoadCleanlyFromTheProgramFolder) {
  TempHome home;
  ASSERT_TRUE(Common::PrepareProgramFolder(home.programFolder()));
  QStringList messages;
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString&) {
    messages << text;
    return Common::MessageAnswer::OK;
  });
  ClusterModule::SetSubBandPathname(ClusterModule::SubBandPathnameSetting());
  ClusterModule::LoadBandModeData();
  EXPECT_EQ(ClusterModule::SubBandCount(), 128);
  struct Case {
    double kHz;
    const char* mode;
    const char* band;
  } cases[] = {{1825, "CW", "160M"},  {3573.5, "FT8", "80M"}, {7074, "FT8", "40M"}, {14070, "PSK", "20M"},
               {14080, "FT4", "20M"}, {14200, "SSB", "20M"},  {50313, "FT8", "6M"}, {144300, "SSB", "2M"},
               {432100, "SSB", "70CM"}, {2000, "", "?"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClusterModule::GetModeForFrequency(c.kHz), QLatin1String(c.mode)) << c.kHz;
    EXPECT_EQ(ClusterModule::GetBandNameForFreq(c.kHz), QLatin1String(c.band)) << c.kHz;
  }

  // The logging application names its own file; without one the shipped file stands in.
  ModeModule::InitializeModes();
  EXPECT_EQ(messages.size(), 1);  // the notice that the shipped file is used
  EXPECT_EQ(ModeModule::ModeTableCount(), 6 + 51);
  EXPECT_TRUE(ModeModule::CountsForDXCCRTTY(QStringLiteral("FT8")));
  EXPECT_TRUE(WAZModule::CountsForWAZDigital(QStringLiteral("ft4")));
  EXPECT_TRUE(WPXModule::CountsForWPXPhone(QStringLiteral("USB")));
  EXPECT_FALSE(ModeModule::CountsForDXCCRTTY(QStringLiteral("WSPR")));
  Common::SetMessageHandler({});
}

}  // namespace
