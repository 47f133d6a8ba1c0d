#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <utility>

// The grid's horizontal scroll: the split count and the left columns.
struct GridScroll {
  int splits = 1;
  std::int16_t left = 0, split0 = 0, split1 = 0;
};

// The main window as every subsystem sees it: its busy flags, the grid's
// current entry, autoscroll and sort, the panels the subsystems fill, and the
// start and end of the program. The main window implements it; the
// composition root gives it with Common::SetMainWindow. Until then (and in a
// test that gives no fake) UnlinkedMainWindow answers.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  // --- Start, end and busy states ---------------------------------------------
  virtual bool initialized() const = 0;  // start-up finished
  virtual bool shutdownInProgress() const = 0;
  // The unload sequence, then the end.
  virtual void terminate() = 0;
  // Ends the program at once, without its shutdown sequence.
  virtual void endAtOnce() = 0;
  // Brings the window to the front with the keyboard focus.
  virtual void activate() = 0;
  virtual bool commandInProgress() const = 0;
  virtual void setCommandInProgress(bool on) = 0;
  virtual bool busy() const = 0;  // update, click, double-click, column move or command
  virtual bool clickOrDoubleClickInProgress() const = 0;
  virtual bool colMoveInProgress() const = 0;
  virtual bool sortInProgress() const = 0;
  virtual bool spotGridMouseMoving() const = 0;  // during the last whole second
  // The mark of a running display refresh.
  virtual bool spotDatabaseUpdateInProgress() const = 0;
  virtual void setSpotDatabaseUpdateInProgress(bool busy) = 0;
  // The window's own state that the spot database store starts afresh, each
  // at its place in the store's start-up: the display settings loaded, the
  // column sort, the spot history and the filter panel's history reset.
  virtual void loadDisplaySettings() = 0;
  virtual void resetColumnSort() = 0;
  virtual void initializeSpotHistory() = 0;
  virtual void initializeFilterHistory() = 0;

  // --- The grid: current entry, autoscroll, sort and scroll -------------------
  virtual std::int32_t currentRecordIndex() const = 0;  // -1 for none
  virtual void setCurrentRecordIndex(std::int32_t index, bool show) = 0;
  virtual void showCurrentRecord() = 0;
  virtual void selectMostRecentEntry() = 0;
  virtual void selectFirstEntry() = 0;
  virtual void selectLastEntry() = 0;
  virtual bool autoScrollEnabled() const = 0;
  virtual void setAutoScrollEnabled(bool on) = 0;
  // The main window's own procedure that turns autoscroll on and follows it.
  virtual void enableAutoScroll() = 0;
  // The data control SpotPosition takes SpotDisplayRecordset (database name, record source "Spots").
  virtual void bindDisplayRecordset(const QString& pathname) = 0;
  virtual void initializeDisplayLayout() = 0;
  virtual void formatSpotGrid() = 0;
  virtual void refreshGrid() = 0;
  virtual void startGridRefreshTimer() = 0;
  virtual void stopGridRefreshTimer() = 0;
  // The text the grid's Index column shows in its current row.
  virtual QString currentRowIndexText() const = 0;
  // The grid's first and last selected column (-1 for none).
  virtual std::pair<std::int16_t, std::int16_t> selectedColumns() const = 0;
  virtual void setSelectedColumns(std::int16_t first, std::int16_t last) = 0;
  virtual GridScroll gridScroll() const = 0;
  virtual void setGridScroll(const GridScroll& scroll) = 0;
  virtual void setHorizontalScrollLeftCols(std::int16_t left, std::int16_t split0, std::int16_t split1) = 0;
  virtual void restoreHorizontalScroll() = 0;
  // Sets one sort button ("FirstTime", "LastTime", "SpotTime", "Frequency",
  // "Callsign"), which runs its click.
  virtual void setSortButton(const QString& field) = 0;
  virtual void dateSortClick(int index) = 0;
  virtual bool sortButtonIsTimeSort() const = 0;
  virtual void sortButtonClick(const QString& field) = 0;  // re-applies a time sort
  virtual QString selectedSortButton() const = 0;          // the field of the selected button
  virtual void setTimeOrder(const QString& suffix) = 0;
  // Whether the next double-click on the column's heading sorts it ascending.
  virtual bool columnSortAscending(int column) const = 0;

  // --- Display filtering -------------------------------------------------------
  // The flag that the display filter holds the age clause.
  virtual bool enableAgeFilter() const = 0;
  virtual void setEnableAgeFilter(bool on) = 0;
  virtual void newFilterHistory(const QString& filter, const QString& caption, bool unfiltered) = 0;
  virtual void invalidateLastBandIndex() = 0;
  virtual void newXcvrFreq() = 0;
  // The kind of quick filter last applied: 0 none, 1 Call, 2 Freq, 3 DXCC,
  // 4 Need, 6 entity need, 7 Tag.
  virtual int lastQuickFilterKind() const = 0;
  // The grid pop-up menu's "Ignore future spots of ... until" item.
  virtual void enableIgnoreUntilMenuItem(bool enabled) = 0;
  virtual QString ignoreUntilMenuCaption() const = 0;
  // The filter panel's text box.
  virtual bool filterFieldVisible() const = 0;
  virtual void focusFilterField() = 0;

  // --- What the configuration's options steer -----------------------------------
  virtual void applyDateSortOrder(bool ascending) = 0;
  virtual void reapplySort() = 0;
  // Mirrors the configuration's audio alarm box in the window's own, without
  // running the window's click.
  virtual void setMainAudioCheck(bool checked) = 0;
  virtual void setAgeFilterToolTip(const QString& tip) = 0;

  // --- Panels, captions and messages -------------------------------------------
  virtual void updateCaption() = 0;
  // The time of the window's one-second clock, a UTC date value.
  virtual double currentTime() const = 0;
  virtual QString spotQueueCaption() const = 0;
  virtual void showQueueCount(std::int16_t count) = 0;
  virtual void showQueueOverrun(bool red) = 0;
  virtual void setSpotStatusCaption(const QString& caption) = 0;
  virtual bool perfDisplayEnabled() const = 0;
  virtual void showPerfLine(int line, const QString& text) = 0;
  // The frame of the performance figures, shown or hidden, and placed.
  virtual void setPerfFrameVisible(bool visible) = 0;
  virtual void placePerfFrame() = 0;
  // The spot notes window: whether it is shown, and its text (caret at the end).
  virtual bool notesWindowVisible() const = 0;
  virtual void showNotes(const QString& text) = 0;
  // Source lamp 0..6 shows the connected colour.
  virtual bool sourceLampConnected(int index) const = 0;
  // The outgoing spot panel.
  virtual QString panelCallsign() const = 0;
  virtual void setPanelCallsign(const QString& callsign) = 0;
  virtual QString panelFreq() const = 0;
  virtual QString panelNotes() const = 0;
  virtual void setPanelNotes(const QString& notes) = 0;
  // The top-most message window, and an input box (nothing when cancelled).
  virtual void displayMessage(const QString& text) = 0;
  virtual std::optional<QString> inputBox(const QString& prompt) = 0;
  // Display properties of the window's controls by name and property
  // ("Caption", "ToolTip", "Enabled", "Visible", "ForeColor", "Busy").
  virtual QVariant controlProperty(const QString& control, const QString& property, const QVariant& fallback) const = 0;
  virtual void setControlProperty(const QString& control, const QString& property, const QVariant& value) = 0;
};

