#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What spot intake needs of the subsystems around it. Each group is installed
// by its owner as a whole; a member left empty keeps its harmless default, so
// intake runs (and is tested) before its neighbours exist. Reset() puts every
// group back to its defaults.
namespace IntakeHooks {

void Reset();

// --- Other long operations and services --------------------------------------
struct Services {
  std::function<bool()> recomputingProgress;
  std::function<bool()> generatingSpotDisplay;
  std::function<bool()> bandSpreadBandChangeInProgress;
  std::function<bool()> suppressSpotProcessing;
  std::function<bool()> propagationScrolling;
  // Spots by DX band over the last 60 minutes.
  std::function<std::int32_t()> recentSpotCount;
  std::function<void()> clearSNRPredictionQueue;
  // Stops the SNR dequeue watchdog, sets 15000 ms, and starts it when asked.
  std::function<void(bool start)> restartSNRDequeueWatchdog;
  std::function<void()> clearAnnounceQueue;
  std::function<QString()> localQTHGrid;
  std::function<void(const QString& caption)> setSpotRateCaption;
  std::function<void(const QString& rate)> showSpotRate;
  std::function<void(bool shown)> showPrefilterStatus;
};
void SetServices(Services hooks);
const Services& Svc();

}  // namespace IntakeHooks
