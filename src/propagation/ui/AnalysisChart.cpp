/*
 * Paints the analysis counts as rows of bars, with hours or continents along the columns, and
 * reports a double-click as a row and column. The layout is in twips, 1440 to the inch, and is
 * converted to pixels for the widget size and for drawing. show and setCurrentHour store their
 * input and request a repaint; paintEvent then takes each bar from barRect, which gets count and
 * height from cell. The label row is a separate widget that repeats the column positions as its
 * own numbers, so a change of geometry has to be made in both.
 */
#include "propagation/ui/AnalysisChart.h"

#include <QMouseEvent>
#include <QPainter>

namespace Propagation {

namespace {

constexpr int kRowHeight = 1200;
double baseline(int row) { return 1080 + kRowHeight * row; }
// Columns are 360 twips apart and bars 240 wide, which leaves a gap of 120. Column 0 starts at 840
// and column 1 at 1200.
double barLeft(int column) { return 840 + 360 * column; }
const char* const kContinentNames[] = {"NA", "SA", "EU", "AF", "AS", "OC", "AN"};

// The column of a continent's bar, or -1 for a column that shows none.
int continentOfColumn(int column) {
  // Continents stand in each third column from 2 to 20: column 2 gives 1, column 5 gives 2 and
  // column 20 gives 7. The results start at 1, so a name is looked up with the number less one.
  return (column - 2) % 3 == 0 && column >= 2 && column <= 20 ? (column - 2) / 3 + 1 : -1;
}

}  // namespace

AnalysisChart::AnalysisChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picInner"));
  setAutoFillBackground(true);
  setFixedSize(int(px(kWidthTwips)), int(px(kHeightTwips)));
  setFocusPolicy(Qt::StrongFocus);
}

QSize AnalysisChart::sizeHint() const { return {int(px(kWidthTwips)), int(px(kHeightTwips))}; }

void AnalysisChart::show(const PropagationCounts& counts, AnalysisKind kind) {
  counts_ = counts;
  kind_ = kind;
  update();
}

void AnalysisChart::setCurrentHour(int hour) {
  hour_ = hour;
  update();
}

// A column's area begins 60 twips left of its bar, and a row's area ends 30 twips below its
// baseline. The result is not limited to the grid: x 500 still gives column 0, but x 0 gives -2,
// so receivers have to expect values outside the table.
std::pair<int, int> AnalysisChart::CellAt(int xTwips, int yTwips) {
  // Whole parts, truncated toward zero, as the chart's own mapping does.
  return {(yTwips + 90) / kRowHeight, (xTwips - 780) / 360};
}

// Band by time: each row on its own scale. Band by continent: the bands share
// one scale and the total row has its own.
AnalysisChart::Cell AnalysisChart::cell(int row, int column) const {
  Cell c;
  if (kind_ == AnalysisKind::BandTime) {
    c.count = counts_.bandTime(row, column);
    const int max = counts_.bandTimeRowMaximum(row);
    // The row's largest count gets the full height and the others a share of it: 5 with a maximum
    // of 20 gets a quarter. Testing max first avoids a division by zero.
    if (c.count > 0 && max > 0) c.height = full() * c.count / max;
    return c;
  }
  const int continent = continentOfColumn(column);
  if (continent < 0) return c;
  c.count = counts_.bandContinent(row, continent);
  const int max = counts_.bandContinentMaximum(row == kTotalRow);
  if (c.count > 0 && max > 0) c.height = full() * c.count / max;
  return c;
}

QRectF AnalysisChart::barRect(int row, int column) const {
  const Cell c = cell(row, column);
  // The empty rectangle makes paintEvent skip both the bar and its label.
  if (c.count < 1) return {};
  // The y axis points down, so the top lies above the baseline by the bar's height; the added 1
  // makes the bar end one twip below the line.
  const double top = baseline(row) - c.height + 1;
  return QRectF(px(barLeft(column)), px(top), px(240), px(c.height));
}

void AnalysisChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor bar(0, 0, 160);
  QFont captionFont = font();
  captionFont.setBold(true);
  for (int row = 0; row < kAnalysisRows; ++row) {
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(captionFont);
    p.drawText(QRectF(px(60), px(baseline(row) - 600), px(660), px(400)), Qt::AlignLeft | Qt::AlignVCenter,
               AnalysisBandCaption(row));
    p.drawLine(QPointF(px(720), px(baseline(row))), QPointF(px(9480), px(baseline(row))));
    // The row's maximum decides, not the single count, so all labels of a row have one size. At
    // 999 the row keeps the larger font, at 1000 it changes to the smaller.
    const bool small = kind_ == AnalysisKind::BandTime && counts_.bandTimeRowMaximum(row) >= 1000;
    QFont countFont = font();
    countFont.setPointSizeF(small ? 6 : 8);
    p.setFont(countFont);
    const double labelHeight = p.fontMetrics().height();
    for (int column = 0; column < kChartColumns; ++column) {
      const QRectF r = barRect(row, column);
      if (r.isEmpty()) continue;
      p.fillRect(r, bar);
      const double width = px(kind_ == AnalysisKind::BandTime ? 300 : 600);
      // The label box is wider than the bar and centred on it, so it reaches past the bar by 30
      // twips on each side in the time view and by 180 in the continent view.
      const double left = r.left() + r.width() / 2 - width / 2;
      p.drawText(QRectF(left, r.top() - labelHeight, width, labelHeight), Qt::AlignHCenter | Qt::AlignBottom,
                 CountLabel(cell(row, column).count));
    }
  }
  // A negative hour means that no marker is drawn. The lines come after the bars and so lie on top
  // of them.
  if (hour_ >= 0) {
    p.setPen(QPen(Qt::red, 2));
    // The two lines frame the bar: for hour 0 it runs from 840 to 1080, and the lines stand at 780
    // and 1110.
    const double left = px(barLeft(hour_) - 60), right = px(barLeft(hour_) + 240 + 30);
    p.drawLine(QPointF(left, 0), QPointF(left, px(13080)));
    p.drawLine(QPointF(right, 0), QPointF(right, px(13080)));
  }
}

void AnalysisChart::mouseDoubleClickEvent(QMouseEvent* event) {
  // CellAt expects whole twips, and adding 0.5 before the cast rounds a positive position to the
  // nearest one.
  const auto [row, column] = CellAt(int(twips(event->position().x()) + 0.5), int(twips(event->position().y()) + 0.5));
  const bool held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  Q_EMIT cellDoubleClicked(row, column, held);
}

AnalysisLabelRow::AnalysisLabelRow(QWidget* parent) : QWidget(parent) {}

QSize AnalysisLabelRow::sizeHint() const {
  return {int(AnalysisChart::kWidthTwips * logicalDpiX() / 1440.0), fontMetrics().height() + 2};
}

void AnalysisLabelRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double px = logicalDpiX() / 1440.0;
  const QRectF first(120 * px, 0, 600 * px, height());
  p.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, kind_ == AnalysisKind::BandTime ? QStringLiteral("UTC") : QStringLiteral("Cont"));
  if (kind_ == AnalysisKind::BandTime) {
    // Each box starts 60 twips left of the bar and is 360 wide, which puts its centre on the bar's
    // centre: 780 to 1140 for hour 0, centred at 960.
    for (int h = 0; h < kHours; ++h)
      p.drawText(QRectF((840 + 360 * h - 60) * px, 0, 360 * px, height()), Qt::AlignHCenter | Qt::AlignVCenter,
                 QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    return;
  }
  // The column 3 x (k - 1) + 2 is the inverse of continentOfColumn, and both must change together.
  // For k = 1 the bar starts at 1560 and the box runs from 1380 to 1980, so both are centred at
  // 1680.
  for (int k = 1; k <= kContinents; ++k)
    p.drawText(QRectF((840 + 360 * (3 * (k - 1) + 2) - 180) * px, 0, 600 * px, height()), Qt::AlignHCenter | Qt::AlignVCenter,
               QLatin1String(kContinentNames[k - 1]));
}

}  // namespace Propagation
