#pragma once

#include "mainwindow/ControlTooltips.h"
#include "mainwindow/ui/MainWindow.h"
#include "services/Messages.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class ClusterWindows;
class HarnwickGrid;
class MessageWindow;
namespace Common {
class OwnedWindows;
}
class NotesForm;
class OptionsModel;
class QWidget;
class TooltipWindow;
namespace SpotDatabaseUI {
class MainWindow;
}

// The main window's secondary windows and buttons in the running program:
// the notes and message windows, the Report, Stats, Prop and History
// buttons, the tooltip switch over the covered windows, the grid's
// scroll position remembered after the operator scrolls, and where the
// program's windows open that have no stored place: beside the main window,
// or over its grid, clear of its controls; and that they belong to it.
class HarnwickWindows : public QObject {
  Q_OBJECT

 public:
  HarnwickWindows(SpotDatabaseUI::MainWindow& window, OptionsModel& options, HarnwickGrid& grid);
  ~HarnwickWindows() override;

  // Report, Stats, Prop and the solar History.
  void WindowButton(SpotDatabaseUI::MainWindow::WindowCommand window, int shift);

  // The notes of an entry shown (the grid's "Display spot notes").
  void ShowNotes(const QString& caption, const QString& notes);
  bool NotesVisible() const;
  // New notes of the entry the window shows.
  void ReplaceNotes(const QString& notes);
  NotesForm& Notes() { return *notes_; }
  Messages& MessageQueue() { return messages_; }
  MessageWindow& Message() { return *message_; }

  // Start-up, once the cluster, IRC, filter, macro and configuration windows exist.
  void InitializeTooltips(ClusterWindows& clusters, QWidget& config);
  // Shutdown, each at its step: the notes, the message window and the
  // statistics window go, their places saved.
  // The message and notes windows' places, made before the start reads how to place them.
  void RestorePlaces();
  void UnloadNotes();
  void UnloadMessage();
  void UnloadStatistics();

  // The statistics window the Stats button opens, made with the services.
  // The spot-rate window, whose place is saved when the program stops.
  void SetStatisticsWindow(QWidget* stats) { stats_ = stats; }

 private:
  class Openings;
  void showAndFocus(QWidget* w);
  void reportCmd();
  void solarHistory(int shift);

  SpotDatabaseUI::MainWindow& window_;
  OptionsModel& options_;
  std::unique_ptr<Openings> openings_;
  std::unique_ptr<Common::OwnedWindows> owned_;
  Messages messages_;
  std::unique_ptr<NotesForm> notes_;
  std::unique_ptr<MessageWindow> message_;
  std::vector<std::unique_ptr<TooltipWindow>> tooltipWindows_;
  ControlTooltips tooltips_;
  QTimer scrollTimer_;
  QWidget* stats_ = nullptr;
};
