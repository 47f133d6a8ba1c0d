/*
 * Exercises a bounded history with a cursor, first as a bare BrowseHistory and then inside the
 * SpotHistory singleton. Recording adds an entry after the cursor and drops what lay ahead;
 * stepping moves the cursor and returns the entry reached, or nothing at either end.
 */
#include "mainwindow/BrowseHistory.h"
#include "mainwindow/SpotHistory.h"
#include "spotdb/SpotDatabaseEvents.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using History = BrowseHistory<SpotHistoryEntry>;

// -1 stands for "no entry", which works because the indexes recorded here are positive.
std::int32_t shown(const std::optional<SpotHistoryEntry>& e) { return e ? e->spotIndex : -1; }

TEST(BrowseHistory, StepsBackAndForwardAndARecordDropsWhatWasAhead) {
  History h;
  EXPECT_FALSE(h.canStepBack());
  EXPECT_EQ(shown(h.stepBack()), -1);
  h.record({1});
  EXPECT_FALSE(h.canStepBack());  // one entry: nothing to go back to
  EXPECT_FALSE(h.canStepForward());
  h.record({2});
  h.record({3});
  EXPECT_EQ(shown(h.stepBack()), 2);
  EXPECT_TRUE(h.canStepForward());
  EXPECT_EQ(shown(h.stepBack()), 1);
  EXPECT_EQ(shown(h.stepBack()), -1);  // at the oldest, nothing moves
  // The cursor counts from 1: it is 1 at the oldest entry and 0 in a cleared history.
  EXPECT_EQ(h.cursor(), 1);
  EXPECT_EQ(shown(h.stepForward()), 2);
  // The cursor is on 2, so 1, 2, 3 becomes 1, 2, 4.
  h.record({4});  // 3 is gone
  EXPECT_FALSE(h.canStepForward());
  EXPECT_EQ(h.size(), 3);
  EXPECT_EQ(shown(h.stepBack()), 2);
  EXPECT_EQ(shown(h.stepBack()), 1);
  EXPECT_EQ(shown(h.stepForward()), 2);
  EXPECT_EQ(shown(h.stepForward()), 4);
  EXPECT_EQ(shown(h.stepForward()), -1);
}

TEST(BrowseHistory, HoldsTheNewest64AndTheSameEntryTwice) {
  History h;
  for (int i = 1; i <= 64; ++i) h.record({i});
  EXPECT_EQ(h.size(), 64);
  EXPECT_EQ(h.cursor(), 64);
  EXPECT_FALSE(h.canStepForward());
  // One more than fits: entry 1 is pushed out, leaving 2 to 65.
  h.record({65});
  EXPECT_EQ(h.size(), 64);
  EXPECT_EQ(h.at(0).spotIndex, 2);
  EXPECT_EQ(h.at(63).spotIndex, 65);
  h.record({65});
  EXPECT_EQ(shown(h.stepBack()), 65);
  EXPECT_EQ(h.at(0).spotIndex, 3);
}

// A cleared database numbers its entries from the start again: an Index kept
// from before would name another station's entry.
TEST(SpotHistoryTest, AClearedSpotDatabaseEmptiesTheSpotHistory) {
  SpotHistory& h = SpotHistory::Instance();
  QSignalSpy buttons(&h, &SpotHistory::spotHistoryButtons);
  h.InitializeSpotHistory();
  h.NewSpotHistory(7);
  h.NewSpotHistory(8);
  ASSERT_TRUE(h.history().canStepBack());
  // Sends just the signal; no database has to be cleared for it.
  Q_EMIT SpotDatabaseModule::Events().cleared();
  EXPECT_EQ(h.history().size(), 0);
  EXPECT_EQ(h.history().cursor(), 0);
  ASSERT_FALSE(buttons.isEmpty());
  EXPECT_EQ(buttons.last(), QVariantList({false, false}));
}

}  // namespace
