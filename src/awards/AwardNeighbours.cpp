/*
 * Provides the one award status event object, created on first use.
 */
#include "awards/AwardNeighbours.h"

namespace LogDatabaseModule {

AwardStatusEvents& Events() {
  static AwardStatusEvents events;
  return events;
}

}  // namespace LogDatabaseModule
