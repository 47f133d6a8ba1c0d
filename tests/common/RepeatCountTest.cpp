#include "common/RepeatCount.h"

#include <gtest/gtest.h>

TEST(RepeatCount, EachSenderIsCountedApartAndALineIsWorthItAtPowersOfTen) {
  Common::RepeatCount counts;
  EXPECT_EQ(counts.Note(QStringLiteral("a")), 1);
  EXPECT_EQ(counts.Note(QStringLiteral("a")), 2);
  EXPECT_EQ(counts.Note(QStringLiteral("b")), 1);
  std::vector<qint64> said;
  for (qint64 n = 0; n <= 20000; ++n)
    if (Common::RepeatCount::Said(n)) said.push_back(n);
  EXPECT_EQ(said, (std::vector<qint64>{1, 10, 100, 1000, 10000}));
  // Beyond the senders told apart, the rest share one count.
  for (int i = 2; i < Common::RepeatCount::kMaxKeys; ++i) counts.Note(QString::number(i));
  EXPECT_EQ(counts.Note(QStringLiteral("new")), 1);
  EXPECT_EQ(counts.Note(QStringLiteral("newer")), 2);
  EXPECT_EQ(counts.Note(QStringLiteral("a")), 3);
}
