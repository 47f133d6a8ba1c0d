#pragma once

#include "common/RepeatCount.h"

#include <QString>

#include <functional>
#include <memory>

class BridgeLinkServer;
class BrindleUI;
class BridgeProgram;
class BrindleControl;
class HarnwickGrid;
class HarnwickSuiteLink;
class OptionsModel;
class TCPServer;
struct BridgeSpot;
namespace SpotDatabaseUI {
class MainWindow;
}

// The bridge to WSJT-X in the running program: this run's token, the link
// server Brindle connects to, the control that starts and stops Brindle with
// the bridge's lamp, and the seams the other subsystems left for it (spots of
// network "WSJTX" to the spot queue, need colours from recording and
// recomputation, the decoder clients for weak-signal activation, lookups,
// clears and logged QSOs to the siblings).
class HarnwickBridge {
 public:
  HarnwickBridge(OptionsModel& options, SpotDatabaseUI::MainWindow& window, HarnwickSuiteLink& suite, HarnwickGrid& grid);
  ~HarnwickBridge();

  // The link server listens on the base port the settings hold.
  void Listen();
  // After the suite link and the spot sources: lamp red, Brindle started when the source is on.
  void Initialize();
  // The link server closed, this run's token gone.
  void CloseServer();
  // The link to Brindle dropped.
  void DropLink();
  // The shutdown's step: Brindle stopped, and `then` once it has gone or the
  // wait for it is over; false when nothing is waited for.
  bool StopBrindle(std::function<void()> then);
  bool StoppingBrindle() const;

  BridgeLinkServer& Server() { return *server_; }
  // The window that tells the operator what became of the link.
  TCPServer& Notices() { return *notices_; }
  // The window that tells why a QSO logged in WSJT-X did not reach the logging application.
  BrindleUI& Messages() { return *messages_; }
  BrindleControl& Control() { return *control_; }
  // What the configuration window's WSJT-X and network-service controls drive.
  BridgeProgram& Program();
  // Listens again on the base port the configuration window holds.
  void RestartService();
  // The logging application's record of a QSO the decoder logged, or the reason it is not logged.
  void LogQSO(const QString& adif);

 private:
  class View;
  class Decoders;
  class Colours;
  class ProgramLink;
  void connectServer();
  void connectNeighbours();
  void listen(const QString& basePort);
  void listenFailed(int port);
  // The network service's status line: "Port ", the link port, ": " and the status.
  void reportStatus(const QString& status);
  void enqueue(const BridgeSpot& spot);
  void tellLogProblem(const QString& message);
  QString gridFromSpots(const QString& call, const QString& band, const QString& mode) const;

  OptionsModel& options_;
  SpotDatabaseUI::MainWindow& window_;
  HarnwickSuiteLink& suite_;
  HarnwickGrid& grid_;  // its activation waits on a decoder's frequency
  QString tokenPath_;
  int port_ = 0;  // the link port last tried; 0 before a good base port
  QString lastStatus_;
  std::unique_ptr<BridgeLinkServer> server_;
  std::unique_ptr<TCPServer> notices_;
  std::unique_ptr<BrindleUI> messages_;
  std::unique_ptr<View> view_;
  std::unique_ptr<BrindleControl> control_;
  std::unique_ptr<Decoders> decoders_;
  std::unique_ptr<Colours> colours_;
  std::unique_ptr<ProgramLink> program_;
  Common::RepeatCount refusedQSOs_;  // decoder QSOs whose record is unusable
};
