/*
 * Runs ForecastRefresh against a spot table with a set clock and reads the result back from the
 * database. A test opens the table with entries made by withForecast or noneNow, attaches a
 * QSignalSpy to refreshed, starts the refresh and lets the event loop turn until waitForEnd sees
 * it finished. The fields helper then squeezes an entry's seven forecast fields into one line of
 * text to compare. The clock and the clear flag live outside the refresh object, so the fixture
 * sets the one and resets the other around each test.
 */
#include "FilterTesting.h"

#include "intake/SpotQueue.h"
#include "propagation/ForecastRefresh.h"
#include "propagation/SNRForecast.h"

#include <QSignalSpy>
#include <QTest>

using namespace filter_testing;
using namespace Propagation;

namespace {

// A forecast with hour 3 at -3/-13/30/10 and hour 14 at -14/-24/40/20.
QString forecastText() {
  // The two hours differ in all four values, so a test can tell which hour was taken and whether
  // two values were swapped.
  SNRForecast f;
  f.requiredSNR = 12;
  f.shortPathSNR[3] = -3, f.longPathSNR[3] = -13, f.shortPathProbability[3] = 30, f.longPathProbability[3] = 10;
  f.shortPathSNR[14] = -14, f.longPathSNR[14] = -24, f.shortPathProbability[14] = 40, f.longPathProbability[14] = 20;
  return ForecastText(f);
}

// An entry holding that forecast, stored at `stored`, with the fields of hour 3.
QVariantMap withForecast(const QString& call, double stored, const QString& text = forecastText()) {
  return Entry(call, {{"SNRPred", text}, {"SNRDate", stored}, {"ReqSNR", 12}, {"SPSNR", -3}, {"LPSNR", -13},
                      {"SPProb", 30}, {"LPProb", 10}});
}

// An entry whose current fields hold no values.
QVariantMap noneNow(const QString& call, const QString& text, double stored) {
  // In these fields -9999 stands for no SNR and 0 for no probability.
  return Entry(call, {{"SNRPred", text}, {"SNRDate", stored}, {"ReqSNR", -9999}, {"SPSNR", -9999}, {"LPSNR", -9999},
                      {"SPProb", 0}, {"LPProb", 0}});
}

class ForecastRefreshTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    // Hour 14 of a day in December: both the hour's expected values and the month that keeps a
    // forecast alive follow from this.
    SetClock(2026, 12, 15, 14, 0, 5);
  }
  void TearDown() override {
    // The flag outlives the test object, so it is cleared here too in case a test stopped at a
    // failed assertion while it was set.
    ConfigSpotDatabase::SetDatabaseClearInProgress(false);
    FilterTest::TearDown();
  }
  // The forecast fields of an entry, as text for a readable comparison.
  static QString fields(const QString& call) {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT SNRPred, SNRDate, ReqSNR, SPSNR, LPSNR, SPProb, LPProb FROM Spots WHERE Callsign = '%1'").arg(call));
    if (r.Eof()) return QStringLiteral("gone");
    const QString text = r.Value(0).toString();
    // A whole forecast text has 432 characters. Its first 240 hold the SNR values without the
    // probabilities, as the SNRONLY entry below shows; other text, such as Requested, is given as
    // it is.
    const QString kind = text.size() == 432   ? QStringLiteral("full")
                         : text.size() == 240 ? QStringLiteral("snr")
                         : text.isEmpty()     ? QStringLiteral("none")
                                              : text;
    return QStringLiteral("%1 %2 %3 %4/%5/%6/%7")
        .arg(kind, DateValue::ToText(r.Value(1).toDouble()).left(10))
        .arg(r.Value(2).toInt())
        .arg(r.Value(3).toInt())
        .arg(r.Value(4).toInt())
        .arg(r.Value(5).toInt())
        .arg(r.Value(6).toInt());
  }
  bool waitForEnd(ForecastRefresh& refresh, QSignalSpy& done) {
    // Waits up to 10 seconds for both the signal and the end of the progress flag. The spy must
    // exist before the refresh starts, or an early signal is missed.
    return QTest::qWaitFor([&] { return !done.isEmpty() && !refresh.GetSNRUpdateInProgress(); }, 10000);
  }
};

}  // namespace

