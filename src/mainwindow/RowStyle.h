#pragma once

#include "platform/Recordset.h"

#include <QColor>
#include <QString>

#include <cstdint>

class SpotGridAccess;

// The colours of a grid row: the text colour tells the entry's need category
// (judged afresh from the row as it is painted), the background whether the
// station takes part in LotW, is an eQSL Authenticity-Guaranteed member, both
// or neither. Colours are &HBBGGRR values, as the settings keep them.
namespace SpotDatabaseUI {

struct RowColours {
  std::uint32_t fore = 0;
  std::uint32_t back = 0;
};

// Pane colour slot of the background: 9 both, 4 LotW only, 8 eQSL AG only, 3 neither.
int BackgroundSlot(const QString& lotw, const QString& eqsl);
void FetchRowStyle(int split, const SpotGridAccess& grid, Jet::Bookmark bookmark, RowColours& style);
// The background colour of a database record, for the web spots page.
std::uint32_t SpotBackgroundColor(const Jet::Recordset& recordset);

QColor ToQColor(std::uint32_t bbggrr);

// Gives the display model its rows' colours, judged as the grid paints them.
void InstallGridRowStyles();

}  // namespace SpotDatabaseUI
