#pragma once

#include <cstdint>

// The grid's columns as the scroll position needs them: how many splits it
// has and the leftmost visible column of each, in the grid's own 0-based
// column order. The window's grid implements it; writing a column the grid
// does not have throws.
class ScrolledGrid {
 public:
  virtual ~ScrolledGrid() = default;
  virtual int splitCount() const = 0;
  virtual int leftColumn(int split) const = 0;
  virtual void setLeftColumn(int split, int column) = 0;
};

// Which column was leftmost, in the whole grid or in each of its first two
// splits, so that a grid re-bound to a new display recordset comes back where
// the operator left it. A grid with fewer than two splits uses the one value,
// one with two or more the two split values; a call reads or writes only the
// values of the grid's present mode. Nothing of it is stored.
class HorizontalScroll {
 public:
  static HorizontalScroll& Instance();

  // All three back to 0, as when the spot database is opened.
  void Reset();
  void SaveHorizontalScroll(const ScrolledGrid& grid);
  void RestoreHorizontalScroll(ScrolledGrid& grid);
  // The values as compaction and pruning hand them back; the grid is not touched.
  void SetHorizontalScrollLeftCols(const ScrolledGrid& grid, std::int16_t left, std::int16_t split0, std::int16_t split1);

  std::int16_t CurrentLeftCol() const { return current_; }
  std::int16_t Split0LeftCol() const { return split0_; }
  std::int16_t Split1LeftCol() const { return split1_; }

 private:
  std::int16_t current_ = 0, split0_ = 0, split1_ = 0;
};
