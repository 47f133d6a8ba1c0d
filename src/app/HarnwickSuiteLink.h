#pragma once

#include "suitelink/Suite.h"

#include <QTimer>

#include <memory>
#include <vector>

class QWidget;

class HarnwickGrid;
class HarnwickPropagation;
class OptionsModel;
namespace SpotDatabaseUI {
class MainWindow;
}

// The suite link in the running program: the program's name and topics on
// the session bus, its links to the siblings, and the seams the other
// subsystems left for them (the spot sources' siblings, recording's
// outgoing calls, the filters' transceiver items, the configuration's server
// items, the commands the siblings send).
class HarnwickSuiteLink {
 public:
  HarnwickSuiteLink(OptionsModel& options, SpotDatabaseUI::MainWindow& window, HarnwickGrid& grid);
  ~HarnwickSuiteLink();

  // Right after the spot sources: the client's connects, then the server's announcements.
  void Initialize();
  void Terminate();

  SuiteLink::Suite& Suite() { return *suite_; }
  // Armed for a second by a sibling's "shutdown"; its tick is the main window's.
  QTimer& ShutdownTimer() { return shutdownTimer_; }
  HarnwickPropagation& Propagation() { return *propagation_; }
  // The siblings' commands the spot services carry out.
  class ServiceCommands {
   public:
    virtual ~ServiceCommands() = default;
    virtual void announceBand(const QString& band) = 0;
    virtual void updateFilter(const QString& caption, const QString& sql) = 0;
    virtual void updateBandspread(const QString& clear) = 0;
    virtual void bandspreadUpdate() = 0;  // resend the bandspread, clearing first
  };
  void SetServiceCommands(ServiceCommands* services);
  // The windows a sibling's window reset shows, each as its own button or
  // lamp would (loaded first where needed), before every window is cascaded.
  class ResetWindows {
   public:
    virtual ~ResetWindows() = default;
    // The windows shown, in the order they were shown.
    virtual std::vector<QWidget*> showForReset() = 0;
  };
  void SetResetWindows(ResetWindows* windows);

 private:
  class Siblings;
  class Neighbours;
  class Notes;
  class Target;
  class Bandspread;
  class GridSuite;
  class WindowState;
  class View;
  void installRecording();
  void connectClient();

  OptionsModel& options_;
  SpotDatabaseUI::MainWindow& window_;
  QTimer shutdownTimer_;
  std::unique_ptr<SuiteLink::Suite> suite_;
  std::unique_ptr<Siblings> siblings_;
  std::unique_ptr<Neighbours> neighbours_;
  std::unique_ptr<Notes> notes_;
  std::unique_ptr<Target> target_;
  std::unique_ptr<Bandspread> bandspread_;
  std::unique_ptr<GridSuite> gridSuite_;
  std::unique_ptr<WindowState> windowState_;
  std::unique_ptr<View> view_;
  std::unique_ptr<HarnwickPropagation> propagation_;
};
