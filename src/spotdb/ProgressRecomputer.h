#pragma once

// What the spot database store, the filters and intake ask of the progress
// recomputation, built on them: whether it runs (the store's maintenance and
// the band filter's actions wait for it) and a recomputation after the
// special callsign lists changed. The recomputation gives itself with
// SpotDatabaseModule::SetProgressRecomputer; until then
// UnlinkedProgressRecomputer never runs.
class ProgressRecomputer {
 public:
  virtual ~ProgressRecomputer() = default;
  virtual bool recomputing() const = 0;
  virtual void recompute(bool requireCurrentLog, bool recomputeBands) = 0;
};

class UnlinkedProgressRecomputer : public ProgressRecomputer {
 public:
  bool recomputing() const override { return false; }
  void recompute(bool, bool) override {}
};

namespace SpotDatabaseModule {

ProgressRecomputer& Recomputer();
// nullptr puts back the unlinked default.
void SetProgressRecomputer(ProgressRecomputer* recomputer);

}  // namespace SpotDatabaseModule
