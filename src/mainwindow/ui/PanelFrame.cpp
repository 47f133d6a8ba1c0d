#include "mainwindow/ui/PanelFrame.h"

PanelFrame::PanelFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// The group box's own hint is at least as wide as its caption.
QSize PanelFrame::minimumSizeHint() const { return QWidget::minimumSizeHint(); }
