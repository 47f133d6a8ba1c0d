#pragma once

#include "reference/ReferenceNeighbours.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

// Until the station is given: the configured callsign, upper-cased, and no
// grid. The program's station derives from it and gives the grid.
class UnlinkedOperatorStation : public OperatorStation {
 public:
  QString myCallsign() const override { return Options::Read(OptionKeys::MyCallsign).toUpper(); }
  QString localQTHGrid() const override { return {}; }
};

// No log opened: no digital mode family.
class UnlinkedLogDigitalModes : public LogDigitalModes {
 public:
  QString userDigiMode1() const override { return {}; }
};
