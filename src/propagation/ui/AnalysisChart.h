#pragma once

#include "propagation/PropagationCounts.h"

#include <QWidget>

// The propagation analysis's chart: eleven rows of 24 cells (ten bands and
// the total), each cell a bar standing on its row's baseline with its count
// above it, and the two lines that bracket the current UTC hour. Laid out in
// twips; a double-click names the cell under the pointer.
namespace Propagation {

class AnalysisChart : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidthTwips = 9615;
  static constexpr int kHeightTwips = 13230;

  explicit AnalysisChart(QWidget* parent = nullptr);

  void show(const PropagationCounts& counts, AnalysisKind kind);
  // The current-hour marker at hour `hour`, or hidden for -1.
  void setCurrentHour(int hour);
  int currentHour() const { return hour_; }
  // The band row and column of a point in twips, as a double-click reads it.
  static std::pair<int, int> CellAt(int xTwips, int yTwips);
  double px(double twips) const { return twips * logicalDpiX() / 1440.0; }
  double twips(double pixels) const { return pixels * 1440.0 / logicalDpiX(); }
  // Where cell (row, column) has its bar, in pixels; empty when the cell shows none.
  QRectF barRect(int row, int column) const;

 Q_SIGNALS:
  // A double-click on the chart: the cell and whether Shift, Ctrl or Alt was held.
  void cellDoubleClicked(int row, int column, bool modifierHeld);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QSize sizeHint() const override;

 private:
  struct Cell {
    int count = 0;
    double height = 0;  // twips
  };
  double full() const { return 855; }
  Cell cell(int row, int column) const;

  PropagationCounts counts_;
  AnalysisKind kind_ = AnalysisKind::BandTime;
  int hour_ = -1;
};

// The row of hour or continent names above or below the chart.
class AnalysisLabelRow : public QWidget {
 public:
  explicit AnalysisLabelRow(QWidget* parent = nullptr);
  void setKind(AnalysisKind kind) {
    kind_ = kind;
    update();
  }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AnalysisKind kind_ = AnalysisKind::BandTime;
};

}  // namespace Propagation
