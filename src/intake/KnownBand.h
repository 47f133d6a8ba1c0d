#pragma once

#include "intake/SpotQueueEntry.h"

namespace Intake {

// Whether a spot's frequency lies in a band the program knows (its band
// table or the operator's sub-band table). One that does not, a node's
// "99999999999999999999.0" or a text that is no number, would make an entry
// on band "?" with no mode: it is refused with a log line, said once per
// source and then counted.
bool InKnownBand(const SpotQueueEntry& spot);
// A fresh queue counts its refusals afresh.
void ForgetRefusedFrequencies();

}  // namespace Intake
