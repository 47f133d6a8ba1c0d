/*
 * Holds the one event object, built on the first call to Events().
 */
#include "spotdb/SpotDatabaseEvents.h"

namespace SpotDatabaseModule {

SpotDatabaseEvents& Events() {
  static SpotDatabaseEvents events;
  return events;
}

}  // namespace SpotDatabaseModule
