/*
 * Holds the one FilterEvents object, created at the first call.
 */
#include "filters/FilterEvents.h"

namespace SpotDatabaseModule {

FilterEvents& FilteringEvents() {
  static FilterEvents events;
  return events;
}

}  // namespace SpotDatabaseModule
