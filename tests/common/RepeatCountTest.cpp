/*
 * Tests a counter that thins out repeated log lines: it counts by key and writes a line at the
 * first event, at powers of ten, and after a quiet period. The helper gives it a clock that moves
 * when a test says so and collects the lines in a vector, so both the returned counts and the text
 * can be compared.
 */
#include "common/RepeatCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A count on a clock set by hand, with the lines it would write.
struct Told {
  // Measured in seconds, since the tests add kQuietSeconds to it directly. The clock lambda reads
  // it through this, so a copied Told would still follow the clock of the first.
  qint64 now = 1'000'000;
  Common::RepeatCount counts{[this] { return now; }};
  std::vector<QString> lines;

  qint64 refuse(const QString& key) {
    return counts.Tell(
        key, [&] { return QStringLiteral("first ") + key; },
        [&](qint64 n) { return QStringLiteral("%1 from ").arg(n) + key; }, [this](const QString& line) { lines.push_back(line); });
  }
};

}  // namespace

TEST(RepeatCount, EachSenderIsToldAtItsFirstThenAtPowersOfTen) {
  Told t;
  EXPECT_EQ(t.refuse(QStringLiteral("a")), 1);
  EXPECT_EQ(t.refuse(QStringLiteral("a")), 2);
  EXPECT_EQ(t.refuse(QStringLiteral("b")), 1);
  // Sender a already stands at 2 and the loop adds 19998, which makes 20000: past 10000, short of
  // the next power.
  for (int i = 2; i < 20000; ++i) t.refuse(QStringLiteral("a"));
  EXPECT_EQ(t.lines, (std::vector<QString>{QStringLiteral("first a"), QStringLiteral("first b"), QStringLiteral("10 from a"),
                                           QStringLiteral("100 from a"), QStringLiteral("1000 from a"),
                                           QStringLiteral("10000 from a")}));
  t.counts.Forget();
  t.lines.clear();
  EXPECT_EQ(t.refuse(QStringLiteral("a")), 1);
  EXPECT_EQ(t.lines, std::vector<QString>{QStringLiteral("first a")});
}

TEST(RepeatCount, ASenderIsToldAgainWithItsCountAnHourAfterItsLastLine) {
  Told t;
  for (int i = 0; i < 12; ++i) t.refuse(QStringLiteral("a"));  // lines at 1 and 10
  t.refuse(QStringLiteral("b"));
  // One second short of the period, the 13th refusal of a writes nothing, so the three earlier
  // lines remain the only ones.
  t.now += Common::RepeatCount::kQuietSeconds - 1;
  t.refuse(QStringLiteral("a"));
  ASSERT_EQ(t.lines.size(), 3u);
  // Back after a quiet hour, and a flood that goes on: each a line an hour with the count.
  t.now += 1;
  t.refuse(QStringLiteral("a"));
  t.refuse(QStringLiteral("a"));
  t.now += Common::RepeatCount::kQuietSeconds * 5;
  t.refuse(QStringLiteral("b"));
  EXPECT_EQ(t.lines, (std::vector<QString>{QStringLiteral("first a"), QStringLiteral("10 from a"), QStringLiteral("first b"),
                                           QStringLiteral("14 from a"), QStringLiteral("2 from b")}));
}

TEST(RepeatCount, BeyondTheSendersToldApartTheRestShareOneCount) {
  Told t;
  for (int i = 0; i < Common::RepeatCount::kMaxKeys; ++i) t.refuse(QString::number(i));
  // With the table full, new and newer share one count and give 1 and 2, while 0 keeps its own. Of
  // these three calls only the first writes a line.
  EXPECT_EQ(t.refuse(QStringLiteral("new")), 1);
  EXPECT_EQ(t.refuse(QStringLiteral("newer")), 2);
  EXPECT_EQ(t.refuse(QStringLiteral("0")), 2);
  EXPECT_EQ(t.lines.size(), std::size_t(Common::RepeatCount::kMaxKeys) + 1);
}
