#pragma once

#include <QHeaderView>

// The grid's column headings. A column scrolled part way out of sight has its
// caption drawn in the part still shown, so that a centred caption does not
// sit on the hidden far edge and vanish.
class GridHeading : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeading(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
