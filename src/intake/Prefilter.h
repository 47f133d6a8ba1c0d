#pragma once

#include <QString>

#include <array>
#include <cstdint>

struct SpotQueueEntry;

// The pre-filters: choices of the operator that discard incoming spots before
// they take a queue slot. The pre-filter window writes the live values here
// as its controls change; the spot queue reads them for every spot.
namespace PrefilterModule {

inline constexpr int kBandBoxes = 22;
inline constexpr int kModeFamilies = 14;
inline constexpr int kRegionBoxes = 9;
inline constexpr int kEntitySelectors = 6;

struct PrefilterOptions {
  bool Enable = false;
  bool SkimmersOnly = false;
  bool IgnoreSkimmerSpot = false;
  bool IgnoreDXSummitSpot = false;
  bool IgnoreInvalidCallSpot = false;
  std::array<bool, kBandBoxes> Band{};      // by filter band row
  std::array<bool, kModeFamilies> Mode{};   // by mode family
  std::array<bool, kRegionBoxes> Origin{};  // spotter's region code
  std::array<bool, kRegionBoxes> Cont{};    // spotted station's region code
  std::array<QString, kEntitySelectors> DXCC;
  bool NCDXFBeacons = false;
};

PrefilterOptions& Options();

// While loading, changes to the options leave the status alone.
void SetLoading(bool loading);
bool GetLoading();

// Recomputes the two cached flags and shows whether pre-filtering is active
// (the main window's status caption and the configuration window's labels).
void UpdatePrefilteringStatus();
bool GetPrefilterCont();  // enabled, and a station location box checked
bool GetPrefilterDXCC();  // enabled, and an entity selector filled in
bool PrefilteringActive();

// Mode family 0..13: 0 none, 1 SSB, 2 AM, 3 FM, 4 CW, 5 RTTY, 6 PSK, 7 FT4,
// 8 FT8, 9 JTx, 10 other digital, 11 SSTV, 12 FST4, 13 FT2.
std::int16_t ModeFilterIndex(const QString& mode);

// True when a rule discards the spot (its reason written as a debug line);
// freq is the spot frequency in kHz.
bool DiscardSpot(const SpotQueueEntry& spot, float freq);

}  // namespace PrefilterModule
