/*
 * Draws a scroll bar in two steps: the groove is copied from a pixmap kept per orientation, then
 * the base style draws the remaining parts over it. Other controls, and scroll bar draws that
 * leave the groove out, go straight to the base style.
 */
#include "grid/ui/GridScrollBarStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

// The states that change how a groove looks.
constexpr QStyle::State kGrooveStates = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Horizontal;

}  // namespace

const QPixmap& GridScrollBarStyle::groove(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const {
  Groove& kept = grooves_[bar.orientation == Qt::Horizontal ? 0 : 1];
  const State state = bar.state & kGrooveStates;
  const QSize size = bar.rect.size();
  // One difference in size, palette key, groove state or pixel ratio makes the kept pixmap stale,
  // and the new one replaces it.
  if (!kept.pixmap.isNull() && kept.size == size && kept.palette == bar.palette.cacheKey() && kept.state == state &&
      kept.ratio == ratio)
    return kept.pixmap;
  // Opaque, on the bar's own background, so that showing it is a copy rather than a blend.
  QImage image(size * ratio, QImage::Format_RGB32);
  // A 10 by 300 bar at ratio 2 gets 20 by 600 pixels, still painted in bar coordinates.
  image.setDevicePixelRatio(ratio);
  image.fill(bar.palette.color(QPalette::Window));
  QStyleOptionSlider only = bar;
  only.rect = QRect(QPoint(0, 0), size);
  only.subControls = SC_ScrollBarGroove;
  only.activeSubControls = SC_None;
  {
    // This block ends the painter before the image is moved into the pixmap.
    QPainter p(&image);
    QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &p, widget);
  }
  kept = {size, bar.palette.cacheKey(), state, ratio, QPixmap::fromImage(std::move(image))};
  return kept.pixmap;
}

void GridScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                            const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  painter->drawPixmap(bar->rect.topLeft(), groove(*bar, painter->device()->devicePixelRatio(), widget));
  QStyleOptionSlider rest = *bar;
  rest.subControls &= ~SC_ScrollBarGroove;
  QProxyStyle::drawComplexControl(CC_ScrollBar, &rest, painter, widget);
}
