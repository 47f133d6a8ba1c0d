#include "SpotDatabaseFixture.h"

#include "services/Bandspread.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

// The transceiver controller as the suite link would reach it: what it was sent, in order.
struct FakeController : TransceiverController {
  bool connected() const override { return true; }
  void updateSpots(const BandspreadEntry& e) override {
    sent << e.where.call;
    if (onSent) onSent();
  }
  void clearSpots() override { sent << QStringLiteral("clear"); }
  void bandspreadBand(int mhz) override { sent << QStringLiteral("band %1").arg(mhz); }
  QStringList sent;
  std::function<void()> onSent;  // the test acts at a given point of a walk
};

class BandspreadTest : public SpotDatabaseTest {
 protected:
  void SetUp() override {
    SpotDatabaseTest::SetUp();
    spread.setController(&controller);
    spread.Initialize();
  }
  // Runs the requested update to its end.
  void settle() {
    QSignalSpy ended(&spread, &Bandspread::walkEnded);
    for (int i = 0; i < 200 && (spread.updatePending() || spread.bandChangeInProgress()); ++i) QTest::qWait(5);
  }
  FakeController controller;
  Bandspread spread;
};

TEST_F(BandspreadTest, TheTransceiversBandIsFilledNewestFirstWithinTheLifetime) {
  entry({{"Callsign", "OLD"}, {"Band", "20M"}}, 130);
  entry({{"Callsign", "K1A"}, {"Band", "20M"}}, 100);
  entry({{"Callsign", "K1B"}, {"Band", "20M"}}, 5);
  entry({{"Callsign", "K1C"}, {"Band", "15M"}}, 1);
  spread.setLifetime(QStringLiteral("2"));
  // Off: a band change is followed but nothing is sent.
  spread.XcvrFreqChange(14200);
  settle();
  EXPECT_EQ(spread.xcvrBand(), QStringLiteral("20M"));
  EXPECT_TRUE(controller.sent.isEmpty());
  spread.setFilter(QStringLiteral("0"));
  spread.setEnabledText(QStringLiteral("true"));
  settle();
  EXPECT_EQ(controller.sent, (QStringList{"K1B", "K1A"}));
  controller.sent.clear();
  spread.XcvrFreqChange(14250);  // same band: nothing asked
  settle();
  EXPECT_TRUE(controller.sent.isEmpty());
  spread.XcvrFreqChange(21200);
  settle();
  EXPECT_EQ(controller.sent, QStringList{"K1C"});
  EXPECT_FALSE(spread.bandChangeInProgress());
}

TEST_F(BandspreadTest, ClearingIsAskedForByTheUpdateCommandAndARefusedFilterStillLetsTheDequeueGo) {
  entry({{"Callsign", "K1B"}, {"Band", "20M"}, {"Notes", "CQ"}}, 5);
  entry({{"Callsign", "K1D"}, {"Band", "20M"}, {"Notes", "QRT"}}, 4);
  spread.XcvrFreqChange(14200);
  spread.setFilter(QStringLiteral("0"));
  spread.setEnabledText(QStringLiteral("true"));
  settle();
  controller.sent.clear();
  spread.ServiceUpdateBandspread(QStringLiteral("Y"));
  settle();
  EXPECT_EQ(controller.sent, (QStringList{"clear", "K1D", "K1B"}));
  controller.sent.clear();
  spread.ServiceUpdateBandspread(QStringLiteral("N"));
  settle();
  EXPECT_EQ(controller.sent, (QStringList{"K1D", "K1B"}));
  // The controller's own SQL narrows the entries.
  controller.sent.clear();
  spread.setFilterSQL(QStringLiteral("Notes = 'QRT'"));
  spread.setFilter(QStringLiteral("2"));
  settle();
  EXPECT_EQ(controller.sent, (QStringList{"clear", "K1D"}));
  // A filter the database refuses: the clearing goes out, no entry, and the dequeue is released.
  controller.sent.clear();
  spread.setFilterSQL(QStringLiteral("Notes = 'QRT') OR (1=1"));
  spread.setFilter(QStringLiteral("3"));
  settle();
  EXPECT_EQ(controller.sent, QStringList{"clear"});
  EXPECT_FALSE(spread.bandChangeInProgress());
}

