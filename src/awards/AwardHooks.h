#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The texts that name the awards of the open log in the tooltips of the
// colour key, the colour buttons and the "Need" filter button.
struct AwardTooltips {
  QString unworkedCounterSwatch;   // main window colour key 5
  QString unworkedBandModeSwatch;  // main window colour key 2
  QString unworkedCounterButton;   // configuration window colour button 5
  QString unworkedBandModeButton;  // configuration window colour button 2
  QString needFilterButton;        // main window "Need" button
};

// What award status needs of the windows and subsystems around it. Each hook
// has a harmless default until its owner installs the real one.
struct AwardHooks {
  // Configuration window: the "Recompute" button, the fixed log pathname box
  // and its "Open" button, and the log selection options. Selecting an option
  // runs its click handler, which calls LogDatabaseModule::UpdateLogMode; a
  // mode without an option raises. By default the pathname is kept here and
  // selecting calls UpdateLogMode directly.
  std::function<void(bool enabled)> setRecomputeEnabled = [](bool) {};
  std::function<void(const QString& pathname)> setFixedLogPathname;
  std::function<QString()> fixedLogPathname;
  std::function<void(bool enabled)> setFixedLogOpenEnabled = [](bool) {};
  std::function<void(std::int16_t mode)> selectLogMode;
  std::function<void(const AwardTooltips&)> setConfigTooltips = [](const AwardTooltips&) {};

  // Main window: tooltips, caption and the time of its one-second clock
  // (by default the system's UTC time).
  std::function<void(const AwardTooltips&)> setMainWindowTooltips = [](const AwardTooltips&) {};
  std::function<void()> updateCaption = [] {};
  std::function<double()> currentTime;

  // This subsystem's windows, installed by its window library: the dialog
  // that asks which log to use, and the award tracking window's layout.
  std::function<void(const QString& vantrellLog, const QString& currentLog)> showNewLogUI =
      [](const QString&, const QString&) {};
  std::function<void()> adjustAwardLayout = [] {};

  // The hooks in force; owners replace members.
  static AwardHooks& Installed();
  // Puts every hook back to its default.
  static void Restore();
};
