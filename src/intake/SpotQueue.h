#pragma once

#include "common/SpotDequeueControl.h"
#include "intake/SpotQueueEntry.h"

#include <QString>

#include <cstdint>

// The spot queue: a ring of 1024 spots between the sources and spot
// recording, with the duplicate test against the spot queued just before,
// the pre-filters, a dequeue timer whose interval follows the load, and the
// flow control that holds the sources back while a pass drains the ring and
// while it has no room. A spot queued into a full ring is dropped, counted and
// told in the error log once per burst; it never overwrites one not recorded.
// Everything runs on the user-interface thread; coordination is by flags.
namespace SpotDatabaseModule {

inline constexpr int kSpotQueueSize = 1024;
// The most spots one received line can make (a spotter of several origins
// makes one each): a source hands a line on only while this many slots are free.
inline constexpr int kSpotsPerLine = 16;

// Reasons for pausing the dequeue (SetSpotDequeueEnabled).
using DequeuePauseId = SpotDequeueControl::PauseId;
using enum SpotDequeueControl::PauseId;

// Start-up state: the deferral flag, the source flags, the
// bridge-link wait, the enqueue counter, the repeat reference, the overrun
// mark and the watchdog. Run before InitializeSpotQueue.
void InitializeIntake();
void InitializeSpotQueue();
// Empty the queues of the SNR forecasts and the announcements.
void InitializeSNRPredictionQueue();
void InitializeAnnounceQueue();

// May rewrite spot.Freq to "0" (a frequency that is no whole number but 0).
void EnqueueSpot(SpotQueueEntry& spot);
void StartDequeueTimers(int interval);

bool SpotTimesAreClose(const QString& newTime, const QString& previousTime);
struct SplitNotesResult {
  QString head;
  QString lastWord;
};
SplitNotesResult SplitNotes(const QString& notes);
bool SpotNotesAreEquivalent(const QString& newNotes, const QString& previousNotes);

void UpdateSpotRate();
void ComputeSpotRate();

std::int16_t GetActiveSpotQueueEntries();
std::int16_t GetMaxActiveSpotQueueEntries();
std::int32_t GetEnqueuedSpotCount();
// Free slots, and whether a source may hand on one more line now.
int GetSpotQueueRoom();
bool SpotQueueHasRoom();
// Spots dropped because the ring was full, since start-up.
std::int32_t GetDroppedSpotCount();
// The queue indicator: red from an overrun (a spot dropped) until the operator clicks it.
bool GetSpotQueueOverrun();
void ClearSpotQueueOverrun();

// One pass over the ring: records every spot that is not too old, in slices
// of a few milliseconds with the event loop running between them, each slice
// committed; then refreshes the display (at most once a second) and resumes
// the sources (Intake::Sources), which go on with what they held back.
void DequeueSpot();
void SetSpotDequeueEnabled(bool value, std::int16_t pauseId);
bool GetSpotDequeueEnabled();
bool GetSpotDequeueInProgress();
// Whether sources may handle arriving data now.
bool IncomingDataEnabled();

bool GetSpotDQWaiting();

// The main window's timers behind the queue and their handlers.
void OnSpotDequeueTimer();
void OnSpotDequeueBackupTimer();
void OnSpotDequeueWatchdogTimer();
void OnSpotRateTimer();
void OnDequeueSliceTimer();
void OnDisplayRefreshTimer();

struct TimerState {
  bool active = false;
  int interval = 0;
  int remaining = -1;  // ms to the next expiry, -1 when stopped
};
TimerState GetDequeueTimer();
TimerState GetDequeueBackupTimer();
TimerState GetDequeueWatchdogTimer();

}  // namespace SpotDatabaseModule
