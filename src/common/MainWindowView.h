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
// composition root gives it with Common::SetMainWindow before anything asks.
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

  // --- Panels, captions and messages -------------------------------------------
  virtual void updateCaption() = 0;
  // The time of the window's one-second clock, a UTC date value.
  virtual double currentTime() const = 0;
  // Display properties of the window's controls by name and property
  // ("Caption", "ToolTip", "Enabled", "Visible", "ForeColor", "Busy").
  virtual QVariant controlProperty(const QString& control, const QString& property, const QVariant& fallback) const = 0;
  virtual void setControlProperty(const QString& control, const QString& property, const QVariant& value) = 0;
};

namespace Common {

// The main window given (common/Seam.h).
MainWindowView& MainWindow();
void SetMainWindow(MainWindowView* window);

}  // namespace Common
