#pragma once

namespace SpotDatabaseUI {
class MainWindow;
}

// The main window's widgets joined to the panels' state: the filter panel's
// text, caption, boxes and SQL buttons, the history buttons, the sort
// buttons and caption, the colour key and the grid's font. The state lives
// in the core (FilterWindows::Panel(), FilterPanelCommands, SpotHistory,
// SortPanel, DisplaySettings); the widgets only show it and report clicks.
namespace HarnwickPanels {

void Connect(SpotDatabaseUI::MainWindow& window);

}  // namespace HarnwickPanels
