#pragma once

#include <QString>

#include <vector>

// The main window's colour key, "Color codes": one swatch per pane colour
// slot the grid uses with a short caption, in three columns of three (the
// background of ordinary entries, slot 3, is not shown). A click on a swatch
// or a double-click on the key opens the configuration page where the
// colours are chosen; a Ctrl-double-click shows or hides the performance
// display instead.
namespace ColourKey {

struct Swatch {
  int slot;
  QString caption;  // "&&" shows one ampersand
  QString toolTip;
  int column, row;  // 1..3; 0 for the hidden swatch
};

// The ten swatches in slot order.
const std::vector<Swatch>& Swatches();
// The tooltips of swatches 5 and 2 once a log is open, naming the award
// counters and the band and mode items of the awards it tracks.
QString UnworkedCounterToolTip();
QString UnworkedBandModeToolTip();

bool PerfDisplayEnabled();

}  // namespace ColourKey

namespace SpotDatabaseUI {

// shift: 1 Shift, 2 Ctrl, 4 Alt, added.
void ColorCodeFrame_MouseDown(int button, int shift, float x, float y);
void ColorCodeFrame_DblClick();
void KeySwatch_Click(int index);

}  // namespace SpotDatabaseUI
