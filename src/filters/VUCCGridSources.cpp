/*
 * Turns a grid source letter into the operator's option for it, asked for at each call; the match
 * is exact and case-sensitive, so "o" or an empty source gives false.
 */
#include "filters/VUCCGridSources.h"

#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

namespace SpotDatabaseModule {

bool AcceptableVUCCGridSource(const QString& source) {
  return Common::Trap("SpotDatabaseModule.AcceptableVUCCGridSource", false, [&] {
    if (source == QLatin1String("O")) return Options::Read(OptionKeys::VUCCGridFromOverride);
    if (source == QLatin1String("S") || source == QLatin1String("P") || source == QLatin1String("T"))
      return Options::Read(OptionKeys::VUCCGridFromSpots);
    if (source == QLatin1String("U")) return Options::Read(OptionKeys::VUCCGridFromUSAP);
    return false;
  });
}

}  // namespace SpotDatabaseModule
