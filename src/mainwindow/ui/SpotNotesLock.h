#pragma once

namespace SpotDatabaseUI {

// Whether the outgoing spot panel's notes refuse typing: while a satellite
// is reported and the notes carry the transceiver's split, the program
// writes them itself.
class SpotNotesLock {
 public:
  virtual ~SpotNotesLock() = default;
  virtual bool spotNotesLocked() const = 0;
};

}  // namespace SpotDatabaseUI
