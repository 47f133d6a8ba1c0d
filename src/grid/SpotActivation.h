#pragma once

#include "grid/ActivationOptions.h"
#include "grid/DecoderBridge.h"
#include "grid/SelectedSpot.h"
#include "grid/SuiteCommands.h"

#include <QString>

#include <cstdint>
#include <functional>

// Activating an entry: the transceiver to its frequency in the right mode
// (split for a QSX), the keyboard or logging application's new entry, the
// lookups and the rotator; for a weak-signal entry the sub-band's dial
// frequency and the WSJT-X instance that decodes that band and mode. All of
// it goes through the suite and the bridge given; nothing in the spot
// database changes.
namespace SpotDatabaseUI {

class SpotActivation {
 public:
  // A waiting configure request expires after this long; the dial frequency
  // the client reports matches within one hertz, the sub-band table's grain.
  static constexpr qint64 kDeferredExpiryMs = 60'000;
  static constexpr double kDeferredToleranceKHz = 0.001;

  using Clock = std::function<qint64()>;  // milliseconds, monotonic
  SpotActivation(SuiteCommands& suite, DecoderBridge& bridge, Clock clock = {});

  // The double-click and spot-history activation. The Shift bit of the
  // modifiers is cleared in the caller's variable.
  void ActivateSpot(SelectedSpotInfo& info, std::int16_t& modifiers, const ActivationOptions& options);
  // A sibling's request to activate the weak-signal entry of that Index.
  void ActivateTolvarEntry(SelectedSpotInfo& info, std::int32_t index, const ActivationOptions& options);
  // A decoder client reported a new dial frequency (kHz).
  void WSJTXClientFreqChange(std::int16_t client, double kHz);

  // The callsign the row-change lookup was last sent for (the click protocol sets it).
  QString lastLookupCallsign;
  bool issueDeferred() const { return deferred_.issue; }

 private:
  struct Deferred {
    bool issue = false;
    std::int16_t client = -1;
    double freq = 0;
    QString call, mode, grid;
    qint64 since = 0;
  };
  struct WeakSignalEntry {
    QString call, mode, band, grid;
    double kHz = 0;
    int modeIndex = -1;
  };
  bool lookups(const SelectedSpotInfo& info, bool weak, const ActivationOptions& o);
  void newLogEntry(const SelectedSpotInfo& info, double kHz, std::int16_t modifiers);
  void weakSignal(const SelectedSpotInfo& info, const WeakSignalEntry& e, std::int16_t modifiers, bool lookupDone,
                  const ActivationOptions& o);
  // Configure (or defer) and tune; P names the operation in the log lines.
  void configureAndTune(const WeakSignalEntry& e, const QString& p, bool fromGrid, const ActivationOptions& o);

  SuiteCommands& suite_;
  DecoderBridge& bridge_;
  Clock clock_;
  Deferred deferred_;
};

enum class ModeRewrites { Activation, Popup };
// Hands an ordinary-mode entry to the keyboard application when it serves the
// mode's family, else tunes the transceiver (with split for a QSX); rewrites
// the entry's mode for the digital modes. True when served. P names the
// operation in the log lines.
bool ServeOrTune(SuiteCommands& suite, SelectedSpotInfo& info, std::int16_t rotate, const ActivationOptions& options,
                 ModeRewrites rewrites, const QString& p);

// Every field the keyboard and logging applications' new entry carries.
EntryFields FieldsOf(const SelectedSpotInfo& info);

}  // namespace SpotDatabaseUI