// The answers while no main window is given: start-up done, nothing busy,
// no entry selected, and the flags a subsystem sets kept for it to read back.
// A test's fake derives from it and overrides what its test drives.
class UnlinkedMainWindow : public MainWindowView {
 public:
  bool initialized() const override { return true; }
  bool shutdownInProgress() const override { return false; }
  void terminate() override {}
  void endAtOnce() override;
  void activate() override {}
  bool commandInProgress() const override { return commandInProgress_; }
  void setCommandInProgress(bool on) override { commandInProgress_ = on; }
  bool busy() const override { return false; }
  bool clickOrDoubleClickInProgress() const override { return false; }
  bool colMoveInProgress() const override { return false; }
  bool sortInProgress() const override { return false; }
  bool spotGridMouseMoving() const override { return false; }
  bool spotDatabaseUpdateInProgress() const override { return false; }
  void setSpotDatabaseUpdateInProgress(bool) override {}
  void loadDisplaySettings() override {}
  void resetColumnSort() override {}
  void initializeSpotHistory() override {}
  void initializeFilterHistory() override {}

  std::int32_t currentRecordIndex() const override { return currentRecordIndex_; }
  void setCurrentRecordIndex(std::int32_t index, bool) override { currentRecordIndex_ = index; }
  void showCurrentRecord() override {}
  void selectMostRecentEntry() override {}
  void selectFirstEntry() override {}
  void selectLastEntry() override {}
  bool autoScrollEnabled() const override { return autoScroll_; }
  void setAutoScrollEnabled(bool on) override { autoScroll_ = on; }
  void enableAutoScroll() override {}
  void bindDisplayRecordset(const QString&) override {}
  void initializeDisplayLayout() override {}
  void formatSpotGrid() override {}
  void refreshGrid() override {}
  void startGridRefreshTimer() override {}
  void stopGridRefreshTimer() override {}
  QString currentRowIndexText() const override { return {}; }
  std::pair<std::int16_t, std::int16_t> selectedColumns() const override { return {-1, -1}; }
  void setSelectedColumns(std::int16_t, std::int16_t) override {}
  GridScroll gridScroll() const override { return {}; }
  void setGridScroll(const GridScroll&) override {}
  void setHorizontalScrollLeftCols(std::int16_t, std::int16_t, std::int16_t) override {}
  void restoreHorizontalScroll() override {}
  void setSortButton(const QString&) override {}
  void dateSortClick(int) override {}
  bool sortButtonIsTimeSort() const override { return false; }
  void sortButtonClick(const QString&) override {}
  QString selectedSortButton() const override { return {}; }
  void setTimeOrder(const QString&) override {}
  bool columnSortAscending(int) const override { return true; }

