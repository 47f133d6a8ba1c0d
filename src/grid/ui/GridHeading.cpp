#include "grid/ui/GridHeading.h"

GridHeading::GridHeading(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void GridHeading::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const QRect shown = rect.intersected(viewport()->rect());
  QHeaderView::paintSection(painter, shown.isEmpty() ? rect : shown, logicalIndex);
}
