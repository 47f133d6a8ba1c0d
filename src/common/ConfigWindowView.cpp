#include "common/ConfigWindowView.h"

#include "common/ControlProperties.h"

QVariant UnlinkedConfigWindow::controlProperty(const QString& control, const QString& property,
                                               const QVariant& fallback) const {
  return Common::DefaultControls().property(control, property, fallback);
}

void UnlinkedConfigWindow::setControlProperty(const QString& control, const QString& property, const QVariant& value) {
  Common::DefaultControls().setProperty(control, property, value);
}

namespace Common {

namespace {

ConfigWindowView*& given() {
  static ConfigWindowView* window = nullptr;
  return window;
}

}  // namespace

ConfigWindowView& ConfigWindow() {
  static UnlinkedConfigWindow unlinked;
  return given() ? *given() : unlinked;
}

void SetConfigWindow(ConfigWindowView* window) { given() = window; }

}  // namespace Common
