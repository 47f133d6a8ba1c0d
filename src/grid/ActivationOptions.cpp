/*
 * Copies the activation settings out of the loaded options model into a plain struct. The struct's
 * initial values double as fallbacks, so a missing model or an option the model doesn't define
 * leaves the default in place. The result is a snapshot: later option changes don't reach it, and
 * a caller that needs them calls Current() again.
 */
#include "grid/ActivationOptions.h"

#include "common/Options.h"

namespace SpotDatabaseUI {

ActivationOptions ActivationOptions::Current() {
  ActivationOptions o;
  const OptionsModel* m = Options::Current();
  if (!m) return o;
  auto checked = [m](const QString& name, bool fallback) { return m->defined(name) ? m->checked(name) : fallback; };
  auto selected = [m](const QString& name, int fallback) { return m->defined(name) ? m->selected(name) : fallback; };
  auto indexed = [](const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1StringView(name)).arg(i); };
  o.autoPropForecast = checked(QStringLiteral("AutoPropForecastCheck"), o.autoPropForecast);
  for (int i = 0; i < 5; ++i) {
    o.serviceViaFK[i] = checked(indexed("ServiceviaFKCheck", i), o.serviceViaFK[i]);
    o.autoRestore[i] = checked(indexed("AutoRestoreCheck", i), o.autoRestore[i]);
    // No option is read for index 0, so autoMinimize[0] stays false.
    if (i > 0) o.autoMinimize[i] = checked(indexed("AutoMinimizeCheck", i), o.autoMinimize[i]);
  }
  o.cwMode = selected(QStringLiteral("CWMode"), o.cwMode);
  o.rttyMode = selected(QStringLiteral("RTTYMode"), o.rttyMode);
  o.digiMode = selected(QStringLiteral("DigiMode"), o.digiMode);
  o.wsjtxMode = selected(QStringLiteral("WSJTXMode"), o.wsjtxMode);
  o.xcvrSplit = checked(QStringLiteral("XcvrSplitCheck"), o.xcvrSplit);
  // An undefined option counts as index 0, "Call"; a group with nothing selected (-1) gives false.
  o.logFilterCall = selected(QStringLiteral("LogFilterButton"), 0) == 0;
  o.enableSNRPrediction = checked(QStringLiteral("EnableSNRPredictionCheck"), o.enableSNRPrediction);
  o.confirmDeletion = checked(QStringLiteral("ConfirmDeletionCheck"), o.confirmDeletion);
  return o;
}

}  // namespace SpotDatabaseUI
