/*
 * Passes property reads and writes to Common::DefaultControls() and drops requests to show, focus
 * or change tab. UnlinkedMainWindow forwards to the same controls, so a value written through one
 * is read back through the other.
 */
#pragma once

#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"

// Never shown; the controls kept in Common::DefaultControls(), which the window's tabs follow.
class UnlinkedConfigWindow : public ConfigWindowView {
 public:
  void show() override {}
  bool visible() const override { return false; }
  void focus() override {}
  void setTab(int) override {}
  QVariant controlProperty(const QString& control, const QString& property,
                           const QVariant& fallback = {}) const override {
    return Common::DefaultControls().property(control, property, fallback);
  }
  void setControlProperty(const QString& control, const QString& property, const QVariant& value) override {
    Common::DefaultControls().setProperty(control, property, value);
  }
};
