#pragma once

#include "spotdb/SpotDatabaseAccess.h"

#include <QString>

struct SpotQueueEntry;

// The spot store as the dequeue meets it: the spot database file, which is
// spotdb's own (below intake, so answered by its own calls in
// SpotDatabaseAccess), and recording and the display refresh above intake,
// which the program gives.
class SpotStore : public SpotDatabaseAccess {
 public:
  // --- Recording ------------------------------------------------------------------
  // Merges one dequeued spot into the spot database; a failure it cannot
  // handle itself is thrown.
  virtual void recordSpot(SpotQueueEntry& spot) = 0;

  // --- The display refresh --------------------------------------------------------
  // Whether recorded spots wait for the display to show them, and its clearing.
  virtual bool updateSpotRecordsetFlag() const = 0;
  virtual void clearUpdateSpotRecordsetFlag() = 0;
  virtual void updateSpotRecordsets(const QString& caller) = 0;
  virtual bool updateSpotRecordsetInProgress() const = 0;
  virtual bool displayRecordsetHasEntries() const = 0;
};

