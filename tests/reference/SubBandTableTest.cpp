/*
 * Writes small band-mode definition files into a temporary home, loads them through ClusterModule
 * and checks which mode and band a frequency then gets. The fixture records the texts and titles
 * shown to the operator and the signal sent for accepted sub-bands, so a test can compare the
 * table with what was told about it. The table, the pathname, the debug flag and the first-write
 * hook belong to the modules and not to the fixture, so a test that changes a flag or hook sets it
 * back itself. The pathname has to be set before each load.
 */
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "reference/ReferenceNeighbours.h"
#include "reference/SubBandTable.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

class SubBandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages << text;
      titles << title;
      return Common::MessageAnswer::OK;
    });
    // Passing listener as the context object ties the connection to its lifetime, and lets
    // TearDown cut it with a single disconnect.
    QObject::connect(&ReferenceData::Events(), &ReferenceEvents::subBandAccepted, &listener,
                     [this](const QString& mode, const QString& band, double lo, double hi) {
      // QString::number keeps six significant digits by default, which is just enough for 14070.5;
      // a bound such as 14070.55 would be recorded rounded.
      offered << mode + QLatin1Char('|') + band + QLatin1Char('|') + QString::number(lo) + QLatin1Char('|') +
                     QString::number(hi);
    });
  }
  // The handler and the connection both capture this fixture, so they are removed before it is
  // destroyed.
  void TearDown() override {
    Common::SetMessageHandler({});
    listener.disconnect();
  }
  // Replaces BandModes.txt on each call and closes it before loading, so that the buffered bytes
  // are on disk when the loader reads them. The path is returned because the expected messages
  // contain it.
  QString load(const QByteArray& bytes) {
    const QString path = home.path() + QStringLiteral("/BandModes.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ClusterModule::SetSubBandPathname(path);
    ClusterModule::LoadBandModeData();
    return path;
  }
  TempHome home;
  QStringList messages, titles, offered;
  QObject listener;  // holds the connection to the reference data's signal
};

// A sub-band includes its lower bound and excludes its upper one: 1839.999 is CW, 1840 already
// belongs to the next line, and 2000 belongs to none. It follows that 7074,7074 is accepted
// without a message but matches nothing. Modes keep their leading space while bands are trimmed
// and put in upper case, and PSK31 is reported as PSK while PSK63 stays as it is.
TEST_F(SubBandTableTest, FrequencyToModeAndBandAtTheEdges) {
  load("1800,1840,CW,160m\r\n"
       "1840,2000,PSK31,160M\r\n"
       "3500,3600, cw,  80m,notes after the fourth comma\r\n"
       "7074,7074,FT8,40M\r\n"
       "14070.5,14099,PSK63,20M\r\n"
       "144000,146000,FM,   1.25M\r\n");
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(ClusterModule::SubBandCount(), 6);
  struct Case {
    double kHz;
    const char* mode;
    const char* band;
  } cases[] = {
      {1800, "CW", "160M"},     {1839.999, "CW", "160M"}, {1840, "PSK", "160M"}, {1999.99, "PSK", "160M"},
      {2000, "", "?"},          {1799.99, "", "?"},       {3500, " CW", "80M"},  {3550.5, " CW", "80M"},
      {3600, "", "?"},          {7074, "", "?"},          {14070.5, "PSK63", "20M"}, {14070.4, "", "?"},
      {145000, "FM", "1.2"},    {500000, "", "?"},        {-1, "", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClusterModule::GetModeForFrequency(c.kHz), QLatin1String(c.mode)) << c.kHz;
    EXPECT_EQ(ClusterModule::GetBandNameForFreq(c.kHz), QLatin1String(c.band)) << c.kHz;
  }
  // SubBand counts positions from 1, so 3 is the 80M line; offered is an ordinary list counted
  // from 0, so its index 4 is the fifth line.
  EXPECT_EQ(ClusterModule::SubBand(3).mode, QStringLiteral(" CW"));
  EXPECT_EQ(ClusterModule::SubBandCaption(), QStringLiteral("Sub-band Definition: 6 sub-bands"));
  ASSERT_EQ(offered.size(), 6);
  EXPECT_EQ(offered[4], QStringLiteral("PSK63|20M|14070.5|14099"));
}