// At 14:00 each entry holding a forecast of this month gets hour 14's values;
// one of another month, or of this month a year ago, loses its forecast; an
// entry whose current values were none still gets the new hour's.
TEST_F(ForecastRefreshTest, EveryStoredForecastMovesToTheHourOrExpiresWithItsMonth) {
  const double thisMonth = Date(2026, 12, 1, 3, 10);
  OpenWith({withForecast("FULL", thisMonth), withForecast("SNRONLY", thisMonth, forecastText().left(240)),
            withForecast("NOVEMBER", Date(2026, 11, 30, 23, 59)), withForecast("LASTYEAR", Date(2025, 12, 20, 3, 0)),
            noneNow("CLOSED", forecastText(), thisMonth), noneNow("REQUESTED", "Requested", Date(2026, 12, 15, 13, 59)),
            noneNow("NONE", "", Date(4000, 1, 1))});
  ForecastRefresh refresh;
  QSignalSpy done(&refresh, &ForecastRefresh::refreshed);
  refresh.UpdateSNRPredictions();
  ASSERT_TRUE(waitForEnd(refresh, done));
  // Five of the seven entries change: FULL, SNRONLY and CLOSED move to hour 14, NOVEMBER and
  // LASTYEAR expire. REQUESTED and NONE hold no forecast to move and stay as they were.
  EXPECT_EQ(done.first().at(0).toInt(), 5);
  const QString expired = QStringLiteral("none 4000-01-01 -9999 -9999/-9999/0/0");
  const QStringList calls = {"FULL", "SNRONLY", "NOVEMBER", "LASTYEAR", "CLOSED", "REQUESTED", "NONE"};
  QStringList got;
  for (const QString& c : calls) got << c + QStringLiteral(": ") + fields(c);
  // Moving leaves SNRDate and ReqSNR alone, so CLOSED keeps its -9999 there. Expiry puts all seven
  // fields in the state NONE began in, dated 4000-01-01.
  EXPECT_EQ(got, (QStringList{"FULL: full 2026-12-01 12 -14/-24/40/20", "SNRONLY: snr 2026-12-01 12 -14/-24/0/0",
                              "NOVEMBER: " + expired, "LASTYEAR: " + expired, "CLOSED: full 2026-12-01 -9999 -14/-24/40/20",
                              "REQUESTED: Requested 2026-12-15 -9999 -9999/-9999/0/0", "NONE: " + expired}));
  EXPECT_EQ(FormatLastSNRUpdate(refresh.LastSNRUpdate()), "2026-12-15 14:00:05");
  EXPECT_FALSE(SpotDatabaseModule::GetDeferTermination());
}

// The writes go in slices with the event loop between them: a reply stored
// for an entry after the refresh read it is kept, not overwritten.
TEST_F(ForecastRefreshTest, AForecastStoredDuringTheRefreshIsKept) {
  std::vector<QVariantMap> entries;
  // Ten more than a slice, so a second slice is left over, and the entry with the highest number
  // is in it.
  for (int i = 0; i < ForecastRefresh::kSliceEntries + 10; ++i)
    entries.push_back(withForecast(QStringLiteral("K%1").arg(i), Date(2026, 12, 2, 3, 0)));
  OpenWith(entries);
  ForecastRefresh refresh;
  QSignalSpy done(&refresh, &ForecastRefresh::refreshed);
  refresh.UpdateSNRPredictions();
  ASSERT_TRUE(refresh.GetSNRUpdateInProgress()) << "the last slice waits for the event loop";
  const QString last = QStringLiteral("K%1").arg(ForecastRefresh::kSliceEntries + 9);
  // Changes the date and one value. Had the refresh overwritten the entry, the 7 would have become
  // -14.
  SpotDatabaseModule::SpotDatabase().Execute(
      QStringLiteral("UPDATE Spots SET SNRDate = ?, SPSNR = 7 WHERE Callsign = ?"), {Date(2026, 12, 15, 14, 0), last});
  ASSERT_TRUE(waitForEnd(refresh, done));
  // One less than the number of entries, as the one changed meanwhile is not counted.
  EXPECT_EQ(done.first().at(0).toInt(), ForecastRefresh::kSliceEntries + 9);
  EXPECT_EQ(fields("K0"), "full 2026-12-02 12 -14/-24/40/20");
  EXPECT_EQ(fields(last), "full 2026-12-15 12 7/-13/30/10");
}

