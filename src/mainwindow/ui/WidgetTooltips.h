#pragma once

#include "mainwindow/ControlTooltips.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// A window's controls for the tooltip switch: the window and every widget in
// it, in the order they were made, taken once when this is made.
class WidgetTooltips : public TooltipWindow {
 public:
  explicit WidgetTooltips(QWidget* window);

  int controlCount() const override { return int(controls_.size()); }
  QString toolTip(int control) const override;
  void setToolTip(int control, const QString& text) override;

 private:
  QList<QPointer<QWidget>> controls_;
};
