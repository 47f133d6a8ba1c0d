#pragma once

#include "mainwindow/ColorSelector.h"

#include <QObject>
#include <QString>

class ConfigWindow;
class QLabel;
class QSlider;

// The fonts of the spot grid and of the source windows' receive and transmit
// panes: a double-click on a font selector (a single click on the packet
// window's) opens the font dialog, a size slider sets the size alone. Each
// choice is saved at once and told by looksChanged, for the open windows to
// take it; the grid's font goes to the display settings, which the grid follows.
// "Set Row Height" fits the grid's rows to its font, and "Reset" restores
// every pane colour through resetRequested.
class FontTab : public QObject {
  Q_OBJECT

 public:
  using Family = ColorSelectorNeighbours::Family;
  explicit FontTab(ConfigWindow& window);

  // What a double-click on the selector does ("ClusterKeyboardFontSelector", "SpotDisplayFontSelector", ...).
  void SelectFont(const QString& selector);
  void SetRowHeightCmd_Click();

 Q_SIGNALS:
  void looksChanged(ColorSelectorNeighbours::Family family);
  void resetRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Target;
  const Target* target(const QString& selector) const;
  void selectPaneFont(const Target& t);
  void selectGridFont();
  void buildGridFrame();
  void showGridFont();

  ConfigWindow& window_;
  QLabel* gridSelector_ = nullptr;
  QSlider* gridSlider_ = nullptr;
  QLabel* gridSize_ = nullptr;
};
