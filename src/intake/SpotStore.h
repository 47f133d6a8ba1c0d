#pragma once

#include <QString>

struct SpotQueueEntry;

// The spot store as the dequeue meets it: the spot database file, which is
// spotdb's own (below intake, so answered by its own calls), and recording and
// the display refresh above intake, which the program gives.
class SpotStore {
 public:
  virtual ~SpotStore() = default;

  // --- The spot database file ---------------------------------------------------
  virtual bool databaseOpen() const = 0;
  // 0 while the spot recordset answers its record count, else the error number.
  virtual int spotRecordsetError() const = 0;
  virtual void closeSpotDatabase() = 0;
  virtual void openSpotDatabase(const QString& path) = 0;
  virtual bool pruneInProgress() const = 0;
  // Around the spots of one slice of a dequeue pass: their writes reach the file as one commit.
  virtual void beginRecordingPass() = 0;
  virtual void endRecordingPass() = 0;
  // The display's sort order (ascending: newest last).
  virtual bool ascendingSort() const = 0;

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

