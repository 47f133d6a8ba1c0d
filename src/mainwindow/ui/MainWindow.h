#pragma once

#include "mainwindow/PropagationPanel.h"

#include <QHash>
#include <QRect>
#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class GridNavigation;

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QKeyEvent;

// The main window: the top band (propagation, outgoing spot, source status
// and the window buttons), the spot grid over the display model, and the
// bottom band (sort, filter, colour codes, performance). It owns no program
// state: the lifecycle and busy flags live in MainWindowState, and what the
// controls do reaches the program through the signals and the control
// registry. A close by the operator asks the program to shut down; the
// window goes only when the program says so.
namespace SpotDatabaseUI {

class SpotNotesLock;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kSourceLamps = 7;
  static constexpr int kRecordSelectorWidth = 16;  // pixels

  enum class PanelFilter { Call, DXCC, Tag, Freq, TextboxSQL, Needed, Clear, PreviousHistory, NextHistory };
  Q_ENUM(PanelFilter)
  enum class FilterWindowKind { Band, Mode, Cont, Origin, Hidden };
  Q_ENUM(FilterWindowKind)
  enum class SortKey { First, Last, Rcvd, Call, Freq, Azimuth };
  Q_ENUM(SortKey)
  enum class GridStep { First, Previous, Next, Last };
  Q_ENUM(GridStep)
  enum class WindowCommand { Report, Stats, Prop, SolarHistory };
  Q_ENUM(WindowCommand)
  enum class OutgoingCommand { Spot, Note, ClearSpotNotes };
  Q_ENUM(OutgoingCommand)

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  QTableView* grid() const { return grid_; }
  // A control by its name ("FilterField", "SpotFirstCmd", "LED(3)"...); nullptr for none.
  QWidget* control(const QString& name) const { return controls_.value(name); }
  // The frame of that name as wide as it is with the title, so that showing
  // the title later moves no control of its row.
  void reserveTitleWidth(const QString& frame, const QString& title);
  QStringList controlNames() const { return controls_.keys(); }
  // The band of panels above the grid, in the window's own coordinates; laid
  // out at the window's size even before the window first shows.
  QRect controlsArea();

  // The lamp of a source 0..6 in &HBBGGRR; black until its source window loads.
  void setLampColour(int index, std::uint32_t bbggrr);
  // A telnet node's lamp named after its caption; an empty caption gives the lamp its own explanation back.
  void setLampCaption(int index, const QString& caption);
  std::uint32_t lampColour(int index) const;
  const std::array<std::uint32_t, kSourceLamps>& lampColours() const { return lampColours_; }
  // The last reported solar values as the propagation panel shows them.
  PropagationPanel::SolarIndices solarIndices() const;
  void setPerfLine(int line, const QString& text);
  void setPerfFrameVisible(bool visible);
  // The navigation buttons, the autoscroll indicator and the entry the grid keeps selected.
  GridNavigation& navigation() { return *navigation_; }

  // The grid's font and row height (twips) as the display settings hold them.
  void applyGridFont(const QFont& font, double rowHeightTwips);
  // The colour key's swatch of a pane colour slot.
  void setKeySwatchColour(int slot, std::uint32_t bbggrr);
  std::uint32_t keySwatchColour(int slot) const { return swatchColours_.value(slot); }
  // Sets a check box or a radio button without running what its change does.
  void setCheckedQuietly(const QString& control, bool checked);

  // Asked before each character typed into the outgoing spot notes; none: never locked.
  void setSpotNotesLock(const SpotNotesLock* lock) { notesLock_ = lock; }

  // Lets the next close event through: the program has shut down.
  void closeForGood();

