#include "propagation/SNRForecastQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Propagation;

namespace {

struct FakeLink : SNRForecastLink {
  bool connected = true;
  bool predicts = true;
  bool fails = false;
  QStringList sent;  // grids, in the order sent
  bool PropagationConnected() const override { return connected; }
  bool PredictsSNR() const override { return predicts; }
  void RequestSNRForecast(const QString&, const QString&, const QString& grid) override {
    if (fails) throw std::runtime_error("the link failed");
    sent << grid;
  }
};

QString reply(int snr) {
  const QString value = QString::number(snr);
  return QStringLiteral("<SPS0:%1>%2").arg(value.size()).arg(value);
}

struct Fixture : ::testing::Test {
  FakeLink link;
  SNRForecastQueue queue{link};
  std::vector<std::pair<int, int>> stored;  // entry Index, hour-0 short-path SNR
  void SetUp() override {
    QObject::connect(&queue, &SNRForecastQueue::forecastReceived, [this](int index, const SNRForecast& f) {
      stored.emplace_back(index, f.shortPathSNR[0]);
    });
  }
  bool enqueue(int index, const QString& grid = "FN42") { return queue.EnqueueSNRPrediction("K1AB", "14025", "CW", grid, index); }
};

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

using SNRQueue = Fixture;

TEST_F(SNRQueue, RefusalsLeaveTheRingUnchanged) {
  link.connected = false;
  EXPECT_FALSE(enqueue(1));
  link.connected = true;
  link.predicts = false;
  EXPECT_FALSE(enqueue(1));
  link.predicts = true;
  EXPECT_FALSE(enqueue(1, ""));  // no grid and no override
  EXPECT_TRUE(link.sent.isEmpty());
  queue.SetOverrideGrid([](const QString& call) { return call == "K1AB" ? QStringLiteral(" FN31 ") : QString(); });
  EXPECT_TRUE(enqueue(1, ""));
  EXPECT_EQ(link.sent, QStringList{"FN31"});
}

TEST_F(SNRQueue, OneInFlightRepliesGoToTheirOwnEntriesInOrder) {
  EXPECT_TRUE(enqueue(10));
  EXPECT_EQ(queue.CountCaption(), "Propagation Prediction");
  EXPECT_TRUE(enqueue(11));
  EXPECT_TRUE(enqueue(12));
  EXPECT_EQ(link.sent.size(), 1);
  EXPECT_EQ(queue.CountCaption(), "Propagation Prediction: 2");
  queue.HandleReply(reply(-10));
  EXPECT_EQ(queue.SNRPredictionIndex(), 11);
  queue.HandleReply("<SPS24:2>-7");  // cannot be stored: the request is still released
  EXPECT_EQ(queue.SNRPredictionIndex(), 12);
  queue.HandleReply(reply(-12));
  EXPECT_EQ(queue.SNRPredictionIndex(), -1);
  EXPECT_EQ((stored), (std::vector<std::pair<int, int>>{{10, -10}, {12, -12}}));
  queue.HandleReply(reply(-99));  // matches no request
  EXPECT_EQ(stored.size(), 2u);
}

TEST_F(SNRQueue, RingHolds256AndRefusesThe257th) {
  ASSERT_TRUE(enqueue(0));
  for (int i = 1; i <= 256; ++i) ASSERT_TRUE(enqueue(i)) << i;
  EXPECT_EQ(queue.CountCaption(), "Propagation Prediction: 256");
  EXPECT_FALSE(enqueue(257));
  queue.InitializeSNRPredictionQueue();
  EXPECT_EQ(queue.SNRPredictionQueueCount(), 0);
  EXPECT_EQ(queue.SNRPredictionIndex(), -1);
}

TEST_F(SNRQueue, WatchdogNeverSendsOverARequestInFlight) {
  queue.SetWatchdogInterval(20);
  queue.SetPredictionEnabled(true);
  enqueue(1);
  enqueue(2);
  spin(120);  // the reply is slow: several watchdog ticks pass
  EXPECT_EQ(link.sent.size(), 1);
  queue.HandleReply(reply(-1));
  EXPECT_EQ(link.sent.size(), 2);
  // The link gives up on a lost reply and resets; a late reply then matches nothing.
  queue.InitializeSNRPredictionQueue();
  queue.HandleReply(reply(-2));
  EXPECT_EQ((stored), (std::vector<std::pair<int, int>>{{1, -1}}));
}

TEST_F(SNRQueue, WatchdogSendsWaitingRequestsWhenNothingIsInFlight) {
  queue.SetWatchdogInterval(20);
  enqueue(1);
  enqueue(2);
  queue.InitializeSNRPredictionQueue();  // connection change while one waited
  enqueue(3);
  enqueue(4);
  // The in-flight request 3 ends in a reply handled inside another dequeue:
  queue.HandleReply(reply(3));
  EXPECT_EQ(queue.SNRPredictionIndex(), 4);
  queue.HandleReply(reply(4));
  queue.SetPredictionEnabled(false);
  spin(60);
  EXPECT_EQ(link.sent.size(), 3);
  queue.SetPredictionEnabled(true);
  enqueue(5);
  spin(60);
  EXPECT_EQ(link.sent.size(), 4);
}

// A request whose send failed holds up neither the requests after it nor
// those that wait in the ring.
TEST_F(SNRQueue, AFailedSendLeavesTheQueueGoingOn) {
  link.fails = true;
  EXPECT_ANY_THROW(enqueue(1, "AA11"));
  link.fails = false;
  enqueue(2, "BB22");  // nothing in flight: sent at once
  enqueue(3, "CC33");  // waits for 2's reply
  link.fails = true;
  EXPECT_ANY_THROW(queue.HandleReply(reply(2)));  // 3's send fails
  link.fails = false;
  enqueue(4, "DD44");
  enqueue(5, "EE55");
  queue.HandleReply(reply(4));
  EXPECT_EQ(link.sent, (QStringList{"BB22", "DD44", "EE55"}));
}
