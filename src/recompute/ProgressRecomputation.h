#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The recomputation run: every entry of the spot database, or those a filter
// selects, gets its identity refreshed from the reference data, its award
// fields judged against the operator's log, and its need letters, need
// category and WSJT-X colours written anew. The run works in slices of
// entries, each committed whole before the event loop runs again, so the
// windows stay responsive and a crash leaves every entry either as it was or
// fully recomputed.
namespace SpotDatabaseModule {

bool GetRecomputingProgress();
void SetRecomputingProgress(bool value);
// The filter of the next (or last) run, as the run left it cleaned.
QString GetRecomputeFilter();

// A run over all entries; recomputeBands derives each Band anew from its
// Frequency. Returns at once while a run is under way.
void RecomputeProgress(bool requireCurrentLog, bool recomputeBands);
// A run over the entries that match the Jet WHERE text, never with band
// refresh. The text is applied only as a recordset filter, under the
// database layer's read-only guard.
void FilteredRecomputeProgress(bool requireCurrentLog, const QString& filter);
// The run itself, with RecomputeFilter; waits on the recompute timer while a
// prune, a dequeue pass, a compaction or a clear is in progress.
void DoProgressRecomputation(bool requireCurrentLog, bool recomputeBands);

// The recompute timer (100 ms, one shot), armed by a deferred run, and its handler.
bool RecomputeTimerArmed();
void RecomputeTimer_Timer();

// The filter as a run uses it: trimmed, with a leading word OR dropped;
// nothing when no run is to take place (OR alone).
std::optional<QString> CleanRecomputeFilter(const QString& filter);

// The "Recompute" button of the configuration window: a run over all
// entries, with band refresh when Ctrl alone was held at its mouse-down.
void RecompCmd_Click(bool ctrl, bool shift, bool alt);
// The suite's "recomputeprogress": a filtered run, only while "Enable
// automatic updates" is checked, only against the logging application's log.
void RecomputeProgressCommand(const QString& recomputeFilter);

// The run's tuning: at most this many entries, or this many milliseconds, per
// slice between two commits.
struct RecomputeSlice {
  int entries = 250;
  int milliseconds = 25;
};
void SetRecomputeSlice(const RecomputeSlice& slice);

}  // namespace SpotDatabaseModule
