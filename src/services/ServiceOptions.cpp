/*
 * Reads the live filter options as text, tick or index, with a fallback for a blank value, and
 * carries a change to the live options, the spot database's hooks and the stored settings.
 */
#include "services/ServiceOptions.h"

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "filters/FilterHooks.h"
#include "spotdb/SpotDatabaseHooks.h"

namespace ServiceOptions {

QString Text(const char* control, const char* fallback) {
  const QString v = FilterOptions::Text(QString::fromLatin1(control));
  // Only the blank test trims; the value comes back as it stands, so Checked and Selected trim it
  // again.
  return v.trimmed().isEmpty() ? QString::fromLatin1(fallback) : v;
}

bool Checked(const char* control, const char* fallback) {
  return Text(control, fallback).trimmed() == QLatin1String("1");
}

int Selected(const char* control, const char* fallback) {
  bool ok = false;
  const int v = Text(control, fallback).trimmed().toInt(&ok);
  // Text that is no whole number, an empty fallback included, gives -1.
  return ok ? v : -1;
}

void Set(const char* control, const QString& value, const char* section, const char* key) {
  FilterOptions::Set(QString::fromLatin1(control), value);
  SpotDatabaseHooks::Config().setOption(QString::fromLatin1(control), value);
  Common::SaveSetting(Common::Program().productName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

}  // namespace ServiceOptions
