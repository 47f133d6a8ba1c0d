#pragma once

// What the spot database store, the filters and intake ask of the progress
// recomputation, built on them: whether it runs (the store's maintenance and
// the band filter's actions wait for it) and a recomputation after the
// special callsign lists changed. The recomputation gives itself with
// SpotDatabaseModule::SetProgressRecomputer.
class ProgressRecomputer {
 public:
  virtual ~ProgressRecomputer() = default;
  virtual bool recomputing() const = 0;
  // Whether a log is open: without one there is nothing to recompute against.
  virtual bool logOpen() const = 0;
  virtual void recompute(bool requireCurrentLog, bool recomputeBands) = 0;
};

namespace SpotDatabaseModule {

ProgressRecomputer& Recomputer();
void SetProgressRecomputer(ProgressRecomputer* recomputer);

}  // namespace SpotDatabaseModule
