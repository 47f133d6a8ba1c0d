#include "bridge/CallCache.h"

#include <gtest/gtest.h>

namespace {

const QString k20 = QStringLiteral("20M"), kFT8 = QStringLiteral("FT8");

TEST(CallCache, OnlyNewOrChangedColoursAskForAHighlight) {
  CallCache cache;
  EXPECT_TRUE(cache.UpdateCache(QStringLiteral("K1ABC"), k20, kFT8, {255, 0xFFFFFF}));
  EXPECT_FALSE(cache.UpdateCache(QStringLiteral("K1ABC"), k20, kFT8, {255, 0xFFFFFF}));
  EXPECT_TRUE(cache.UpdateCache(QStringLiteral("K1ABC"), k20, kFT8, {65280, 0xFFFFFF}));
  // Another band or mode is an entry of its own.
  EXPECT_TRUE(cache.UpdateCache(QStringLiteral("K1ABC"), QStringLiteral("40M"), kFT8, {255, 0xFFFFFF}));
  EXPECT_TRUE(cache.UpdateCache(QStringLiteral("K1ABC"), k20, QStringLiteral("FT4"), {255, 0xFFFFFF}));
  EXPECT_FALSE(cache.UpdateCache(QStringLiteral("  "), k20, kFT8, {255, 0xFFFFFF}));
  const auto hit = cache.QueryCache(QStringLiteral("K1ABC"), k20, kFT8);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->foreground, 65280);
  EXPECT_FALSE(cache.QueryCache(QStringLiteral("k1abc"), k20, kFT8));  // keys keep their case
  EXPECT_EQ(cache.StatusText(2), QStringLiteral("2  50%  0"));
}

// Instances share the colours, but each one given them needs its own highlight.
TEST(CallCache, EachClientIsDueTheHighlightOnceForTheSameColours) {
  CallCache cache;
  const QString call = QStringLiteral("JA1XYZ");
  EXPECT_TRUE(cache.UpdateCache(call, k20, kFT8, {255, 1}, 0));
  EXPECT_TRUE(cache.UpdateCache(call, k20, kFT8, {255, 1}, 1));
  EXPECT_FALSE(cache.UpdateCache(call, k20, kFT8, {255, 1}, 0));
  EXPECT_FALSE(cache.UpdateCache(call, k20, kFT8, {255, 1}, 1));
  // A decode's hit highlighted client 2 already.
  ASSERT_TRUE(cache.QueryCache(call, k20, kFT8, 2));
  EXPECT_FALSE(cache.UpdateCache(call, k20, kFT8, {255, 1}, 2));
  // New colours are due everywhere again.
  EXPECT_TRUE(cache.UpdateCache(call, k20, kFT8, {65280, 1}, 1));
  EXPECT_TRUE(cache.UpdateCache(call, k20, kFT8, {65280, 1}, 0));
  // Another instance in client 0's place was shown nothing.
  cache.ForgetClient(0);
  EXPECT_TRUE(cache.UpdateCache(call, k20, kFT8, {65280, 1}, 0));
  EXPECT_FALSE(cache.UpdateCache(call, k20, kFT8, {65280, 1}, 1));
}

TEST(CallCache, AFullCacheGivesUpItsLeastRecentlyUsedEntry) {
  CallCache cache(3);
  cache.UpdateCache(QStringLiteral("A1A"), k20, kFT8, {1, 1});
  cache.UpdateCache(QStringLiteral("B1B"), k20, kFT8, {1, 1});
  cache.UpdateCache(QStringLiteral("C1C"), k20, kFT8, {1, 1});
  ASSERT_TRUE(cache.QueryCache(QStringLiteral("A1A"), k20, kFT8));  // used again: B1B is now the oldest
  cache.UpdateCache(QStringLiteral("D1D"), k20, kFT8, {1, 1});
  EXPECT_FALSE(cache.QueryCache(QStringLiteral("B1B"), k20, kFT8));
  EXPECT_TRUE(cache.QueryCache(QStringLiteral("A1A"), k20, kFT8));
  EXPECT_TRUE(cache.QueryCache(QStringLiteral("D1D"), k20, kFT8));
  EXPECT_EQ(cache.stats().ejections, 1u);
  EXPECT_EQ(cache.size(), 3u);
  cache.ClearCallCache();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.StatusText(0), QStringLiteral("0  0%  0"));
}

}  // namespace
