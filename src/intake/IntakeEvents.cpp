/*
 * Hands out one shared event object, built on first use.
 */
#include "intake/IntakeEvents.h"

#include "intake/IntakeNeighbours.h"

namespace Intake {

IntakeEvents& Events() {
  static IntakeEvents events;
  return events;
}

}  // namespace Intake
