#include "reference/ReferenceNeighbours.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"

QString UnlinkedOperatorStation::myCallsign() const { return Options::Read(OptionKeys::MyCallsign).toUpper(); }

namespace ReferenceData {

namespace {

struct Given {
  OperatorStation* station = nullptr;
  LogDigitalModes* modes = nullptr;
};

Given& given() {
  static Given g;
  return g;
}

}  // namespace

ReferenceEvents& Events() {
  static ReferenceEvents events;
  return events;
}

void SetOperatorStation(OperatorStation* station) { given().station = station; }
void SetLogDigitalModes(LogDigitalModes* modes) { given().modes = modes; }

QString MyCallsign() {
  if (const OperatorStation* station = given().station) return station->myCallsign();
  return UnlinkedOperatorStation().myCallsign();
}

QString LocalQTHGrid() {
  const OperatorStation* station = given().station;
  return station ? station->localQTHGrid() : QString();
}

QString UserDigiMode1() {
  const LogDigitalModes* modes = given().modes;
  return modes ? modes->userDigiMode1() : QString();
}

}  // namespace ReferenceData
