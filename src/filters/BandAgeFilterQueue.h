#pragma once

#include <QTimer>

#include <cstdint>

// The band and age filter actions: a band action brings the band-filter
// fields (BFA, OMDX) of every entry of one band up to date with its row's
// time window and distance; an age action re-applies the display filter as
// time passes. Both go through one ring of 256 pending actions that a 100 ms
// one-shot timer drains, one action after the other, never while database
// maintenance runs.
namespace SpotDatabaseModule {

constexpr int kBandAgeFilterQueueSize = 256;
constexpr std::int16_t kAgeFilterAction = -1;

void InitializeBandAgeFilterQueue();
// The in-progress and queued flags lowered (the module's start-up).
void ResetBandAgeFilterFlags();
// band 0..21, or kAgeFilterAction.
void EnqueueBandAgeFilterAction(std::int16_t band);
// now: hour * 100 + minute of the current UTC time.
void CheckBandFilters(std::int16_t now);
void DequeueBandAgeFilterAction();
bool GetBandFilterActionInProgress();
bool GetBandFilterActionQueued();
// Actions waiting in the ring.
int BandAgeFilterActionsPending();

// The main window's one-shot drain timer and its handler.
QTimer& BandAgeFilterTimer();
void BandAgeFilterTimer_Timer();

}  // namespace SpotDatabaseModule
