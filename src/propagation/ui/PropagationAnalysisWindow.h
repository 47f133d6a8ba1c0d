#pragma once

#include "propagation/PropagationAnalysis.h"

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
  // The program ends: the window goes, its place saved.
  void unload();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void load();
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
  bool unloading_ = false;
  bool loading_ = false;
};

}  // namespace Propagation
