#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

// The spot grid as navigation moves it: the display's rows, the selected one,
// the entry number (the Index field) each row shows, the First and Last
// buttons, the autoscroll indicator and the filter text box's focus.
class NavigationGrid {
 public:
  virtual ~NavigationGrid() = default;
  virtual int rowCount() const = 0;
  virtual int currentRow() const = 0;  // -1 for none
  virtual void selectRow(int row) = 0;
  virtual int topVisibleRow() const = 0;  // -1 for none
  virtual std::int32_t entryAt(int row) const = 0;  // -1 when unreadable
  virtual int rowOfEntry(std::int32_t index) const = 0;  // -1 when the display does not show it
  // SpotFirstCmd (last false) or SpotLastCmd (last true).
  virtual void enableEndButton(bool last, bool enabled) = 0;
  // "Autoscroll Disabled" or a blank caption; red or blue.
  virtual void showIndicator(bool visible) = 0;
  virtual void colourIndicator(bool red) = 0;
  virtual void focusFilterField() = 0;
};

// Grid navigation and autoscroll. With autoscroll on the display follows its
// newest entry (the last row, or the first under a descending time sort);
// First, Previous, Next and a scroll of the grid hold it at the entry the
// operator went to, which refreshes keep selected (the current record index),
// while the indicator blinks "Autoscroll Disabled", red once entries wait
// that the display does not show. The newest-end button, the indicator's
// click and the grid menu's "Enable Autoscroll" bring autoscroll back.
class GridNavigation : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBlinkMs = 250;

  explicit GridNavigation(NavigationGrid& grid, QObject* parent = nullptr);

  bool AutoScrollEnabled() const { return autoScroll_; }
  // Repaints the buttons and the indicator on every call; moves nothing.
  void SetAutoScrollEnabled(bool enable);
  std::int32_t CurrentRecordIndex() const { return current_; }
  void SetCurrentRecordIndex(std::int32_t index, bool show);
  // The current entry selected again, or the newest entry with autoscroll on when there is none.
  void ShowCurrentRecord();
  void SelectMostRecentEntry();
  void SelectFirstEntry();
  void SelectLastEntry();
  // Half a second after the operator scrolled: the top visible entry becomes the current one.
  void SpotGridScrolled();
  // The newest entry with autoscroll on, and the refresh that new spots left pending.
  void DoEnableAutoScroll();
  void DoEnableAutoScrollWorker();

  void SpotFirstCmd_Click();
  void SpotLastCmd_Click();
  void SpotPrevCmd_Click();
  void SpotNextCmd_Click();
  void AutoscrollDisabled_Click();
  // Whether the indicator shows its caption in this phase of the blink.
  bool IndicatorShown() const { return phase_; }
  bool Blinking() const { return blink_.isActive(); }

 private:
  void setIndicatorVisible(bool visible);
  void endButton(bool last);
  void selectEnd(bool last);
  void endClick(bool last);
  void step(bool forward);
  static bool ascending();

  NavigationGrid& grid_;
  QTimer blink_;
  bool autoScroll_ = false;
  bool phase_ = false;
  std::int32_t current_ = -1;
};
