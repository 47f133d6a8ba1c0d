#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The award mode table: up to 256 mode names, each with ten category flags,
// built from six built-in modes and the mode definition file each time a log
// is opened; the category tests the award status and recording ask of it; and
// a small two-way hashed cache answering the DXCC RTTY test.
struct ModeDefinition {
  QString Mode;
  bool DXCC_Phone = false;
  bool DXCC_CW = false;
  bool DXCC_RTTY = false;
  bool WAZ_RTTY = false;
  bool WAZ_Digital = false;
  bool PSK = false;
  bool WPX_Phone = false;
  bool WPX_CW = false;
  bool WPX_Digital = false;
  bool WAS_Digital = false;
};

struct ModeCacheSlot {
  std::int16_t set = -1;
  std::int16_t way = 0;
};

struct ModeCacheStatistics {
  std::int16_t Set1MissCount = 0;
  std::int16_t MissCount = 0;
  std::int16_t OccupiedEntries = 0;
  std::int16_t MaxSetOccupancy = -1;
  std::int16_t FullSetCount = 0;
};

namespace ModeModule {

constexpr int kModeTableSize = 256;

void InitializeModes();
// The next InitializeModes tells which file it uses instead of the logging
// program's even where the last one told so: a run's first does.
void ForgetFallbackNotice();
void InitializeMode(const QString& mode, bool force, const QString& categories);
void InitializeModeCache();
std::int16_t ModeHash(const QString& text);
ModeCacheSlot QueryModeCache(const QString& mode);

std::int16_t ModeTableCount();
// Entry 1..ModeTableCount(); a default entry outside.
ModeDefinition ModeTableEntry(int number);
ModeCacheStatistics LastCacheStatistics();

bool CountsForDXCCRTTY(const QString& mode);

}  // namespace ModeModule

namespace WAZModule {
bool CountsForWAZRTTY(const QString& mode);
bool CountsForWAZDigital(const QString& mode);
bool ValidCQZone(const QString& text);
}  // namespace WAZModule

namespace WASModule {
bool CountsForWASDigital(const QString& mode);
}  // namespace WASModule

namespace WPXModule {
bool CountsForWPXPhone(const QString& mode);
bool CountsForWPXCW(const QString& mode);
bool CountsForWPXDigital(const QString& mode);
}  // namespace WPXModule

namespace UserDigiModeModule {
// True when the mode is the operator's digital mode family or one of its members.
bool IsUserDigiMode(const QString& mode, const QString& family);
}  // namespace UserDigiModeModule
