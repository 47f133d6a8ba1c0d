#pragma once

class BandFilterWindow;
class CheckFilterWindow;
class HiddenFilterWindow;
class SQLFilterWindow;

// The filter windows of the program's run: created hidden at start-up over
// the filter windows' state, shown when their state asks to be visible, and
// unloaded at shutdown. Installing them also gives the display filter the
// SQL error window.
namespace FilterWindowsUi {

void Install();
// The configuration window's unload at shutdown unloads them.
void UnloadAll();

BandFilterWindow* Band();
CheckFilterWindow* Mode();
CheckFilterWindow* Origin();
CheckFilterWindow* Cont();
HiddenFilterWindow* Hidden();
SQLFilterWindow* SQL();

}  // namespace FilterWindowsUi
