#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct AwardTrackingView;

// What the need evaluation and award display need of the subsystems around
// them that have not been built on them yet: the award table definitions of
// the operator's log (mode categories, Marathon countries), the pane colours
// of the main window, and the main window's and configuration window's
// controls that the colour key, the award window and the grid drive. Every
// member starts with a working default; an owner assigns what it fills.
// Reset() puts every group back. The award status of the log itself comes
// from FilterHooks::Log().
namespace NeedHooks {

void Reset();

// --- Award table definitions ----------------------------------------------------
struct AwardTables {
  // WAZ mode 15 SSB ... 20 Digital, 14 none, on a date value.
  std::function<int(const QString& mode, double date)> wazModeIndex;
  std::function<QString(int index)> wazModeFieldName;
  // Marathon mode 18 phone, 19 CW, 20 digital, 17 other.
  std::function<int(const QString& mode, double date)> marathonModeIndex;
  std::function<QString(int index)> marathonModeFieldName;    // "SSB", "CW", "Digital"
  std::function<QString(int index)> cqMarathonModeFieldName;  // "Phone", "CW", "Digital"
  std::function<QString(const QString& entityCode, const QString& regionCode)> getMarathonCode;
  std::function<QString(const QString& countryCode, const QString& regCode)> getMarathonCountryName;
  std::function<QString(const QString& band)> iotaBandCategoryName;  // "HF", "VHF", ""
  // WAS mode 19 phone ... 25 FT4, 18 none.
  std::function<int(const QString& mode)> wasModeIndex;
  std::function<QString(int index)> wasModeFieldName;
  // WPX mode 1 mixed, 15 phone, 16 CW, 17 digital, 14 none.
  std::function<int(const QString& mode)> fullWPXModeIndex;
  std::function<QString(int index)> wpxModeFieldName;
};
AwardTables& Tables();

// --- Pane colours -------------------------------------------------------------------
struct Colours {
  // Slot 0..9 as &HBBGGRR; by default the stored "Spot" / "PaneColor" + slot
  // or its default, read at the first use after Reset().
  std::function<std::uint32_t(int slot)> paneColor;
};
Colours& Panes();
std::uint32_t GetPaneColor(int slot);
// Text colour of a need category: -2 slot 7, -1 slot 5, 0 slot 2, 1 slot 1, 2 slot 0, 3 slot 6; black otherwise.
std::uint32_t GetNeedColor(int needCategory);
// The default colour of a slot.
std::uint32_t DefaultPaneColor(int slot);

// --- Main window and configuration window -----------------------------------------
struct Windows {
  std::function<void()> stopGridRefreshTimer;
  // A set flag: the next double-click on the column's heading sorts it ascending (default set).
  std::function<bool(int column)> columnSortAscending;
  std::function<bool()> filterFieldVisible;
  std::function<void()> focusFilterField;
  std::function<void()> showConfig;  // shows the configuration window, or restores it
  std::function<bool()> configVisible;
  std::function<void()> focusConfig;
  std::function<void(int page)> setConfigTab;
  std::function<void(bool visible)> setPerfFrameVisible;
  std::function<void()> placePerfFrame;
  // The award tracking window.
  std::function<void(const AwardTrackingView& view)> showAwardTracking;
  std::function<void()> focusMainWindow;
};
Windows& Main();

}  // namespace NeedHooks
