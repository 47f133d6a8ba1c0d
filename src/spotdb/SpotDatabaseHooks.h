#pragma once

#include "common/ControlProperties.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

// What the spot database store needs of the subsystems around it. Every member
// starts with a harmless default, so the store runs (and is tested) before its
// neighbours exist; an owner assigns the members it fills. Reset() puts every
// group back to its defaults.
namespace SpotDatabaseHooks {

void Reset();

// The controls of windows not bound yet, kept in common.
using ::ControlProperties;
inline ControlProperties& DefaultControls() { return Common::DefaultControls(); }
using Common::kBusy;
using Common::kCaption;
using Common::kEnabled;
using Common::kForeColor;
using Common::kToolTip;
using Common::kVisible;

// --- The configuration window's controls ------------------------------------
// Options are read and set through common/OptionValues.h.
struct ConfigWindow {
  std::function<QVariant(const QString& control, const QString& property, const QVariant& fallback)> property;
  std::function<void(const QString& control, const QString& property, const QVariant& value)> setProperty;
  std::function<bool()> visible;  // the window is shown (default false)
  std::function<bool()> overrideDatabasePresent;
  // A file dialog: the chosen pathname, nothing when cancelled (default).
  std::function<std::optional<QString>(bool save, const QString& folder, const QString& filter, const QString& extension)>
      chooseFile;
};
ConfigWindow& Config();
void SetConfigProperty(const QString& control, const QString& property, const QVariant& value);
QVariant ConfigProperty(const QString& control, const QString& property, const QVariant& fallback = {});

}  // namespace SpotDatabaseHooks
