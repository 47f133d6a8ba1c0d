/*
 * Reads a configuration control as text and derives a flag or an index from it.
 */
#include "filters/FilterHooks.h"

#include "common/Options.h"
#include "spotdb/SpotDatabaseHooks.h"

namespace FilterOptions {

QString Text(const QString& control) { return SpotDatabaseHooks::OptionText(control); }

bool Checked(const QString& control) { return Text(control).trimmed() == QLatin1String("1"); }

int Selected(const QString& control) {
  // Text that is no whole number, blank included, gives -1: " 3 " reads as 3, "x" as -1.
  bool ok = false;
  const int index = Text(control).trimmed().toInt(&ok);
  return ok ? index : -1;
}

void Set(const QString& control, const QString& value) {
  OptionsModel* m = Options::Current();
  if (m && m->defined(control)) m->setValue(control, value);
}

}  // namespace FilterOptions
