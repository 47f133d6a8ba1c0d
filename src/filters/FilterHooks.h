#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// What the display filter needs of the subsystems around it that have not
// been built on it yet: the main window's busy states, timers and history,
// the spot services, the award status
// of the operator's log, and a file dialog. Every member starts with a
// harmless default, so the filters run (and are tested) alone; an owner
// assigns the members it fills. Reset() puts every group back.
//
// What the store's own seams already offer (autoscroll, the current entry,
// grid refresh, the deferral of termination, the dequeue flag) is taken from
// SpotDatabaseHooks and not repeated here.
namespace FilterHooks {

void Reset();

// --- Spot services --------------------------------------------------------------
struct Services {
  std::function<void()> updateSpotStatistics;
  std::function<void(bool clearFirst)> initiateCommandBandSpreadUpdate;
  // The band row's maximum spotter distance; by default read from the band
  // filter window (an empty or unreadable box is the earth's circumference).
  std::function<float(int band)> getMaxSpotterDistance;
};
Services& Svc();

// --- Award status of the operator's log ----------------------------------------
struct Awards {
  std::function<bool()> wazActive, marathonActive, iotaActive, vuccActive, wasActive, wpxActive;
  std::function<QString()> logPathName;
  std::function<QString()> userDigiMode1;
  std::function<bool(int wasModeIndex)> wasModeAwardSought;
  std::function<bool()> iotaMixedAwardSought;
  std::function<bool(int category)> iotaCategoryAwardSought;  // 1 HF, 2 VHF
};
Awards& Log();

// --- Dialogs ------------------------------------------------------------------------
struct Dialogs {
  // A file dialog: the chosen pathname, nothing when cancelled (default).
  std::function<std::optional<QString>(bool save, const QString& folder, const QString& fileName,
                                       const QString& filter, const QString& defaultExtension)>
      chooseFile;
};
Dialogs& Files();

}  // namespace FilterHooks

// The live option values of the configuration window, by control name,
// through the program's options model; a control the model does not define
// comes from the store's seam for options (its stored setting). A check box
// is checked when it reads "1"; setting an unknown control does nothing.
namespace FilterOptions {
QString Text(const QString& control);
bool Checked(const QString& control);
int Selected(const QString& control);
void Set(const QString& control, const QString& value);
}  // namespace FilterOptions
