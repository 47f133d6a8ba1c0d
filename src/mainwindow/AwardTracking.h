#pragma once

#include "mainwindow/SpotNeed.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// What the award tracking window shows for one entry: every control the
// fill sets (group boxes, headings, row labels, status cells, the tags and
// the log's pathname) under its name, "DXCCStatus(1)" for element 1 of a
// control array. A property that the fill leaves alone is empty; the window
// keeps its own value for it.
struct AwardTrackingView {
  struct Control {
    std::optional<QString> caption, toolTip;
    std::optional<std::uint32_t> foreColor, backColor;  // &HBBGGRR
    std::optional<bool> bold, visible, enabled;
  };
  QString windowCaption;
  std::map<QString, Control> controls;

  const Control& operator[](const QString& name) const;
};

namespace SpotDatabaseUI {

// The status word of an award status letter: "not worked", "worked",
// "unknown", "confirmed", "verified", or "" for any other letter.
QString AwardStatus(const QString& letter);
// Whether the award has a band award for the band.
bool BandTrackedForDXCC(const QString& band);
bool BandTrackedForVUCC(const QString& band);
bool BandTrackedForWAZ(const QString& band);
bool BandTrackedForWAS(const QString& band);
bool BandTrackedForWPX(const QString& band);
// The award tracking window's content for the entry (the pop-up entry's
// fields as the grid holds them).
AwardTrackingView FillAwardTracking(const FieldReader& entry);
// Fills the window from the pop-up entry and shows it.
void popDisplayAward_Click(const FieldReader& popupEntry);
// The refresh after a click in the grid: fills the window, then gives the
// focus back to the main window.
void DisplayAwardProgressTimer_Timer(const FieldReader& popupEntry);

}  // namespace SpotDatabaseUI
