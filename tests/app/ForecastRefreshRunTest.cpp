#include "ClockedProgramFixture.h"

#include "common/Options.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "propagation/SNRForecast.h"

#include <QTest>

namespace {

// The running program with one entry whose forecast was stored at 03:10 today
// (2025-06-15) and whose current fields are hour 3's; the clock is moved by hand.
class ForecastRefreshRunTest : public ClockedProgramFixture {
 protected:
  void SetUp() override {
    ClockedProgramFixture::SetUp();
    Propagation::SNRForecast f;
    for (int h = 0; h < 24; ++h) f.shortPathSNR[size_t(h)] = -h;
    Jet::Database db = Jet::Database::Open(spotPath());
    {
      Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
      rs.AddNew();
      const QVariantMap values = {{"Callsign", "DL1ABC"}, {"Index", 1}, {"Band", "20M"}, {"Mode", "CW"},
                                  {"SNRPred", Propagation::ForecastText(f)},
                                  {"SNRDate", DateValue::FromParts({2025, 6, 15, 3, 10, 0})},
                                  {"SPSNR", -3}, {"LPSNR", -9999}, {"ReqSNR", -9999}};
      for (auto it = values.cbegin(); it != values.cend(); ++it) rs.SetValue(it.key(), it.value());
      rs.Update();
    }
    db.Close();
  }
  // The entry's current short-path SNR: minus the hour it was derived for.
  static int currentSNR() {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(QStringLiteral("SELECT SPSNR FROM Spots"));
    return r.Eof() ? 1 : r.Value(0).toInt();
  }
  static bool becomes(int snr) { return QTest::qWaitFor([=] { return currentSNR() == snr; }, 10000); }
  static QString savedLastRefresh() {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("General"), QStringLiteral("LastSNRUpdate"), {});
  }
};

}  // namespace

TEST_F(ForecastRefreshRunTest, AStartAnHourAfterTheLastRefreshRefreshesAndTheTimeIsSaved) {
  setting("General", "LastSNRUpdate", QStringLiteral("2025-06-15 08:03:30"));
  ASSERT_TRUE(start());
  EXPECT_TRUE(becomes(-9));
  program_->Terminate();
  EXPECT_EQ(savedLastRefresh(), QStringLiteral("2025-06-15 09:03:30"));
}

// Less than an hour since the last refresh: none at start; the next hour
// refreshes while forecasting is on, and not while it is off.
TEST_F(ForecastRefreshRunTest, TheNewHourRefreshesWhileForecastingIsOn) {
  setting("General", "LastSNRUpdate", QStringLiteral("2025-06-15 08:30:00"));
  ASSERT_TRUE(start());
  QTest::qWait(300);
  EXPECT_EQ(currentSNR(), -3);
  Options::Current()->setChecked(QStringLiteral("EnableSNRPredictionCheck"), false);
  tick(10, 0, 1);
  QTest::qWait(500);
  EXPECT_EQ(currentSNR(), -3);
  Options::Current()->setChecked(QStringLiteral("EnableSNRPredictionCheck"), true);
  tick(10, 59, 59);
  QTest::qWait(300);
  EXPECT_EQ(currentSNR(), -3) << "no new hour";
  tick(11, 0, 0);
  EXPECT_TRUE(becomes(-11));
}
