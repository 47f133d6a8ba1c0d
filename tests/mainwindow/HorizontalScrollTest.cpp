#include "mainwindow/HorizontalScroll.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A grid of `columns` columns whose splits scroll each on its own.
struct FakeGrid : ScrolledGrid {
  FakeGrid(int splits, int columns = 30) : left(std::size_t(splits), 0), columns(columns) {}
  int splitCount() const override { return int(left.size()); }
  int leftColumn(int split) const override { return left.at(std::size_t(split)); }
  void setLeftColumn(int split, int column) override {
    if (column < 0 || column >= columns) throw Common::RuntimeError(Common::kSubscriptOutOfRange);
    left.at(std::size_t(split)) = column;
  }
  std::vector<int> left;
  int columns;
};

class HorizontalScrollTest : public ::testing::Test {
 protected:
  void SetUp() override { scroll().Reset(); }
  static HorizontalScroll& scroll() { return HorizontalScroll::Instance(); }
  testing_support::TempHome home_;
};

}  // namespace

// One split keeps the whole grid's column; two or more keep splits 0 and 1,
// a third split is never touched; neither mode disturbs the other's values.
TEST_F(HorizontalScrollTest, EachSplitModeKeepsOnlyItsOwnColumns) {
  FakeGrid single(1), split(3);
  single.left = {7};
  split.left = {4, 9, 13};
  scroll().SaveHorizontalScroll(single);
  scroll().SaveHorizontalScroll(split);
  EXPECT_EQ(scroll().CurrentLeftCol(), 7);
  EXPECT_EQ(scroll().Split0LeftCol(), 4);
  EXPECT_EQ(scroll().Split1LeftCol(), 9);

  single.left = {0};
  split.left = {0, 0, 2};
  scroll().RestoreHorizontalScroll(single);
  scroll().RestoreHorizontalScroll(split);
  EXPECT_EQ(single.left, std::vector<int>({7}));
  EXPECT_EQ(split.left, std::vector<int>({4, 9, 2}));
}

// A grid re-bound in another mode than it was saved in comes back at that
// mode's own values, 0 when there are none since the database was opened.
TEST_F(HorizontalScrollTest, AModeChangeRestoresTheNewModesValues) {
  FakeGrid single(1), split(2);
  single.left = {5};
  scroll().SaveHorizontalScroll(single);
  split.left = {3, 8};
  scroll().RestoreHorizontalScroll(split);
  EXPECT_EQ(split.left, std::vector<int>({0, 0}));

  scroll().SaveHorizontalScroll(FakeGrid(2));  // a save in split mode: (0, 0)
  split.left = {6, 11};
  scroll().SaveHorizontalScroll(split);
  scroll().Reset();  // the spot database opened again
  single.left = {12};
  scroll().RestoreHorizontalScroll(single);
  EXPECT_EQ(single.left, std::vector<int>({0}));
}

// The columns compaction hands back: in single mode only the first counts,
// in split mode only the other two; the grid itself is not moved.
TEST_F(HorizontalScrollTest, HandedBackColumnsFollowTheModeAndLeaveTheGridAlone) {
  FakeGrid single(1), split(2);
  single.left = {2};
  split.left = {1, 1};
  scroll().SetHorizontalScrollLeftCols(single, 10, 20, 21);
  EXPECT_EQ(scroll().CurrentLeftCol(), 10);
  EXPECT_EQ(scroll().Split0LeftCol(), 0);
  scroll().SetHorizontalScrollLeftCols(split, 11, 22, 23);
  EXPECT_EQ(scroll().CurrentLeftCol(), 10);
  EXPECT_EQ(scroll().Split0LeftCol(), 22);
  EXPECT_EQ(scroll().Split1LeftCol(), 23);
  EXPECT_EQ(single.left, std::vector<int>({2}));
  EXPECT_EQ(split.left, std::vector<int>({1, 1}));
}

// A saved column the grid no longer has is reported under the procedure's
// name; what was put back before the failure stays put back.
TEST_F(HorizontalScrollTest, AColumnTheGridNoLongerHasIsReportedAndTheRestStays) {
  FakeGrid wide(2, 40);
  wide.left = {5, 35};
  scroll().SaveHorizontalScroll(wide);
  FakeGrid narrow(2, 20);
  EXPECT_NO_THROW(scroll().RestoreHorizontalScroll(narrow));
  EXPECT_EQ(narrow.left, std::vector<int>({5, 0}));
  EXPECT_TRUE(home_.readLog().contains(QLatin1String("SpotDatabaseModule.RestoreHorizontalScroll"))) << home_.readLog().toStdString();
}
