/*
 * Checks the solar history file and the WWV reports that feed it, using real files in a temporary
 * folder and real settings. SolarData loads the table, copies a sibling program's file when its
 * own is missing, and saves changes after a delay. WWVReports is built on a loaded SolarData; it
 * checks a report's values, stores them in the settings and announces them by signals. RecordWWV
 * also enters the report in the history, while UpdateWWV does not. The Reports fixture therefore
 * sets up folders, clock, settings, history and reports in that order.
 */
#include "common/Settings.h"
#include "common/UTC.h"
#include "propagation/SolarData.h"
#include "propagation/WWVReports.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Propagation;

namespace {

const QDate kToday(2024, 5, 10);

// The parent folder is made first because the fixture creates only the program folder. A failed
// ASSERT leaves just this helper, not the calling test, and needs the void return type.
void write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

QByteArray read(const QString& path) {
  QFile f(path);
  // The marker keeps a missing file apart from an empty one, a difference the tests below rely on.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct SolarFolders : ::testing::Test {
  QTemporaryDir root;
  QString program() const { return root.filePath("Harnwick"); }
  QString sibling() const { return root.filePath("Sibling/SolarHistory.txt"); }
  void SetUp() override { QDir().mkpath(program()); }
};

}  // namespace

TEST_F(SolarFolders, TheSiblingsCopySeedsAMissingFileOnlyOnce) {
  write(sibling(), "2024-05-09,160,150,155,9,3,5,4,1,2,18\r\n");
  SolarData data(program(), "Sibling");
  data.LoadSolarData(kToday);
  // Entry 1 is today, so entry 2 is 9 May. Of the three flux numbers 160, 150, 155 the last is the
  // latest value.
  EXPECT_EQ(data.history().entry(2).flux, 155);
  EXPECT_TRUE(QFile::exists(program() + "/SolarHistory.txt"));

  // Once the program's own file exists (even empty) the copy is not made again.
  write(program() + "/SolarHistory.txt", "");
  SolarData again(program(), "Sibling");
  again.LoadSolarData(kToday);
  EXPECT_FALSE(again.history().entry(2).valid);
}

TEST_F(SolarFolders, WithoutAnyFileTheTableStartsEmptyAndAnEmptyFileIsCreated) {
  SolarData data(program(), "Sibling");
  data.LoadSolarData(kToday);
  for (int n = 1; n <= SolarHistory::kDays; ++n) EXPECT_FALSE(data.history().entry(n).valid);
  EXPECT_EQ(read(program() + "/SolarHistory.txt"), QByteArray());
}

TEST_F(SolarFolders, AChangeIsSavedOnceAfterTheDelayAndNotBefore) {
  SolarData data(program(), "Sibling");
  data.SetSaveDelay(50);
  data.LoadSolarData(kToday);
  QSignalSpy changed(&data, &SolarData::historyChanged);
  // A refused report must leave no save pending, or the file would be rewritten for nothing.
  EXPECT_FALSE(data.NewSolarData(kToday, 9, 63, 5, 2, kToday));  // invalid flux: no change, no save
  EXPECT_FALSE(data.savePending());
  ASSERT_TRUE(data.NewSolarData(kToday, 9, 150, 5, 2, kToday));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(data.savePending());
  // Loading created the file empty, and it must still be empty before the delay has run out.
  EXPECT_EQ(read(data.fileName()), QByteArray());
  // The wait handles events while it polls, which lets the delayed save run; a plain sleep would
  // not.
  QTRY_VERIFY_WITH_TIMEOUT(!data.savePending(), 2000);
  // A day's first report serves as all three values of flux, A and K, and the update hour comes
  // last.
  EXPECT_EQ(read(data.fileName()), QByteArray("2024-05-10, 150 , 150 , 150 , 5 , 5 , 5 , 2 , 2 , 2 , 9 \r\n"));
}

TEST_F(SolarFolders, AFailedSaveSaysSoAndTheNextSaveStartsAfresh) {
  SolarData data(program(), "Sibling");
  data.LoadSolarData(kToday);
  data.NewSolarData(kToday, 9, 150, 5, 2, kToday);
  // A folder in the file's place cannot be written over (permissions do not stop root).
  ASSERT_TRUE(QFile::remove(data.fileName()));
  ASSERT_TRUE(QDir().mkpath(data.fileName()));
  EXPECT_FALSE(data.SaveSolarData());
  ASSERT_TRUE(QDir().rmdir(data.fileName()));
  // The table in memory survives the failed save, so the second attempt writes the full record.
  EXPECT_TRUE(data.SaveSolarData());
  EXPECT_EQ(read(data.fileName()), QByteArray("2024-05-10, 150 , 150 , 150 , 5 , 5 , 5 , 2 , 2 , 2 , 9 \r\n"));
}

namespace {

struct Reports : SolarFolders {
  // A settings file of each test's own: the tests run as parallel processes sharing one home.
  const QString product = QStringLiteral("PropagationWWVTest_") +
                          QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
  // The reports are built on the history, and members are destroyed in reverse order, so solar has
  // to stay declared before wwv.
  std::unique_ptr<SolarData> solar;
  std::unique_ptr<WWVReports> wwv;
  void SetUp() override {
    // This override hides the base version, so the program folder exists only if it is called
    // here, before anything is loaded.
    SolarFolders::SetUp();
    UTC::SetClock([] { return UTC::ClockReading{2024, 5, 10, 18, 30, 0, 0}; });
    // Settings outlast the process, so values from an earlier run have to be blanked before the
    // reports are built.
    for (const char* key : {"WWVSFI", "WWVA", "WWVK", "WWVTime"}) Common::SaveSetting(product, "Spot", key, "");
    solar = std::make_unique<SolarData>(program(), "Sibling");
    solar->LoadSolarData(kToday);
    wwv = std::make_unique<WWVReports>(product, *solar);
  }
  // The clock is shared by the whole process, so the fixed one must not stay behind for tests that
  // follow.
  void TearDown() override { UTC::SetClock({}); }
  // The default tells a key that was never written from one blanked in SetUp.
  QString setting(const char* key) const { return Common::GetStringSetting(product, "Spot", key, "<none>"); }
};

QDateTime utc(int day, int hour, int minute = 0) { return QDateTime(QDate(2024, 5, day), QTime(hour, minute), Qt::UTC); }

}  // namespace

