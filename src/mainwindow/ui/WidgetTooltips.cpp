/*
 * Addresses a window's widgets by number, the window itself being 0, through pointers that turn
 * null once a widget is deleted.
 */
#include "mainwindow/ui/WidgetTooltips.h"

#include "platform/RuntimeError.h"

WidgetTooltips::WidgetTooltips(QWidget* window) {
  if (!window) return;
  controls_ << window;
  for (QWidget* w : window->findChildren<QWidget*>()) controls_ << w;
}

// A control gone since (deleted with its window) cannot be read or written.
QString WidgetTooltips::toolTip(int control) const {
  // A number outside the list also yields null here, so it raises the same error.
  const QWidget* w = controls_.value(control);
  if (!w) throw Common::RuntimeError(Common::kObjectVariableNotSet, "control gone");
  return w->toolTip();
}

void WidgetTooltips::setToolTip(int control, const QString& text) {
  QWidget* w = controls_.value(control);
  if (!w) throw Common::RuntimeError(Common::kObjectVariableNotSet, "control gone");
  w->setToolTip(text);
}
