/*
 * Draws a month of solar figures as three coloured graphs on one plot, in coordinates given in
 * twips and scaled to the screen's resolution. A change in the history or in a check box leads to
 * UpdateSolarGraphs, which recomputes the graphs and schedules a repaint. Painting then only reads
 * that stored result: ground, axes, marks and labels, in that order. The same index, 0 to 2, picks
 * a graph's check box, its colour and its marks, so these arrays must stay in one order.
 */
#include "propagation/ui/SolarHistoryWindow.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/ui/WidgetWindow.h"
#include "propagation/SolarData.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPainter>

namespace Propagation {

namespace {

// The layout in twips: the plot's base and top, its left and right axes, the
// x of day 1 (newest) and the spacing of the days.
constexpr int kBase = 3720, kTop = 120, kLeft = 600, kRight = 8280, kDay1 = 8040, kDaySpacing = 240;
constexpr int kWidth = 9240, kHeight = 4470;
const QColor kFluxColour(0, 128, 0), kAColour(255, 0, 0), kKColour(0, 0, 255);

// Ten steps of 360 span the plot exactly: tickY(10) = 3720 - 3600 = 120, which is kTop. A change
// to either edge needs a new step.
int tickY(int n) { return kBase - 360 * n; }  // n = 0 (bottom) .. 10 (top)
// Days run leftwards from the newest: day 31 stands at 8040 - 240 * 30 = 840, one spacing inside
// the left axis, as day 1 is inside the right one.
int dayX(int day) { return kDay1 - kDaySpacing * (day - 1); }

QFont labelFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(8.25);
  f.setBold(true);
  return f;
}

}  // namespace

