#pragma once

#include "mainwindow/HorizontalScroll.h"

#include <functional>

class QTableView;

// The spot grid's splits as views side by side: a split counts while it is
// shown with some width; a split's leftmost column is the first column, in
// the order the operator arranged them, that its view shows at its left edge.
class GridColumns : public ScrolledGrid {
 public:
  // `view(i)` gives split i's view (nullptr past the last); `splits()` how many are shown.
  GridColumns(std::function<QTableView*(int)> view, std::function<int()> splits)
      : view_(std::move(view)), splits_(std::move(splits)) {}

  int splitCount() const override { return splits_(); }
  int leftColumn(int split) const override;
  // Throws for a split or a column the grid does not have.
  void setLeftColumn(int split, int column) override;

 private:
  QTableView* viewOf(int split) const;

  std::function<QTableView*(int)> view_;
  std::function<int()> splits_;
};