 Q_SIGNALS:
  // The operator closed the window; the window stays until closeForGood.
  void closeRequested();
  // A command button was clicked, with the modifiers of its own mouse-down
  // (1 Shift, 2 Ctrl, 4 Alt, added; none for a key or the program's click).
  // A filter of the filter panel: its buttons, and Enter and Ctrl+C/D/F/S/T in its text box.
  void filterClicked(SpotDatabaseUI::MainWindow::PanelFilter filter, int shift);
  // SQL filter button 0..31.
  void sqlFilterClicked(int index, int shift);
  void filterWindowClicked(SpotDatabaseUI::MainWindow::FilterWindowKind kind);
  void sortClicked(SpotDatabaseUI::MainWindow::SortKey key);
  // First, Previous, Next or Last entry of the grid.
  void gridStepClicked(SpotDatabaseUI::MainWindow::GridStep step);
  // The spot history's < (back) or >.
  void spotHistoryClicked(bool back, int shift);
  void configClicked();
  void helpClicked(int shift);
  // Report, Stats, Prop and the solar History.
  void windowClicked(SpotDatabaseUI::MainWindow::WindowCommand window, int shift);
  // The outgoing spot panel's Cluster, Local and X.
  void outgoingClicked(SpotDatabaseUI::MainWindow::OutgoingCommand command, int shift);
  void boxToggled(const QString& control, bool checked);
  void gridMouseMoved();
  // A lamp (0..6) was clicked.
  void lampClicked(int index);
  // The spot status frame was double-clicked, with the modifiers of its mouse-down.
  void spotStatusFrameDoubleClicked(int shift);
  void queueLabelClicked();
  void filterFieldEdited(const QString& text);
  // A key went down in one of the window's text boxes or the grid (1 Shift, 2 Ctrl, 4 Alt).
  void functionKeyPressed(int key, int shift);
  void resized();
  // Ctrl+Enter in the outgoing spot panel's callsign or notes box.
  void clusterSpotKeyed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Maximized, the window becomes normal at the screen's top, 0.9 of its height, as wide as it was.
  void keepNormal();
  void placeAtTop(QPoint at, QMargins edges, int tries);
  static constexpr int kFramingTries = 25, kFramingTryMs = 20;
  QWidget* buildTopBand();
  QGroupBox* buildPropFrame();
  QGroupBox* buildOutgoingSpotFrame();
  QGroupBox* buildRecompFrame();
  QGroupBox* buildSpotStatusFrame();
  QWidget* buildWindowButtons();
  QWidget* buildNavigation();
  QWidget* buildBottomBand();
  QGroupBox* buildSortFrame();
  QGroupBox* buildFilterFrame();
  QGroupBox* buildColorCodeFrame();
  QGroupBox* buildPerfFrame();
  void fitBottomBand();
  void buildGrid();
  bool colourKeyEvent(QObject* watched, QEvent* event);
  bool outgoingSpotKey(QObject* watched, const QKeyEvent* key, int shift);
  bool callsignCharacter(int code);
  bool freqCharacter(int code) const;
  bool notesCharacter(int code);
  bool filterFieldCharacter(int code);

  // A command button; `click` tells its click on with the modifiers of its mouse-down.
  QPushButton* button(const QString& name, const QString& caption, const QString& tip, std::function<void(int shift)> click);
  QCheckBox* box(const QString& name, const QString& caption, const QString& tip);
  template <class W>
  W* named(const QString& name, W* widget);

  QTableView* grid_ = nullptr;
  QWidget* topBand_ = nullptr;
  QHash<QString, QWidget*> controls_;
  const SpotNotesLock* notesLock_ = nullptr;
  std::array<QLabel*, kSourceLamps> lamps_{};
  std::array<std::uint32_t, kSourceLamps> lampColours_{};
  std::array<QLabel*, 4> perf_{};
  QGroupBox* perfFrame_ = nullptr;
  int designWidth_ = 0;  // the window's width as designed, which it keeps at least
  std::optional<QRect> beforePerf_;  // the frame before the performance lines showed
  QLabel* autoscroll_ = nullptr;
  std::array<QLineEdit*, 3> solar_{};  // SFI, A, K
  class NavigatedGrid;
  std::unique_ptr<NavigatedGrid> navigatedGrid_;
  std::unique_ptr<GridNavigation> navigation_;
  QHash<int, std::uint32_t> swatchColours_;
  bool closing_ = false;
};

}  // namespace SpotDatabaseUI
