#pragma once

#include "propagation/SolarGraphs.h"

#include <QWidget>

class QCheckBox;

namespace Propagation {

class SolarData;

// "History: Solar and Geomagnetic Parameters": the 31-day solar history as
// three graphs on one plot, flux against the left scale, A and K against the
// right one, the newest day at the right. Each graph has its check box. The
// operator's close only hides the window; it redraws when the history changes.
class SolarHistoryWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SolarHistoryWindow(SolarData& solar, QWidget* parent = nullptr);

  // The graphs recomputed from the history and the check boxes.
  void UpdateSolarGraphs();
  const SolarGraphs& graphs() const { return graphs_; }
  QCheckBox* check(SolarGraphs::Graph g) const { return checks_[g]; }
  // The program ends: the window goes, its place saved.
  void unload();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  double px(int twips) const;
  QPointF at(int x, int y) const { return {px(x), px(y)}; }
  void placeChecks();
  void paintAxes(class QPainter& p) const;
  void paintLabels(QPainter& p) const;
  void paintMarks(QPainter& p) const;

  SolarData& solar_;
  SolarGraphs graphs_;
  QCheckBox* checks_[3] = {};
  bool unloading_ = false;
};

}  // namespace Propagation
