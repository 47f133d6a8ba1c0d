/*
 * Answers as an idle main window so that code asking for one can run without a user interface.
 * Layout, scrolling, sorting and history requests are dropped, and their queries give fixed or
 * empty answers. The command flag, current record index, auto-scroll and age filter settings are
 * stored in the object, while control properties go to the shared Common::DefaultControls() and
 * the time comes from UTC::CurrentTime().
 */
#pragma once

#include "common/ControlProperties.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/UTC.h"

#include <cstdlib>

// The answers while no main window is given: start-up done, nothing busy,
// no entry selected, and the flags a subsystem sets kept for it to read back.
// A test's fake derives from it and overrides what its test drives.
class UnlinkedMainWindow : public MainWindowView {
 public:
  bool initialized() const override { return true; }
  bool shutdownInProgress() const override { return false; }
  void terminate() override {}
  // Ends the whole test process with status 1, so a test that reaches this fails rather than
  // carrying on. Unlike terminate() here, it does not return; std::exit runs static destructors
  // but not those of local objects.
  void endAtOnce() override { std::exit(1); }
  void activate() override {}
  bool commandInProgress() const override { return commandInProgress_; }
  void setCommandInProgress(bool on) override { commandInProgress_ = on; }
  bool busy() const override { return false; }
  bool clickOrDoubleClickInProgress() const override { return false; }
  bool colMoveInProgress() const override { return false; }
  bool sortInProgress() const override { return false; }
  bool spotGridMouseMoving() const override { return false; }
  bool spotDatabaseUpdateInProgress() const override { return false; }
  // The value is dropped: spotDatabaseUpdateInProgress() answers false even right after true is
  // set. A test that depends on this flag must override both methods.
  void setSpotDatabaseUpdateInProgress(bool) override {}
  void loadDisplaySettings() override {}
  void resetColumnSort() override {}
  void initializeSpotHistory() override {}
  void initializeFilterHistory() override {}

  std::int32_t currentRecordIndex() const override { return currentRecordIndex_; }
  // Stores the index without checking it against any recordset and ignores the second argument. No
  // display is refreshed, so currentRecordIndex() is the only place the change shows.
  void setCurrentRecordIndex(std::int32_t index, bool) override { currentRecordIndex_ = index; }
  void showCurrentRecord() override {}
  void selectMostRecentEntry() override {}
  void selectFirstEntry() override {}
  void selectLastEntry() override {}
  bool autoScrollEnabled() const override { return autoScroll_; }
  // This setter alone changes the flag; enableAutoScroll() leaves it as it is.
  void setAutoScrollEnabled(bool on) override { autoScroll_ = on; }
  void enableAutoScroll() override {}
  void bindDisplayRecordset(const QString&) override {}
  void initializeDisplayLayout() override {}
  void formatSpotGrid() override {}
  void refreshGrid() override {}
  void startGridRefreshTimer() override {}
  void stopGridRefreshTimer() override {}
  QString currentRowIndexText() const override { return {}; }
  // Stays at -1, -1 because setSelectedColumns() drops what it is given.
  std::pair<std::int16_t, std::int16_t> selectedColumns() const override { return {-1, -1}; }
  void setSelectedColumns(std::int16_t, std::int16_t) override {}
  GridScroll gridScroll() const override { return {}; }
  // Dropped, so a scroll position saved with gridScroll() and put back here leaves gridScroll()
  // returning a default GridScroll.
  void setGridScroll(const GridScroll&) override {}
  void setHorizontalScrollLeftCols(std::int16_t, std::int16_t, std::int16_t) override {}
  void restoreHorizontalScroll() override {}
  void setSortButton(const QString&) override {}
  void dateSortClick(int) override {}
  bool sortButtonIsTimeSort() const override { return false; }
  void sortButtonClick(const QString&) override {}
  QString selectedSortButton() const override { return {}; }
  void setTimeOrder(const QString&) override {}
  // Every column reads as ascending, with no link to any sort requested through this object.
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

  void updateCaption() override {}
  double currentTime() const override { return UTC::CurrentTime(); }
  QVariant controlProperty(const QString& control, const QString& property, const QVariant& fallback) const override {
    return Common::DefaultControls().property(control, property, fallback);
  }
  void setControlProperty(const QString& control, const QString& property, const QVariant& value) override {
    Common::DefaultControls().setProperty(control, property, value);
  }

 private:
  bool commandInProgress_ = false;
  // Starts at -1, which stands for no entry selected; 0 would read as an actual index.
  std::int32_t currentRecordIndex_ = -1;
  bool autoScroll_ = false;
  bool enableAgeFilter_ = false;
};
