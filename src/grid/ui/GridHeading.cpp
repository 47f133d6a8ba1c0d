#include "grid/ui/GridHeading.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

GridHeading::GridHeading(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // A scroll moves the pixels already drawn and draws only the strip it
  // uncovers; a caption drawn in the shown part of a column cut by the edge
  // would be left half moved. Each scroll draws the headings anew.
  if (auto* view = qobject_cast<QAbstractScrollArea*>(parent))
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

void GridHeading::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const QRect shown = rect.intersected(viewport()->rect());
  QHeaderView::paintSection(painter, shown.isEmpty() ? rect : shown, logicalIndex);
}
