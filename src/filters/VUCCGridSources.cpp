#include "filters/VUCCGridSources.h"

#include "common/ErrorNumbers.h"
#include "filters/FilterHooks.h"

namespace SpotDatabaseModule {

namespace {

bool Box(const char* control, bool byDefault) {
  const QString t = FilterOptions::Text(QString::fromLatin1(control)).trimmed();
  return t.isEmpty() ? byDefault : t == QLatin1String("1");
}

}  // namespace

bool AcceptableVUCCGridSource(const QString& source) {
  return Common::Trap("SpotDatabaseModule.AcceptableVUCCGridSource", false, [&] {
    if (source == QLatin1String("O")) return Box("DXGridSourceCheck(0)", true);
    if (source == QLatin1String("S") || source == QLatin1String("P") || source == QLatin1String("T"))
      return Box("DXGridSourceCheck(1)", true);
    if (source == QLatin1String("U")) return Box("DXGridSourceCheck(3)", false);
    return false;
  });
}

}  // namespace SpotDatabaseModule
