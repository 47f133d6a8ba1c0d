#pragma once

#include <QObject>
#include <QTimer>

class OptionsModel;
class QWidget;
struct AwardTooltips;
namespace SpotDatabaseUI {
class MainWindow;
}

// The windows' figures and control states that follow what the subsystems
// tell: the spot rate and the entry count on the configuration window, the
// "Recompute" button while no log is open, the award names in the colour
// tooltips, and the member list controls while their database is missing.
// Made before start-up runs, so it hears the first of each.
class HarnwickWindowStates : public QObject {
  Q_OBJECT

 public:
  HarnwickWindowStates(SpotDatabaseUI::MainWindow& window, QWidget& configWindow, OptionsModel& options);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showAwardTooltips(const AwardTooltips& tooltips);
  void setToolTip(QWidget* control, const QString& tip);

  SpotDatabaseUI::MainWindow& window_;
  QWidget& config_;
  OptionsModel& options_;
  // New entries raise the entry count at most once a second, while it can be seen.
  QTimer sizeCaption_;
};
