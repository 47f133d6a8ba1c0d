#pragma once

#include <QString>

class SiblingApplications;

// What a double-click on a spot line of a source window does: the
// transceiver controller is tuned to the spot, the callsign goes into the
// main window's outgoing spot panel, and it is looked up
// by the entity-lookup application or, with the logging application linked,
// opened as a new log entry (with the entity override's fields when one is
// valid now).
namespace SpotQsy {

// freqText: kilohertz with one decimal in the locale's form; mode: the sub-band's mode, maybe empty.
void QsyToSpot(const QString& freqText, const QString& mode, const QString& callsign, SiblingApplications& siblings);

}  // namespace SpotQsy
