#pragma once

#include "mainwindow/ui/MainWindow.h"

#include <QObject>

class ConfigWindowView;
class ScrolledGrid;

namespace SpotDatabaseUI {

// What the main window's filter panel, sort frame, navigation, spot history,
// Config and Help buttons do, fed by the window's typed signals. A filter,
// sort or navigation command runs while no other does: a click during
// another is dropped. `columns` are the grid's split panes whose horizontal
// scroll a history step keeps; `config` is the window the Config button opens.
class MainWindowCommands : public QObject {
  Q_OBJECT

 public:
  MainWindowCommands(MainWindow& window, ConfigWindowView& config, const ScrolledGrid& columns);

 private:
  void filter(MainWindow::PanelFilter filter, int shift);
  void sqlFilter(int index, int shift);
  void openFilterWindow(MainWindow::FilterWindowKind kind);
  void sort(MainWindow::SortKey key);
  void step(MainWindow::GridStep step);
  void spotHistory(bool back, int shift);
  void openConfig();
  void help(int shift);
  // Runs `body` as the command `control`, one at a time, and updates the caption after it.
  template <class Body>
  void exclusive(const QString& control, Body&& body);
  void focusFilterField();
  void takeFilterField();

  MainWindow& window_;
  ConfigWindowView& config_;
  const ScrolledGrid& columns_;
};

}  // namespace SpotDatabaseUI