TEST_F(ForecastRefreshTest, TheHourlyRefreshWaitsWhileTheDatabaseIsCleared) {
  OpenWith({withForecast("FULL", Date(2026, 12, 1, 3, 10))});
  ForecastRefresh refresh;
  QSignalSpy done(&refresh, &ForecastRefresh::refreshed);
  ConfigSpotDatabase::SetDatabaseClearInProgress(true);
  refresh.StartHourlyRefresh();
  // Long enough for several retries, which must find the flag set and leave the entry alone.
  QTest::qWait(5 * ForecastRefresh::kRetryMs);
  EXPECT_TRUE(done.isEmpty());
  EXPECT_EQ(fields("FULL"), "full 2026-12-01 12 -3/-13/30/10");
  ConfigSpotDatabase::SetDatabaseClearInProgress(false);
  // No second call is made: the waiting refresh goes ahead by itself once the flag is off.
  ASSERT_TRUE(waitForEnd(refresh, done));
  EXPECT_EQ(fields("FULL"), "full 2026-12-01 12 -14/-24/40/20");
}

// A start 60 minute boundaries after the saved time refreshes; 59, a missing
// or an unreadable time (taken as now) do not.
TEST_F(ForecastRefreshTest, StartUpRefreshesOnlyAfterMoreThan59MinuteBoundaries) {
  OpenWith({withForecast("FULL", Date(2026, 12, 1, 3, 10))});
  struct Case {
    int hour, minute, second;
    const char* saved;
    bool runs;
  };
  // From 10:00:30 to 11:00:10 is 59 minutes 40 seconds, yet 60 minute boundaries are crossed, so
  // it runs. Up to 10:59:59 there are 59, so it does not.
  for (const Case c : {Case{11, 0, 10, "2026-12-15 10:00:30", true}, Case{10, 59, 59, "2026-12-15 10:00:30", false},
                       Case{11, 0, 10, "15 Dec 2026 10:00", false}, Case{11, 0, 10, "", false}}) {
    SetClock(2026, 12, 15, c.hour, c.minute, c.second);
    ForecastRefresh refresh;
    QSignalSpy done(&refresh, &ForecastRefresh::refreshed);
    refresh.SetLastSNRUpdate(QLatin1String(c.saved));
    EXPECT_EQ(refresh.RefreshIfDueAtStart(), c.runs) << c.saved << " at " << c.hour << ":" << c.minute;
    const QString now = QStringLiteral("2026-12-15 %1:%2:%3")
                            .arg(c.hour, 2, 10, QChar('0'))
                            .arg(c.minute, 2, 10, QChar('0'))
                            .arg(c.second, 2, 10, QChar('0'));
    if (c.runs) {
      EXPECT_TRUE(waitForEnd(refresh, done));
    } else if (QLatin1String(c.saved) != QLatin1String("2026-12-15 10:00:30")) {
      // The clock's time has taken the place of the unreadable or empty one.
      EXPECT_EQ(refresh.GetLastSNRUpdate(), now) << c.saved;
    }
  }
}