// A repaired line still counts as a sub-band. The bound 1990 lies below the previous upper bound
// 2000 and becomes 2001, which leaves 2000.5 in a gap with no band. The upper bound 3500 lies
// below its own lower bound 3600 and becomes 3601, so 3600.5 is CW and 3601 is already outside.
TEST_F(SubBandTableTest, OutOfOrderBoundsAreRepairedAndTold) {
  const QString path = load(
      "1800,2000,CW,160M\r\n"
      "1990,2100,SSB,160M\r\n"
      "3600,3500,CW,80M\r\n");
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], QStringLiteral("Band-Mode file ") + path +
                             QStringLiteral(" specifies a lower-bound frequency 1990 that is lower than the previous "
                                            "sub-band's upper-bound frequency 2000 - setting the lower-bound frequency "
                                            "for this sub-band to  2001, entry = 1990,2100,SSB,160M,"));
  EXPECT_EQ(messages[1], QStringLiteral("Band-Mode file ") + path +
                             QStringLiteral(" specifies an upper-bound frequency 3500 that is lower than the "
                                            "lower-bound frequency 3600 - setting the upper-bound frequency for this "
                                            "sub-band to  3601, entry = 3600,3500,CW,80M,"));
  EXPECT_EQ(titles[0], QStringLiteral("Harnwick"));
  EXPECT_EQ(ClusterModule::GetBandNameForFreq(2000.5), QStringLiteral("?"));
  EXPECT_EQ(ClusterModule::GetModeForFrequency(2001), QStringLiteral("SSB"));
  EXPECT_EQ(ClusterModule::GetModeForFrequency(3600.5), QStringLiteral("CW"));
  EXPECT_EQ(ClusterModule::GetModeForFrequency(3601), QString());
  EXPECT_EQ(ClusterModule::SubBandCount(), 3);
}

// Each file starts with one good line, which stays loaded. In the first file the valid 40M line
// after the fault is not read, hence a count of 1. The entry is quoted with a comma added at its
// end, so a blank line appears as a lone comma with an empty lower bound.
TEST_F(SubBandTableTest, FaultyLineStopsTheLoadThere) {
  struct Case {
    QByteArray file;
    int loaded;
    QString message;
  } cases[] = {
      {"1800,2000,CW,160M\r\n3500,4000,CW\r\n7000,7300,CW,40M\r\n", 1,
       QStringLiteral(" is improperly formatted: expected comma not found, entry = 3500,4000,CW,")},
      {"1800,2000,CW,160M\r\n\r\n", 1,
       QStringLiteral(" is improperly formatted;  is not a valid lower-bound frequency, entry = ,")},
      {"1800,2000,CW,160M\r\n3500,4k,CW,80M\r\n", 1,
       QStringLiteral(" is improperly formatted; 4k is not a valid upper-bound frequency, entry = 3500,4k,CW,80M,")},
  };
  for (const Case& c : cases) {
    messages.clear();
    const QString path = load(c.file);
    EXPECT_EQ(ClusterModule::SubBandCount(), c.loaded);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Band-Mode file ") + path + c.message);
    EXPECT_EQ(ClusterModule::SubBandCaption(), QStringLiteral("Sub-band Definition: 1 sub-bands"));
  }
}

TEST_F(SubBandTableTest, WhileDebuggingFaultsGoToTheLogAndStaleBoundsStandIn) {
  // This first load only puts 3500 to 4000 in position 2, so that the next load has an earlier
  // value to fall back on.
  load("1800,2000,CW,160M\r\n3500,4000,CW,80M\r\n");
  Common::SetDebug(true);
  const QString path = load("1800,2000,CW,160M\r\nx,3550,SSB,80M\r\n7000,7300,CW\r\n");
  Common::SetDebug(false);
  EXPECT_TRUE(messages.isEmpty());
  // The bad lower bound takes position 2's previous value, 3500.
  ASSERT_EQ(ClusterModule::SubBandCount(), 2);
  EXPECT_EQ(ClusterModule::SubBand(2).lower, 3500);
  EXPECT_EQ(ClusterModule::SubBand(2).upper, 3550);
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("ClusterModule.LoadBandModeData, Filename = ") + path));
  EXPECT_TRUE(log.contains(QStringLiteral(" >    x is not a valid lower-bound frequency\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" >    expected comma not found, token = 3\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("ClusterModule.LoadBandModeData, BandCount = 2")));
}

