/*
 * Owns the single set of filter window objects and hands out references to them. The set is
 * created at the first call to an accessor and lives until Reset replaces it.
 */
#include "filters/FilterWindows.h"

#include <memory>

namespace FilterWindows {

namespace {

struct Windows {
  std::unique_ptr<BandFilterUI> band = std::make_unique<BandFilterUI>();
  std::unique_ptr<CheckFilterUI> mode = std::make_unique<CheckFilterUI>(CheckFilterUI::Kind::Mode);
  std::unique_ptr<CheckFilterUI> origin = std::make_unique<CheckFilterUI>(CheckFilterUI::Kind::Origin);
  std::unique_ptr<CheckFilterUI> cont = std::make_unique<CheckFilterUI>(CheckFilterUI::Kind::Continent);
  std::unique_ptr<HiddenFilterUI> hidden = std::make_unique<HiddenFilterUI>();
  std::unique_ptr<SQLFilterUI> sql = std::make_unique<SQLFilterUI>();
  std::unique_ptr<FilterPanel> panel = std::make_unique<FilterPanel>();
};

std::unique_ptr<Windows>& windows() {
  static std::unique_ptr<Windows> w = std::make_unique<Windows>();
  return w;
}

}  // namespace

BandFilterUI& Band() { return *windows()->band; }
CheckFilterUI& Mode() { return *windows()->mode; }
CheckFilterUI& Origin() { return *windows()->origin; }
CheckFilterUI& Cont() { return *windows()->cont; }
HiddenFilterUI& Hidden() { return *windows()->hidden; }
SQLFilterUI& SQL() { return *windows()->sql; }
FilterPanel& Panel() { return *windows()->panel; }

// The new set is built completely before the old one is destroyed; a reference taken from an
// accessor earlier then points to a deleted object and must be fetched again.
void Reset() { windows() = std::make_unique<Windows>(); }

}  // namespace FilterWindows