SolarHistoryWindow::SolarHistoryWindow(SolarData& solar, QWidget* parent) : QWidget(parent), solar_(solar) {
  setObjectName(QStringLiteral("DXSolar"));
  setWindowTitle(QStringLiteral("History: Solar and Geomagnetic Parameters"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  QFont f = font();
  f.setBold(true);
  setFont(f);
  setAutoFillBackground(true);
  const char* tips[] = {"check to display solar flux data", "check to display solarA-index data",
                        "check to display solarK-index data"};
  const char* names[] = {"FluxCheck", "ACheck", "Kcheck"};
  for (int g = 0; g < 3; ++g) {
    checks_[g] = new QCheckBox(this);
    checks_[g]->setObjectName(QLatin1String(names[g]));
    checks_[g]->setToolTip(QLatin1String(tips[g]));
    // Checked before the signal is connected: the slot reads all three boxes, and the later ones
    // do not exist yet during this loop.
    checks_[g]->setChecked(true);
    connect(checks_[g], &QCheckBox::toggled, this, [this, g] {
      Common::Trap(g == 0 ? "DXSolar.FluxCheck_Click" : g == 1 ? "DXSolar.ACheck_Click" : "DXSolar.Kcheck_Click",
                   [this] { UpdateSolarGraphs(); });
    });
  }
  // Adding 0.5 rounds to the nearest pixel; at 96 dpi the window is 616 by 298.
  setFixedSize(int(px(kWidth) + 0.5), int(px(kHeight) + 0.5));
  placeChecks();
  connect(&solar_, &SolarData::historyChanged, this, &SolarHistoryWindow::UpdateSolarGraphs);
  Common::Trap("DXSolar.Form_Load", [this] { Common::RestoreWindowPosition(this); });
  // The first computation, since none of the connections above has fired for the history already
  // there.
  UpdateSolarGraphs();
}

// 1440 twips make an inch, so 15 twips are one pixel at 96 dpi.
double SolarHistoryWindow::px(int twips) const { return twips * logicalDpiX() / 1440.0; }

void SolarHistoryWindow::placeChecks() {
  const int lefts[] = {120, 8520, 8880};
  for (int g = 0; g < 3; ++g) {
    const QSize hint = checks_[g]->sizeHint();
    checks_[g]->setGeometry(int(px(lefts[g])), int(px(4200)), hint.width(), hint.height());
  }
}

void SolarHistoryWindow::UpdateSolarGraphs() {
  Common::Trap("DXSolarModule.UpdateSolarGraphs", [this] {
    graphs_.Update(solar_.history(), checks_[0]->isChecked(), checks_[1]->isChecked(), checks_[2]->isChecked());
  });
  update();
}

void SolarHistoryWindow::unload() {
  // Set before close(), because closeEvent reads it to tell this close from the operator's.
  unloading_ = true;
  close();
}

void SolarHistoryWindow::closeEvent(QCloseEvent* event) {
  // Saved ahead of the branch, so the position is kept whether the window hides or really closes.
  Common::Trap("DXSolar.Form_QueryUnload", [this] { Common::SaveWindowPosition(this); });
  if (!unloading_) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
}

void SolarHistoryWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The ground reaches 15 twips past the right axis and the base line, so those lines lie on white
  // too.
  p.fillRect(QRectF(at(kLeft, kTop), at(kLeft + 7695, kTop + 3615)), Qt::white);
  paintAxes(p);
  paintMarks(p);
  paintLabels(p);
}

void SolarHistoryWindow::paintAxes(QPainter& p) const {
  p.setPen(QPen(palette().color(QPalette::WindowText), 1));
  p.drawLine(at(kLeft, kBase), at(kRight, kBase));
  p.drawLine(at(kLeft, kTop), at(kLeft, kBase));
  p.drawLine(at(kRight, kTop), at(kRight, kBase));
  for (int n = 0; n < SolarGraphs::kTicks; ++n) {
    p.drawLine(at(kLeft - 120, tickY(n)), at(kLeft + 120, tickY(n)));
    p.drawLine(at(kRight - 120, tickY(n)), at(kRight + 120, tickY(n)));
  }
  for (int day = 1; day <= SolarGraphs::kDays; ++day) p.drawLine(at(dayX(day), kBase - 120), at(dayX(day), kBase + 120));
}

// Each scale label is centred on its tick, so a label reads the value of its grid line.
void SolarHistoryWindow::paintLabels(QPainter& p) const {
  p.setFont(labelFont());
  const double h = p.fontMetrics().height();
  const auto text = [&](double left, double width, double centreY, const QString& s, Qt::Alignment align) {
    p.drawText(QRectF(left, centreY - h / 2, width, h), int(align | Qt::AlignVCenter), s);
  };
  const struct Column {
    SolarGraphs::Graph graph;
    int left, width;
    QColor colour;
    // The columns fit around the ticks: flux labels end at 450, before the ticks at 480; A starts
    // at 8430, after the ticks end at 8400, and K follows at 8850 up to the window's edge at 9240.
    Qt::Alignment align;
  } columns[] = {{SolarGraphs::Flux, 0, 450, kFluxColour, Qt::AlignRight},
                 {SolarGraphs::A, 8430, 420, kAColour, Qt::AlignLeft},
                 {SolarGraphs::K, 8850, 390, kKColour, Qt::AlignLeft}};
  for (const Column& c : columns) {
    p.setPen(c.colour);
    if (graphs_.shown(c.graph))
      for (int n = 0; n < SolarGraphs::kTicks; ++n) {
        const QString s = c.graph == SolarGraphs::Flux ? graphs_.fluxLabel(n)
                          : c.graph == SolarGraphs::A  ? graphs_.aLabel(n)
                                                       : graphs_.kLabel(n);
        text(px(c.left), px(c.width), px(tickY(n)), s, c.align);
      }
    // The caption is drawn even for a hidden graph, whose scale labels are left out.
    const char* caption = c.graph == SolarGraphs::Flux ? "SFI" : c.graph == SolarGraphs::A ? "A" : "K";
    text(px(c.left), px(c.width), px(4040), QLatin1String(caption), c.align);
  }
  p.setPen(palette().color(QPalette::WindowText));
  for (int day = 1; day <= SolarGraphs::kDays; ++day)
    text(px(dayX(day) - 160), px(320), px(3960), graphs_.dayLabel(day), Qt::AlignHCenter);
  p.setFont(font());
  text(px(3600), px(2040), px(4320), QStringLiteral("Date"), Qt::AlignHCenter);
}

void SolarHistoryWindow::paintMarks(QPainter& p) const {
  const double base = px(kBase), top = px(kTop);
  // Fractions run from 0 at the base to 1 at the top; 0.5 falls at 1920 twips.
  const auto y = [&](double fraction) { return base + (top - base) * fraction; };
  const double dot = px(2 * (kDaySpacing * 30 / 100 / 2));
  // The graphs stand 60 twips apart within a day, but a dot is 72 wide, so equal values overlap
  // slightly and the later graph lies on top.
  const int offsets[] = {-kDaySpacing * 25 / 100, 0, kDaySpacing * 25 / 100};
  const QColor colours[] = {kFluxColour, kAColour, kKColour};
  for (int g = 0; g < 3; ++g) {
    p.setPen(QPen(colours[g], std::max(1.0, px(15))));
    p.setBrush(colours[g]);
    for (int day = 1; day <= SolarGraphs::kDays; ++day) {
      const SolarMark& m = graphs_.mark(SolarGraphs::Graph(g), day);
      if (!m.shown) continue;
      const double x = px(dayX(day) + offsets[g]);
      p.drawLine(QPointF(x, y(m.low)), QPointF(x, y(m.high)));
      // The dot marks the latest value on the low-to-high line, and keeps a day visible when low
      // and high are equal.
      p.drawEllipse(QPointF(x, y(m.latest)), dot / 2, dot / 2);
    }
  }
}

}  // namespace Propagation
