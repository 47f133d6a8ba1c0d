#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The texts that name the awards of the open log in the tooltips of the
// colour key, the colour buttons and the "Need" filter button.
struct AwardTooltips {
  QString unworkedCounterSwatch;   // main window colour key 5
  QString unworkedBandModeSwatch;  // main window colour key 2
  QString unworkedCounterButton;   // configuration window colour button 5
  QString unworkedBandModeButton;  // configuration window colour button 2
  QString needFilterButton;        // main window "Need" button
};

// What award status tells the windows: the "Recompute" button's and the
// fixed log's "Open" button's state, and the tooltips of a newly opened log.
class AwardStatusEvents : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void recomputeEnabledChanged(bool enabled);
  void fixedLogOpenEnabledChanged(bool enabled);
  void tooltipsChanged(const AwardTooltips& tooltips);
};

// What award status asks of the configuration window's log choice: the
// fixed log's pathname box, and the log selection options. Selecting an
// option runs its click handler, which calls LogDatabaseModule::UpdateLogMode.
class LogChoiceWindow {
 public:
  virtual ~LogChoiceWindow() = default;
  virtual QString fixedLogPathname() const = 0;
  virtual void setFixedLogPathname(const QString& pathname) = 0;
  virtual void selectLogMode(std::int16_t mode) = 0;
};

// The dialogs and windows of award status, given by its window library: the
// dialog that asks which log to use, and the award tracking window's layout.
class AwardDialogs {
 public:
  virtual ~AwardDialogs() = default;
  virtual void showNewLogUI(const QString& vantrellLog, const QString& currentLog) = 0;
  virtual void adjustAwardLayout() = 0;
};

namespace LogDatabaseModule {

AwardStatusEvents& Events();
// Given by the composition root (common/Seam.h).
void SetLogChoiceWindow(LogChoiceWindow* window);
void SetAwardDialogs(AwardDialogs* dialogs);

}  // namespace LogDatabaseModule
