#pragma once

#include <QString>

// The spot database as the dequeue meets it, answered by the spot
// database's own calls: whether it is open and its spot recordset answers,
// its closing and opening, a prune in progress, one commit around each slice
// of a dequeue pass, and the display's sort order. The spot store the
// program gives (intake/SpotStore.h) adds what lies above: recording and the
// display refresh. A test's fake overrides what it watches.
class SpotDatabaseAccess {
 public:
  virtual ~SpotDatabaseAccess() = default;

  virtual bool databaseOpen() const;
  // 0 while the spot recordset answers its record count, else the error number.
  virtual int spotRecordsetError() const;
  virtual void closeSpotDatabase();
  virtual void openSpotDatabase(const QString& path);
  virtual bool pruneInProgress() const;
  // Around the spots of one slice of a dequeue pass: their writes reach the file as one commit.
  virtual void beginRecordingPass();
  virtual void endRecordingPass();
  // The display's sort order (ascending: newest last).
  virtual bool ascendingSort() const;
};
