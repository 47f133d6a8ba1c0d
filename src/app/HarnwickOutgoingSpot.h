#pragma once

#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/SpotNotesLock.h"

#include <QString>

class OptionsModel;
namespace SuiteLink {
class DDEClient;
}
namespace SpotDatabaseUI {
class MainWindow;
}

// The main window's outgoing spot panel: its Cluster, Local and X buttons,
// Ctrl+Enter in its boxes, the frame caption that follows "Save spot notes",
// and the notes lock while a satellite's split fills the notes.
class HarnwickOutgoingSpot : public SpotDatabaseUI::SpotNotesLock {
 public:
  HarnwickOutgoingSpot(OptionsModel& options, SpotDatabaseUI::MainWindow& window, SuiteLink::DDEClient& client);
  ~HarnwickOutgoingSpot() override;

  // Runs a button of the panel.
  void command(SpotDatabaseUI::MainWindow::OutgoingCommand command, int shift);
  bool spotNotesLocked() const override;

 private:
  void spotCmdClick();
  void noteCmdClick(int shift);
  void clearSpotNotesCmdClick(int shift);
  void showNotesSaved();
  void transceiverLinked(bool up);
  void focusCallsign();

  OptionsModel& options_;
  SpotDatabaseUI::MainWindow& window_;
  SuiteLink::DDEClient& client_;
};