TEST_F(SubBandTableTest, AtMost128Entries) {
  QByteArray file;
  // The rows run 1000-1005, 1010-1015 and so on, so no bound needs repair and the only message is
  // the one about the limit. Rows 129 and 130 are both too many, yet one message covers them.
  for (int i = 0; i < 130; ++i) file += QByteArray::number(1000 + 10 * i) + "," + QByteArray::number(1005 + 10 * i) + ",CW,X\r\n";
  load(file);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QStringLiteral("maximum number of Band-Mode file entries (128) has been exceeded"));
  EXPECT_EQ(ClusterModule::SubBandCount(), 128);
  EXPECT_EQ(ClusterModule::SubBandCaption(), QStringLiteral("Sub-band Definition: 128 sub-bands"));
}

TEST_F(SubBandTableTest, MissingOrEmptyFileLeavesTheTableEmpty) {
  load("1800,2000,CW,160M\r\n");
  const QString missing = home.path() + QStringLiteral("/none.txt");
  ClusterModule::SetSubBandPathname(missing);
  ClusterModule::LoadBandModeData();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QStringLiteral("Band-Mode file ") + missing +
                             QStringLiteral(" does not exist; spot database entries will be missing Band and Mode fields"));
  // A missing file leaves the caption of the earlier load in place although lookups now find
  // nothing; the empty file below does bring the caption to 0.
  EXPECT_EQ(ClusterModule::SubBandCaption(), QStringLiteral("Sub-band Definition: 1 sub-bands"));
  EXPECT_EQ(ClusterModule::GetModeForFrequency(1900), QString());
  EXPECT_EQ(ClusterModule::GetBandNameForFreq(1900), QStringLiteral("?"));

  messages.clear();
  const QString path = load("");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QStringLiteral("Band-Mode file ") + path +
                             QStringLiteral(" is empty; spot database entries will be missing Band and Mode fields"));
  EXPECT_EQ(ClusterModule::SubBandCaption(), QStringLiteral("Sub-band Definition: 0 sub-bands"));
}

TEST_F(SubBandTableTest, StandardNumbersWhateverTheLocale) {
  // German writes the decimal sign as a comma, so this fails if the file's numbers are read by the
  // operator's locale.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  load("14070.5,14099,PSK31,20M\r\n");
  EXPECT_EQ(ClusterModule::SubBand(1).lower, 14070.5);
  EXPECT_EQ(ClusterModule::GetModeForFrequency(14070.5), QStringLiteral("PSK"));
}

TEST_F(SubBandTableTest, NestedBandLookupIsRefused) {
  load("1800,2000,CW,160M\r\n");
  QString nested;
  // The first log write of a run calls the hook, from inside the outer lookup's debug line.
  Common::Initialize(home.logPath());
  // The outer lookup writes a log line only while debugging, and that write triggers the nested
  // call. The nested call gets "?" and logs one line, while the outer one still returns its band.
  // The last lookup shows that the in-progress mark was released.
  Common::SetDebug(true);
  Common::SetFirstWriteHook([&] { nested = ClusterModule::GetBandNameForFreq(1900); });
  EXPECT_EQ(ClusterModule::GetBandNameForFreq(1850), QStringLiteral("160M"));
  Common::SetFirstWriteHook({});
  Common::SetDebug(false);
  EXPECT_EQ(nested, QStringLiteral("?"));
  EXPECT_EQ(home.readLog().count(QStringLiteral("ClusterModule.GetBandNameForFreq already in progress")), 1);
  EXPECT_EQ(ClusterModule::GetBandNameForFreq(1850), QStringLiteral("160M"));
}

}  // namespace
