/*
 * Reads a sibling's version from that application's own settings, passing "0" as the fallback.
 */
#include "suitelink/SuiteNeighbours.h"

#include "common/Settings.h"

namespace SuiteLink {

QString SuiteNeighbours::siblingVersion(const QString& application) const {
  return Common::GetStringSetting(application, QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("0"));
}

}  // namespace SuiteLink