TEST_F(Reports, AnAnnouncementIsShownStoredRecordedCheckedAndForwarded) {
  QSignalSpy shown(wwv.get(), &WWVReports::reportShown);
  QSignalSpy storm(wwv.get(), &WWVReports::stormCheck);
  QSignalSpy forwarded(wwv.get(), &WWVReports::forwardReport);
  wwv->RecordWWV("150", "35", "4", utc(10, 18, 5));
  ASSERT_EQ(shown.count(), 1);
  EXPECT_EQ(shown[0][3].toString(), "WWV 05-10 1805 Z");
  // The storm check carries the new A first and the previously shown A second, with 0 when there
  // was none.
  EXPECT_EQ(storm[0][0].toInt(), 35);
  EXPECT_EQ(storm[0][1].toInt(), 0);  // nothing shown before
  ASSERT_EQ(forwarded.count(), 1);
  EXPECT_EQ(forwarded[0][1].toInt(), 150);
  EXPECT_EQ(setting("WWVSFI"), "150");
  EXPECT_EQ(setting("WWVA"), "35");
  EXPECT_EQ(solar->history().entry(1).flux, 150);
  EXPECT_EQ(solar->history().entry(1).updateHour, 18);

  // A later announcement, even one timed earlier, replaces it; the storm check gets the previous A.
  wwv->RecordWWV("148", "25", "3", utc(10, 17));
  EXPECT_EQ(wwv->a(), "25");
  EXPECT_EQ(storm[1][0].toInt(), 25);
  EXPECT_EQ(storm[1][1].toInt(), 35);
}

TEST_F(Reports, ValuesOutsideTheAcceptedRangeChangeNothing) {
  struct Case { const char* sfi; const char* a; const char* k; };
  // Each row breaks one value: flux too low or too high, A too high, K above 9, flux not a number,
  // A empty.
  for (const Case& c : {Case{"60", "5", "2"}, Case{"401", "5", "2"}, Case{"150", "401", "2"}, Case{"150", "5", "10"},
                        Case{"x", "5", "2"}, Case{"150", "", "2"}}) {
    QSignalSpy shown(wwv.get(), &WWVReports::reportShown);
    wwv->RecordWWV(c.sfi, c.a, c.k, utc(10, 18));
    // The same values go through the listing path too, since both ways in must refuse them.
    wwv->UpdateWWV(QDate(2024, 5, 10), 18, c.sfi, c.a, c.k);
    EXPECT_EQ(shown.count(), 0) << c.sfi << " " << c.a << " " << c.k;
  }
  // The blank written by SetUp is still there, so nothing was stored.
  EXPECT_EQ(setting("WWVSFI"), "");
  EXPECT_FALSE(solar->history().entry(1).valid);
  EXPECT_FALSE(solar->savePending());
}

TEST_F(Reports, AnOlderListingRowIsNeitherShownNorForwarded) {
  wwv->UpdateWWV(QDate(2024, 5, 10), 15, "150", "8", "2");
  EXPECT_EQ(wwv->Caption(), "WWV 05-10 1500 Z");
  QSignalSpy forwarded(wwv.get(), &WWVReports::forwardReport);
  wwv->UpdateWWV(QDate(2024, 5, 10), 14, "140", "9", "3");
  EXPECT_EQ(wwv->sfi(), "150");
  EXPECT_EQ(forwarded.count(), 0);
  wwv->UpdateWWV(QDate(2024, 5, 10), 15, "151", "9", "3");  // the same time replaces it
  EXPECT_EQ(wwv->sfi(), "151");
  // The spy was attached after the first row, so the count of 1 is the 151 row alone; the 14
  // o'clock row added nothing.
  EXPECT_EQ(forwarded.count(), 1);
  // The listing path leaves the history to its caller.
  EXPECT_FALSE(solar->history().entry(1).valid);
}

TEST_F(Reports, TheStoredReportComesBackAtStartUp) {
  wwv->UpdateWWV(QDate(2024, 5, 10), 15, "150", "45", "5");
  // A second object on the same settings stands in for a restart; it can know the report only from
  // what UpdateWWV stored.
  WWVReports restarted(product, *solar);
  // The spy has to be attached before LoadWWV, which emits the signal during the call.
  QSignalSpy storm(&restarted, &WWVReports::stormCheck);
  restarted.LoadWWV();
  EXPECT_EQ(restarted.a(), "45");
  EXPECT_EQ(restarted.Caption(), "WWV 05-10 1500 Z");
  ASSERT_EQ(storm.count(), 1);
  EXPECT_EQ(storm[0][0].toInt(), 45);
  EXPECT_EQ(storm[0][1].toInt(), 0);

  // Without a stored time the caption is empty and the first listing row is shown whatever its time.
  Common::SaveSetting(product, "Spot", "WWVTime", "");
  WWVReports timeless(product, *solar);
  timeless.LoadWWV();
  EXPECT_EQ(timeless.Caption(), "");
  // This row is older than the report of 10 May, so it would be turned away if a time were known.
  timeless.UpdateWWV(QDate(2024, 4, 1), 0, "120", "5", "1");
  EXPECT_EQ(timeless.sfi(), "120");
}
