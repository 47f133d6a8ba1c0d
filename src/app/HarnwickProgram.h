#pragma once

#include "mainwindow/LifecycleSequence.h"
#include "common/OutsideListener.h"
#include "mainwindow/WorkClock.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class Config;
class HarnwickBridge;
class HarnwickClusters;
class HarnwickOutgoingSpot;
class HarnwickSuiteLink;
class IRCSource;
class HarnwickServices;
class HarnwickSecondaryWindows;
class HarnwickSolar;
class HarnwickWeb;
class HarnwickWindows;
class HarnwickColours;
class HarnwickConfigNeighbours;
class HarnwickConfigTabs;
class HarnwickGrid;
class ConfigWindow;
class OptionsModel;
class PrefilterUI;
class HarnwickWindowStates;
class SingleInstance;
namespace HarnwickWiring {
class Given;
}
namespace SpotDatabaseUI {
class MainWindow;
class MainWindowCommands;
}

// Harnwick's run: the start-up that brings the services, the options, the
// databases and the windows up in their fixed order and opens the main
// window; the one-second clock; and the shutdown that stops them again,
// saving the options and closing the databases. Closing the main window,
// SIGTERM/SIGINT and a deferring operation's end all come to RequestShutdown.
class HarnwickProgram : public QObject {
  Q_OBJECT

 public:
  enum class StartResult { Started, AlreadyRunning, FolderUnusable, SeamsUngiven };

  HarnwickProgram();
  ~HarnwickProgram() override;

  // Runs the start-up and shows the main window (unless `show` is false).
  StartResult Start(bool show = true);
  // Closing asked for: held until the start-up has ended, postponed while a
  // long operation defers termination, carried out otherwise, once. The
  // program is finished once `finished` is emitted; a request after that
  // emits it again.
  void RequestShutdown();
  // The shutdown carried out (held and postponed as a request is), then
  // `finished`; Brindle is waited for without blocking.
  void Terminate();
  bool Finished() const { return finished_; }

  SpotDatabaseUI::MainWindow* window() const { return window_.get(); }
  Config* config() const { return config_.get(); }
  // The steps of the start-up and the shutdown, in their order.
  QStringList StartupSteps() const;
  QStringList ShutdownSteps() const;
  LifecycleSequence::Outcome StartupOutcome() const { return startupOutcome_; }
  // One tick of the clock, as its timer runs it.
  void ClockTimer_Timer();
  WorkClock& clock() { return clock_; }
  // The IRC source (its supervision can be driven without waiting ten seconds).
  IRCSource& IRC();
  // The colour selector the configuration window's colour buttons call.
  HarnwickColours& Colours() { return *colours_; }
  // The bridge to WSJT-X: its link server and Brindle's control.
  HarnwickBridge& Bridge() { return *bridge_; }
  // The suite link, whose items the transceiver-control application reports.
  HarnwickSuiteLink& SuiteLink() { return *suiteLink_; }
  // The spot sources, the spot services and the solar data.
  HarnwickClusters& Clusters() { return *clusters_; }
  HarnwickServices& Services() { return *services_; }
  HarnwickSolar& Solar() { return *solar_; }
  // The main window's spot grid.
  HarnwickGrid& Grid() { return *grid_; }

  // The configuration window shown (or restored), placed where it was last closed.
  void ShowConfig();
  void giveConfigWindow();
  // A key typed in one of the window's boxes or its grid (shift: 1 Shift, 2 Ctrl, 4 Alt).
  void HandleFunctionKeyDown(int key, int shift);

  // Makes the start-up step of that name raise (for tests of the failure path).
  void SetFailingStartupStep(const QString& name) { failingStep_ = name; }

 Q_SIGNALS:
  OUTSIDE_LISTENER void finished(int exitCode);  // the main function's: it ends the event loop
  // A macro of the keyboard program to run, from a function key.
  void invokeMacro(int number);

 private:
  void connectPrefilterButtons();
  LifecycleSequence startupSequence();
  LifecycleSequence openingSteps();
  bool heldUntilStarted();
  bool endedAgain();
  // The main window's unload: the shutdown's steps, or its postponement.
  void Form_Unload();
  void ShutdownTimer_Timer();
  LifecycleSequence stoppingSteps(bool& waiting);
  LifecycleSequence closingSteps();
  // The steps after Brindle's stop, and the end.
  void closeDown();
  // The main window and every other window still open.
  int loadedWindows() const;
  void createWindows();
  void connectWindow();
  void installSeams();
  void startTimers();
  void positionGrid();
  void maintenanceAtStartup();
  void wazMixedNotice();
  void evaluateTimeFiltersAtStartup();
  WorkClock::Jobs clockJobs();
  void unloadToolWindows();
  void unloadWindows();
  void showConfigOn(int tab);
  void LedBackground_Click(int index);
  void showPrefilter();
  void SpotStatusFrame_DblClick(int shift);
  void ResizeTimer_Timer();

  // Built by the constructor, so gone after everything below.
  QTimer clockTimer_;
  QTimer resizeTimer_;
  WorkClock clock_;
  LifecycleSequence::Outcome startupOutcome_;
  QString failingStep_;
  bool finished_ = false;
  bool unloading_ = false;  // the shutdown is carried out, not postponed
  bool closing_ = false;    // its steps after Brindle's stop run
  bool starting_ = false;
  bool shutdownAfterStart_ = false;
  // The object graph in the order Start builds it, each after what it is
  // given, so the members' destruction takes it down in reverse.
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<OptionsModel> options_;
  std::unique_ptr<HarnwickConfigNeighbours> configNeighbours_;  // before the configuration that asks them
  std::unique_ptr<Config> config_;
  std::unique_ptr<ConfigWindow> configWindow_;
  std::unique_ptr<SpotDatabaseUI::MainWindow> window_;
  std::unique_ptr<HarnwickGrid> grid_;  // the window's grid: its layout, controller and splits
  std::unique_ptr<HarnwickClusters> clusters_;  // after the window it lights the lamps of
  std::unique_ptr<HarnwickSuiteLink> suiteLink_;  // after the clusters, whose siblings it gives
  std::unique_ptr<HarnwickOutgoingSpot> outgoing_;
  std::unique_ptr<HarnwickServices> services_;
  std::unique_ptr<HarnwickWindows> windows_;
  std::unique_ptr<HarnwickColours> colours_;
  std::unique_ptr<HarnwickBridge> bridge_;  // after the suite link and the message window it uses
  std::unique_ptr<HarnwickConfigTabs> configTabs_;  // after the services and the bridge whose work its tabs start
  std::unique_ptr<HarnwickSolar> solar_;
  std::unique_ptr<HarnwickWeb> web_;
  std::unique_ptr<HarnwickSecondaryWindows> secondary_;  // after the solar data it shows
  std::unique_ptr<PrefilterUI> prefilter_;
  std::unique_ptr<HarnwickWindowStates> windowStates_;  // after both windows it follows
  class WindowsReset;
  std::unique_ptr<WindowsReset> reset_;  // after every window it shows
  class GivenConfigWindow;
  std::unique_ptr<GivenConfigWindow> givenConfig_;
  std::unique_ptr<SpotDatabaseUI::MainWindowCommands> commands_;  // after the windows whose buttons it answers
  class DequeueHeldBack;
  std::unique_ptr<DequeueHeldBack> dequeueHolds_;  // built by start-up: gone before what it asks
  std::unique_ptr<HarnwickWiring::Given> wiring_;
};
