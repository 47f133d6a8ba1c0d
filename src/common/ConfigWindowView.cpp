#include "common/ConfigWindowView.h"

#include "common/ControlProperties.h"
#include "common/Given.h"

QVariant UnlinkedConfigWindow::controlProperty(const QString& control, const QString& property,
                                               const QVariant& fallback) const {
  return Common::DefaultControls().property(control, property, fallback);
}

void UnlinkedConfigWindow::setControlProperty(const QString& control, const QString& property, const QVariant& value) {
  Common::DefaultControls().setProperty(control, property, value);
}

namespace Common {

namespace {

Given<ConfigWindowView, UnlinkedConfigWindow>& given() {
  static Given<ConfigWindowView, UnlinkedConfigWindow> g;
  return g;
}

}  // namespace

ConfigWindowView& ConfigWindow() { return given()(); }
void SetConfigWindow(ConfigWindowView* window) { given().set(window); }

}  // namespace Common
