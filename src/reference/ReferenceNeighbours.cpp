/*
 * Answers questions about the operator's station and the log's digital modes by asking the objects
 * given through the setters, and holds the one event object through which the reference data sends
 * its signals.
 */
#include "reference/ReferenceNeighbours.h"

#include "common/ErrorLog.h"
#include "common/Seam.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"

namespace ReferenceData {

namespace {

Seam<OperatorStation> station("ReferenceData::SetOperatorStation");
Seam<LogDigitalModes> modes("ReferenceData::SetLogDigitalModes");

}  // namespace

// Emitters and listeners must both come through here to meet on the same object.
ReferenceEvents& Events() {
  static ReferenceEvents events;
  return events;
}

void SetOperatorStation(OperatorStation* given) { station.set(given); }
void SetLogDigitalModes(LogDigitalModes* given) { modes.set(given); }

QString MyCallsign() { return station().myCallsign(); }
QString LocalQTHGrid() { return station().localQTHGrid(); }
QString UserDigiMode1() { return modes().userDigiMode1(); }

}  // namespace ReferenceData
