/*
 * Reads and sets a split's leftmost column through its view's header and scroll bar, counting
 * columns by visual position.
 */
#include "mainwindow/ui/GridColumns.h"

#include "platform/RuntimeError.h"

#include <QHeaderView>
#include <algorithm>
#include <QScrollBar>
#include <QTableView>

QTableView* GridColumns::viewOf(int split) const {
  QTableView* v = view_(split);
  if (!v) throw Common::RuntimeError(Common::kSubscriptOutOfRange, "no such split");
  return v;
}

int GridColumns::leftColumn(int split) const {
  const QHeaderView* h = viewOf(split)->horizontalHeader();
  // In a right-to-left header the first column lies at the right edge, hence the last pixel of the
  // viewport.
  const int visual = h->visualIndexAt(h->isRightToLeft() ? h->viewport()->width() - 1 : 0);
  return visual < 0 ? 0 : visual;
}

void GridColumns::setLeftColumn(int split, int column) {
  QTableView* v = viewOf(split);
  QHeaderView* h = v->horizontalHeader();
  // The lower bound of 1 lets column 0 through for an empty header.
  if (column < 0 || column >= std::max(1, h->count()))
    throw Common::RuntimeError(Common::kSubscriptOutOfRange, "no such column");
  if (h->count() == 0) return;
  QScrollBar* bar = v->horizontalScrollBar();
  if (v->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel) {
    bar->setValue(h->sectionPosition(h->logicalIndex(column)));
    return;
  }
  // Scrolled by whole columns, the bar counts the shown columns before the left one.
  int shownBefore = 0;
  // Column 5 with two hidden columns before it sets the bar to 3.
  for (int visual = 0; visual < column; ++visual)
    if (!h->isSectionHidden(h->logicalIndex(visual))) ++shownBefore;
  bar->setValue(shownBefore);
}
