#pragma once

#include "recording/RecordingNeighbours.h"
#include "services/AudioAlarm.h"
#include "services/EmailAlarm.h"

class OperatorLocation;
class SpotServices;

// Where spot recording meets the spot services: its alarms, DXpedition spots
// and added origins arrive as the services' own calls, and it is given the
// statistics ring and the operator's position (with the distance unit in
// force) through its interfaces.
namespace RecordingChannels {

void Connect(SpotServices& services, const OperatorLocation* location = nullptr);
// Undoes Connect: recording is left unlinked.
void Disconnect();

AudioAlarm AudioAlarmOf(const SpotAlarm& alarm);
AudioAlarm AudioAlarmOf(const SqlAlarm& alarm);
EmailAlarm EmailAlarmOf(const SpotAlarm& alarm);
EmailAlarm EmailAlarmOf(const SqlAlarm& alarm);

}  // namespace RecordingChannels
