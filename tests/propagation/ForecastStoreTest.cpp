/*
 * Checks that StoreForecast writes a received forecast into the one entry with the given Index,
 * and returns false when there is no such entry. Two entries are made for each test, so that the
 * second shows whether a neighbour was touched. The forecast text is kept whole, while four more
 * fields hold the values of the hour at which it was stored.
 */
#include "FilterTesting.h"

#include "intake/SpotQueue.h"
#include "propagation/ForecastStore.h"

#include <QDateTime>

using namespace filter_testing;
using namespace Propagation;

namespace {

class ForecastStore : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({Entry("K1AA", {{"Index", 7}}), Entry("K2BB", {{"Index", 8}})});
  }
  QVariantMap fields(int index) {
    // Index is a word of SQL itself, hence the brackets.
    Jet::Recordset rs = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT ReqSNR, SNRPred, SNRDate, SPSNR, LPSNR, SPProb, LPProb FROM Spots WHERE [Index] = %1").arg(index));
    QVariantMap out;
    for (int i = 0; i < rs.FieldCount(); ++i) out[rs.Field(i).name] = rs.Value(i);
    return out;
  }
  // Fills hour 0 alone, with four different values, so that a swap of short and long path would
  // show.
  static SNRForecast sample() {
    SNRForecast f;
    f.requiredSNR = 15;
    f.shortPathSNR[0] = -12;
    f.longPathSNR[0] = -3;
    f.shortPathProbability[0] = 50;
    f.longPathProbability[0] = 10;
    return f;
  }
};

}  // namespace

TEST_F(ForecastStore, TheReplyReachesItsEntryWithTheCurrentHoursValues) {
  // 00:30 falls in hour 0, the one that sample fills.
  const QDateTime at0030(QDate(2024, 5, 1), QTime(0, 30), Qt::UTC);
  ASSERT_TRUE(StoreForecast(7, sample(), at0030));
  const QVariantMap f = fields(7);
  EXPECT_EQ(f["ReqSNR"].toInt(), 15);
  EXPECT_EQ(f["SNRPred"].toString(), ForecastText(sample()));
  EXPECT_EQ(f["SNRPred"].toString().size(), 432);
  EXPECT_DOUBLE_EQ(f["SNRDate"].toDouble(), Date(2024, 5, 1, 0, 30));
  EXPECT_EQ(QList<int>({f["SPSNR"].toInt(), f["LPSNR"].toInt(), f["SPProb"].toInt(), f["LPProb"].toInt()}),
            QList<int>({-12, -3, 50, 10}));
  EXPECT_TRUE(fields(8)["SNRPred"].toString().isEmpty()) << "the other entry is left alone";

  // Stored at another hour, the current values are that hour's: none.
  ASSERT_TRUE(StoreForecast(8, sample(), QDateTime(QDate(2024, 5, 1), QTime(13, 0), Qt::UTC)));
  const QVariantMap g = fields(8);
  // Hour 13 has no values in the sample, which gives -9999 for the SNRs and -1 for the
  // probabilities.
  EXPECT_EQ(QList<int>({g["SPSNR"].toInt(), g["LPSNR"].toInt(), g["SPProb"].toInt(), g["LPProb"].toInt()}),
            QList<int>({-9999, -9999, -1, -1}));
  EXPECT_FALSE(SpotDatabaseModule::GetDeferTermination());
}

TEST_F(ForecastStore, AReplyForAnEntryThatIsGoneChangesNothing) {
  // Index 99 never existed; 7 is deleted below, as when an entry goes between request and reply.
  EXPECT_FALSE(StoreForecast(99, sample(), QDateTime::currentDateTimeUtc()));
  SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots WHERE [Index] = 7"));
  EXPECT_FALSE(StoreForecast(7, sample(), QDateTime::currentDateTimeUtc()));
  EXPECT_TRUE(fields(8)["SNRPred"].toString().isEmpty());
  EXPECT_FALSE(SpotDatabaseModule::GetDeferTermination());
}
