#pragma once

#include <QMetaObject>

#include <array>
#include <memory>

class OperatorLocation;
class SpotServices;

// Where spot recording meets the spot services: its alarms, DXpedition spots
// and added origins arrive as the services' own calls, and it is given the
// statistics ring and the operator's position (with the distance unit in
// force) through its interfaces, for as long as this lives.
class RecordingChannels {
 public:
  explicit RecordingChannels(SpotServices& services, const OperatorLocation* location = nullptr);
  // Recording is left unlinked.
  ~RecordingChannels();
  RecordingChannels(const RecordingChannels&) = delete;
  RecordingChannels& operator=(const RecordingChannels&) = delete;

 private:
  class Given;
  std::unique_ptr<Given> given_;
  std::array<QMetaObject::Connection, 5> connections_;
};