TEST_F(BandspreadTest, ABandChangeDuringAWalkStartsANewWalkWithoutClearing) {
  for (int i = 0; i < 3 * Bandspread::kStep; ++i) entry({{"Callsign", QStringLiteral("W%1").arg(i)}, {"Band", "20M"}}, 1);
  entry({{"Callsign", "JA1A"}, {"Band", "15M"}}, 1);
  spread.XcvrFreqChange(14200);
  spread.setFilter(QStringLiteral("0"));
  spread.SetClearBandspreadFlag(true);
  spread.setEnabledText(QStringLiteral("true"));
  // The first step's last entry sent, the walk still going: the transceiver tunes away.
  bool runningAfterFirstStep = false;
  controller.onSent = [&] {
    if (controller.sent.size() != Bandspread::kStep) return;
    runningAfterFirstStep = spread.bandChangeInProgress();
    spread.XcvrFreqChange(21200);
  };
  settle();
  EXPECT_TRUE(runningAfterFirstStep);
  EXPECT_EQ(controller.sent.size(), Bandspread::kStep + 1);
  EXPECT_EQ(controller.sent.last(), QStringLiteral("JA1A"));
  EXPECT_EQ(controller.sent.count(QStringLiteral("clear")), 0);
  // Switching the bandspread off ends a walk at once: the rest of the band is never sent.
  controller.sent.clear();
  controller.onSent = [&] {
    if (controller.sent.size() == 1)
      QTimer::singleShot(0, &spread, [&] { spread.setEnabledText(QStringLiteral("false")); });
  };
  spread.XcvrFreqChange(14200);
  settle();
  EXPECT_FALSE(spread.bandChangeInProgress());
  EXPECT_FALSE(controller.sent.isEmpty());
  EXPECT_LT(controller.sent.size(), 3 * Bandspread::kStep);
}

}  // namespace

#include "common/LocaleInfo.h"
#include "common/Settings.h"
#include "services/RecentSpots.h"

namespace {

TEST_F(SpotDatabaseTest, TheEntityLookupApplicationIsGivenTheEntriesOfItsLifetime) {
  entry({{"Callsign", "OLD"}, {"DXCCPrefix", "VP8"}}, 61);
  entry({{"Callsign", "K1A"}, {"DXCCPrefix", "K"}, {"Source", "W1AW"}}, 50);
  entry({{"Callsign", "NOPFX"}, {"DXCCPrefix", "?"}}, 5);
  entry({{"Callsign", "DL1A"}, {"DXCCPrefix", "DL"}, {"Frequency", 14010.1}}, 1);
  QStringList plotted, frequencies;
  const auto plot = [&](const SpotPlot& p) {
    plotted << p.where.call + QLatin1Char('/') + p.spotter;
    frequencies << p.where.freq;
  };
  EXPECT_EQ(RecentSpots::UpdateOrliskSpots(plot), 2);
  EXPECT_EQ(plotted, (QStringList{"K1A/W1AW", "DL1A/"}));
  // In the operator's locale, as a new entry's plot gives them.
  EXPECT_EQ(frequencies.last(), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("14010.1")));
  plotted.clear();
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("Configuration"), QStringLiteral("SpotLifetime"), QStringLiteral("0.5"));
  EXPECT_EQ(RecentSpots::UpdateOrliskSpots(plot), 1);
  EXPECT_EQ(plotted, QStringList{"DL1A/"});
  SpotDatabaseModule::CloseSpotDatabase();
  EXPECT_EQ(RecentSpots::UpdateOrliskSpots(plot), 0);
}

}  // namespace
