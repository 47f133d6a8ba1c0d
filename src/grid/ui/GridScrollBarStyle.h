#pragma once

#include <QPixmap>
#include <QProxyStyle>

#include <array>

// The application's style for the spot grid's scroll bars, with each bar's
// groove drawn once for its size, palette and state and kept: a page down
// moves only the slider, and the groove's long shaded lines cost more to
// draw than the grid's cells.
class GridScrollBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

 private:
  struct Groove {
    QSize size;
    qint64 palette = 0;
    State state;
    qreal ratio = 0;
    QPixmap pixmap;
  };
  const QPixmap& groove(const class QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const;

  mutable std::array<Groove, 2> grooves_;  // horizontal, vertical
};
