#pragma once

#include <QString>

class OptionsModel;

// The two data-mode choices of the transceiver-mode option groups (RTTY and
// other digital spots), named as the transceiver controller names its data
// modes: "PKT", "DATA" or "DIG". Any other name leaves them as they are; the
// selected choice never changes.
namespace DataModeCaptions {

void UpdatePktDataCaption(OptionsModel& model, const QString& caption);

}  // namespace DataModeCaptions
