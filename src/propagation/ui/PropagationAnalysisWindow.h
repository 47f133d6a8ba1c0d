#pragma once

#include "propagation/PropagationAnalysis.h"

#include <QMargins>
#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace Propagation {

class AnalysisChart;
class AnalysisLabelRow;

// "Harnwick Propagation Analysis": the counts of the Spot Database Display as
// a bar chart by band and UTC hour or by band and continent, an analysis of
// the display as it is ("Analyze") or of DX active lately and spotted nearby
// ("Filter && Analyze"), the current-hour marker, and a double-click on a bar
// that narrows the main display to the entries behind it (Shift, Ctrl or Alt:
// without the distance, mode, continent and origin context). The operator's
// close only hides it; its settings live in section Analysis.
class PropagationAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  // `product` names the settings; `unit` tells "mi" or "km" when asked.
  PropagationAnalysisWindow(QString product, std::function<QString()> unit, QWidget* parent = nullptr);
  ~PropagationAnalysisWindow() override;

  // An analysis as the buttons run it; then the focus goes to the chart.
  void Update(bool filtered);
  void UpdateCurrentHourHighlight();
  void FilterSpotDatabase(int row, int column, bool includeContext);
  void SetKind(AnalysisKind kind);
  AnalysisKind kind() const;

  PropagationAnalysis& analysis() { return analysis_; }
  AnalysisChart& chart() { return *chart_; }
  QLineEdit& radius() { return *radius_; }
  QLineEdit& duration() { return *duration_; }
  QCheckBox& highlight() { return *highlight_; }
  QString frameCaption() const;
  // The chart's thumb is being dragged: spot intake waits meanwhile. Raised by
  // the drag, lowered by its final change, by hiding the window, and after
  // kScrollHoldMs without movement, so a held thumb never stops intake for good.
  bool ScrollInProgress() const { return scrolling_.isActive(); }
  static constexpr int kScrollHoldMs = 5000;
  // The distance unit switched to `unit` ("mi", "km"): the maximum distance
  // becomes `converted` (the box's distance in the new unit, empty when it
  // held none) and the label names the unit.
  void SwitchDistanceUnit(const QString& converted, const QString& unit);
  // The program ends: the window goes, its place saved.
  void unload();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void load();
  struct HeightLimits {
    int lowest, highest, frame;  // the frame's least and greatest height, and its borders' share of them
  };
  HeightLimits heightLimits();
  void fitHeightLimits();
  void keepNormalSoon();
  void growToHighest();
  static constexpr int kRegrowMs = 1500;
  AnalysisSettings settings() const;
  void save(const char* key, const QString& value) const;
  void updateFrameCaption();
  void showCounts();
  qint64 now() const;

  QString product_;
  std::function<QString()> unit_;
  PropagationAnalysis analysis_;
  QRadioButton* kinds_[2] = {};
  QLineEdit* duration_ = nullptr;
  QCheckBox* highlight_ = nullptr;
  QGroupBox* activeFrame_ = nullptr;
  QPushButton* analyze_ = nullptr;
  QPushButton* filterAnalyze_ = nullptr;
  QLineEdit* radius_ = nullptr;
  QLabel* distanceLabel_ = nullptr;
  QScrollArea* viewport_ = nullptr;
  AnalysisChart* chart_ = nullptr;
  AnalysisLabelRow* top_ = nullptr;
  AnalysisLabelRow* bottom_ = nullptr;
  QTimer scrolling_;
  QTimer regrow_;  // made normal from maximized a moment ago
  int widest_ = 0;
  QMargins normalMargins_;
  bool screenFollowed_ = false;
  bool unloading_ = false;
  bool loading_ = false;
};

}  // namespace Propagation
