/*
 * Remembers the leftmost visible column of a grid, so that a save before the grid is re-bound and
 * a restore after it bring the same view back. Saving and restoring both pick their values by the
 * grid's split count at the time of the call. A position saved unsplit is therefore not used once
 * the grid has two splits.
 */
#include "mainwindow/HorizontalScroll.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"

#include <QString>

namespace {

bool splitMode(const ScrolledGrid& grid) { return grid.splitCount() >= 2; }

}  // namespace

HorizontalScroll& HorizontalScroll::Instance() {
  static HorizontalScroll s;
  return s;
}

void HorizontalScroll::Reset() { current_ = split0_ = split1_ = 0; }

// Copies the position from the grid and leaves the other mode's values as they were.
void HorizontalScroll::SaveHorizontalScroll(const ScrolledGrid& grid) {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SaveHorizontalScroll"));
  Common::Trap("SpotDatabaseModule.SaveHorizontalScroll", [&] {
    if (!splitMode(grid)) {
      current_ = std::int16_t(grid.leftColumn(0));
      return;
    }
    split0_ = std::int16_t(grid.leftColumn(0));
    split1_ = std::int16_t(grid.leftColumn(1));
  });
}

void HorizontalScroll::RestoreHorizontalScroll(ScrolledGrid& grid) {
  Common::Trap("SpotDatabaseModule.RestoreHorizontalScroll", [&] {
    if (!splitMode(grid)) {
      grid.setLeftColumn(0, current_);
      return;
    }
    // Without an earlier save or set this writes column 0.
    grid.setLeftColumn(0, split0_);
    grid.setLeftColumn(1, split1_);
  });
}

void HorizontalScroll::SetHorizontalScrollLeftCols(const ScrolledGrid& grid, std::int16_t left, std::int16_t split0,
                                                   std::int16_t split1) {
  Common::Trap("SpotDatabaseModule.SetHorizontalScrollLeftCols", [&] {
    if (splitMode(grid)) {
      split0_ = split0;
      split1_ = split1;
      return;
    }
    current_ = left;
    Common::DebugLog(QStringLiteral("   CurrentLeftCol = ") + QString::number(left));
  });
}
