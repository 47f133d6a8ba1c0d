#pragma once

#include <vector>

class ColorSelectorNeighbours;
class ColourPanel;
class ColorSelectorUI;
class ConfigWindow;

// The colour buttons of the configuration window, each with the swatch that
// shows its colour: the ten spot grid colours, the three WSJT-X highlight
// colours, and the receive and transmit pane colours of the cluster, IRC and
// packet windows. A click hands the request to the colour selector, which
// opens its dialog, applies, saves and paints the swatch.
class ColourTab {
 public:
  ColourTab(ConfigWindow& window, ColorSelectorUI& selector, ColorSelectorNeighbours& colours);
  // Every swatch repainted from its target's colour (after a reset).
  void Refresh();

 private:
  std::vector<ColourPanel*> panels_;  // owned by the window
};
