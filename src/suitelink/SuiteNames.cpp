/*
 * Builds bus names from application names, lists the trusted ones and reads the number that heads
 * a command. An empty string means no usable name, and TrustedBusNames() leaves out a sibling that
 * has none.
 */
#include "suitelink/SuiteNames.h"

namespace SuiteLink {

QString ApplicationName(int server, const QString& keyboardApplication) {
  switch (server) {
    case kTransceiver: return QStringLiteral("Maltren");
    case kLogger: return QStringLiteral("Vantrell");
    case kQSLInfo: return QStringLiteral("Wistmark");
    case kEntityLookup: return QStringLiteral("Orlisk");
    case kThisProgram: return kProgramApplication;
    case kPropagation: return QStringLiteral("Suvela");
    case kKeyboard: return keyboardApplication.trimmed();
    default: return {};
  }
}

QString BusName(const QString& prefix, const QString& application) {
  // D-Bus allows 255 characters for a whole name, so 200 and the dot leave 54 for the prefix. It
  // also forbids a leading digit in an element of a well-known name.
  if (application.isEmpty() || application.size() > 200 || application.front().isDigit()) return {};
  for (const QChar c : application) {
    const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                    (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
    if (!ok) return {};
  }
  return prefix + QLatin1Char('.') + application;
}

QStringList TrustedBusNames(const QString& prefix, const QString& keyboardApplication) {
  QStringList names;
  for (int server = 0; server < kServerCount; ++server) {
    if (server == kThisProgram) continue;
    const QString name = BusName(prefix, ApplicationName(server, keyboardApplication));
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  for (const QString& app : {kLauncherApplication, kBridgeApplication, QStringLiteral("Fennick")}) {
    const QString name = BusName(prefix, app);
    // The keyboard name is free text and may repeat a fixed one, such as "Fennick".
    if (!names.contains(name)) names << name;
  }
  return names;
}

bool CommandNumber(const QString& command, int* number) {
  if (command.size() < 3) return false;
  bool ok = false;
  // "004prune" gives 4. On failure number is left untouched, and it may be null.
  const int value = command.left(3).trimmed().toInt(&ok);
  if (ok && number) *number = value;
  return ok;
}

}  // namespace SuiteLink
