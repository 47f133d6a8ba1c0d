#pragma once

#include <QString>

#include <functional>

class Config;

// What the configuration window's load, save and handlers call in modules
// that own the work: each hook does nothing (or the least the window needs)
// until its owner installs the real call.
struct ConfigHooks {
  // Main window.
  std::function<bool()> shutdownInProgress = [] { return false; };
  std::function<void(bool ascending)> applyDateSortOrder = [](bool) {};
  std::function<void()> reapplySort = [] {};
  std::function<void(bool)> setIgnoreMainAudioCheck = [](bool) {};
  std::function<void(bool checked)> setMainAudioCheck = [](bool) {};
  std::function<void(const QString&)> setAgeFilterToolTip = [](const QString&) {};

  // Spot database store.
  std::function<bool(const QString& path)> createSpotDatabase = [](const QString&) { return false; };
  // Captions the Open/Create button; by default after whether the file exists.
  std::function<void(Config&)> updateSpotDatabaseOpenCmdCaption;

  // Spot services.
  std::function<void(int unit)> updateMaxSpotterDistTooltips = [](int) {};
  std::function<void()> getDefaultQTH = [] {};
  std::function<void(int level)> setPriority = [](int) {};

  // Propagation and solar data. The default keeps the last forecast refresh time here.
  std::function<void()> suvelaInitialize = [] {};
  std::function<void(const QString&)> setLastSNRUpdate;
  std::function<QString()> getLastSNRUpdate;
  std::function<void()> snrDequeueWatchdog = [] {};

  // Bridge link.
  std::function<void()> brindleConfigure = [] {};
  std::function<void(int level)> sendProcessPriority = [](int) {};

  // Suite DDE link: an item of the program's DDE server.
  std::function<void(const QString& item, const QString& value)> setDDEServerItem = [](const QString&, const QString&) {};

  // Display filtering and spot intake.
  std::function<QString()> getSpotFilter = [] { return QString(); };
  std::function<void(bool)> showBandFilterXcvrFreq = [](bool) {};
  std::function<void()> unloadFilterWindows = [] {};

  // Reference data. The default names the spot table's region flag fields.
  std::function<QString(int index)> originFieldNameFromIndex;
  std::function<void()> closeOverrideDatabase = [] {};
  std::function<void()> updateOverrides = [] {};

  // Telnet cluster sources. The defaults write the keys themselves.
  std::function<void(int index)> saveClusterHostAutoConnect;
  std::function<void()> saveBrowserPathname;
  std::function<void(Config&)> setupDefaultHosts = [](Config&) {};

  // The first-run dialogs (modal; the windows install them). Without them the load asks nothing.
  std::function<void(Config&)> captureOrigin = [](Config&) {};
  std::function<void(Config&)> captureCallsign = [](Config&) {};

  // The window itself: hide it on the operator's close.
  std::function<void()> hide = [] {};
};
