/*
 * Keeps control properties in a two-level hash, by control and then by property, and signals
 * writes except those that repeat a valid stored value.
 */
#include "common/ControlProperties.h"

QVariant ControlProperties::property(const QString& control, const QString& property, const QVariant& fallback) const {
  const auto c = values_.constFind(control);
  if (c == values_.cend()) return fallback;
  const auto p = c->constFind(property);
  return p == c->cend() ? fallback : *p;
}

void ControlProperties::setProperty(const QString& control, const QString& property, const QVariant& value) {
  QVariant& slot = values_[control][property];
  // An invalid value equals a fresh slot, so validity is tested too and such a write still
  // signals.
  if (slot == value && slot.isValid()) return;
  slot = value;
  Q_EMIT propertyChanged(control, property, value);
}

namespace Common {

ControlProperties& DefaultControls() {
  static ControlProperties store;
  return store;
}

}  // namespace Common