  bool enableAgeFilter() const override { return enableAgeFilter_; }
  void setEnableAgeFilter(bool on) override { enableAgeFilter_ = on; }
  void newFilterHistory(const QString&, const QString&, bool) override {}
  void invalidateLastBandIndex() override {}
  void newXcvrFreq() override {}
  int lastQuickFilterKind() const override { return 0; }
  void enableIgnoreUntilMenuItem(bool) override {}
  QString ignoreUntilMenuCaption() const override { return QStringLiteral("Ignore future spots until ..."); }
  bool filterFieldVisible() const override { return false; }
  void focusFilterField() override {}

  void applyDateSortOrder(bool) override {}
  void reapplySort() override {}
  void setMainAudioCheck(bool) override {}
  void setAgeFilterToolTip(const QString&) override {}
  void updateCaption() override {}
  double currentTime() const override;  // the system's UTC time
  QString spotQueueCaption() const override { return QStringLiteral("0"); }
  void showQueueCount(std::int16_t) override {}
  void showQueueOverrun(bool) override {}
  void setSpotStatusCaption(const QString&) override {}
  bool perfDisplayEnabled() const override { return false; }
  void showPerfLine(int, const QString&) override {}
  void setPerfFrameVisible(bool) override {}
  void placePerfFrame() override {}
  bool notesWindowVisible() const override { return false; }
  void showNotes(const QString&) override {}
  bool sourceLampConnected(int) const override { return false; }
  QString panelCallsign() const override { return {}; }
  void setPanelCallsign(const QString&) override {}
  QString panelFreq() const override { return {}; }
  QString panelNotes() const override { return {}; }
  void setPanelNotes(const QString&) override {}
  void displayMessage(const QString& text) override;
  std::optional<QString> inputBox(const QString&) override { return std::nullopt; }
  QVariant controlProperty(const QString& control, const QString& property, const QVariant& fallback) const override;
  void setControlProperty(const QString& control, const QString& property, const QVariant& value) override;

 private:
  bool commandInProgress_ = false;
  std::int32_t currentRecordIndex_ = -1;
  bool autoScroll_ = false;
  bool enableAgeFilter_ = false;
};

namespace Common {

// The main window in force: the one given, else a fresh UnlinkedMainWindow
// (made again each time nullptr is given, so a test starts clean).
MainWindowView& MainWindow();
void SetMainWindow(MainWindowView* window);

}  // namespace Common
