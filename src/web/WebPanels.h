#pragma once

#include <QString>

// The panels the full spots page carries below its button bar, built afresh
// from the filter windows for every page: band, mode, continent and origin
// check boxes with All and None, the 32 SQL filter buttons, and the page
// settings. A panel only reads the windows; its controls post requests that
// change them. Captions are escaped for the page and for the script strings.
namespace WebServerModule {

enum Panel : int { NoPanel = 0, BandPanel = 1, ModePanel = 2, ContPanel = 3, OrigPanel = 4, SQLPanel = 5, SettingsPanel = 6 };

QString GenerateBandFilter();
QString GenerateModeFilter();
QString GenerateContFilter();
QString GenerateOrigFilter();
QString GenerateSQLFilter();
QString GenerateSettingsPanel();
// The panel a selector names; empty for none.
QString GeneratePanel(int selector);

}  // namespace WebServerModule
