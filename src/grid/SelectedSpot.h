#pragma once

#include "platform/Recordset.h"

#include <QString>

#include <functional>

// The main window's copies of grid entries: SelectedSpotInfo, the entry the
// operator last selected (activation and the row-change lookups work from
// it), and PopupSpotInfo, the right-clicked entry the pop-up commands act on.
// All values are texts as the grid gives its cells.
namespace SpotDatabaseUI {

// A grid row's cell text by field number 0..132.
using FieldReader = std::function<QString(int field)>;

struct SelectedSpotInfo {
  Jet::Bookmark bookmark = 0;
  QString index, callsign, dxccPrefix, frequency, qsx, band, mode, submode, cq, itu, iota, primary, secondary, regCode,
      dxGrid, cont, tags, npota, sota, pota, wwff, network;
};

// A number of an entry as the locale writes it, without grouping: the store
// keeps numbers with "." ("14025.5"), which becomes the locale's decimal
// separator; a text in the locale's form loses its thousands separators.
QString RemoveComma(const QString& text);

// Fills the record from the row; QSX is "0" unless "Set Xcvr split" is on.
// A failing read is reported and ends the capture (earlier fields keep the
// new entry's values, later ones the previous entry's).
void CaptureSelectedSpotInfo(SelectedSpotInfo& info, Jet::Bookmark bookmark, const FieldReader& row, bool xcvrSplit);

}  // namespace SpotDatabaseUI
